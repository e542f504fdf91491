// How a chat labels its participants: the presentation methods with and
// without a chat name, and what the directory gives for a participant,
// read without ever asking the server.
#include <gtest/gtest.h>

#include "client/chat/ParticipantLabels.h"
#include "core/CQuarrowMessengerApp.h"
#include "tests/core/DirectoryTestSupport.h"

namespace {

struct LabelCase {
    int method;
    const char* chatName;
    const char* label;
};

TEST(FormatParticipantLabel, EachMethodShowsItsParts) {
    const LabelCase cases[] = {
        {0, "웃자", "김민준"},
        {0, "", "김민준"},
        {1, "웃자", "김민준 인사팀"},
        {1, "", "김민준 인사팀"},
        {2, "웃자", "김민준 (웃자)"},
        {3, "웃자", "김민준 인사팀 (웃자)"},
        {4, "웃자", "웃자 (김민준)"},
        {5, "웃자", "웃자 (김민준 인사팀)"},
        {6, "웃자", "웃자"},
        // Without a chat name the bracketed methods show name and department.
        {2, "", "김민준 인사팀"},
        {3, "", "김민준 인사팀"},
        {4, "", "김민준 인사팀"},
        {5, "", "김민준 인사팀"},
        {6, "", "김민준 인사팀"},
        // Unknown methods show name and department.
        {7, "웃자", "김민준 인사팀"},
        {-1, "웃자", "김민준 인사팀"},
    };
    for (const LabelCase& c : cases) {
        EXPECT_EQ(FormatParticipantLabel(c.method, QStringLiteral("김민준"),
                                         QStringLiteral("인사팀"), QString::fromUtf8(c.chatName)),
                  QString::fromUtf8(c.label))
            << "method " << c.method << " chat name '" << c.chatName << "'";
    }
}

TEST(FormatParticipantLabel, AnUnknownUserKeepsTheFormsBlank) {
    EXPECT_EQ(FormatParticipantLabel(1, QString(), QString(), QString()), QStringLiteral(" "));
    EXPECT_EQ(FormatParticipantLabel(0, QString(), QString(), QString()), QString());
}

class ParticipantEntryTest : public directorytest::DirectoryFixture {
protected:
    void TearDown() override {
        CQuarrowMessengerApp::Instance().SetWhisperInviteUserPresentationMethod(1, false);
        DirectoryFixture::TearDown();
    }
};

TEST_F(ParticipantEntryTest, AKnownUserGivesNameStateDepartmentAndChatName) {
    addDepartment(QStringLiteral("D110"), QStringLiteral("D100"), QStringLiteral("인사팀"));
    directory.AddOrganization(QStringLiteral("leesy"), QStringLiteral("D110"),
                              QStringLiteral("10.0.0.2"), QStringLiteral("2"),
                              QStringLiteral("이서연#대리"), QStringLiteral("2"),
                              QStringLiteral("01"), QStringLiteral("늘 웃자"));
    const ParticipantEntry entry = ReadParticipantEntry(QStringLiteral("leesy"));
    EXPECT_TRUE(entry.known);
    EXPECT_EQ(entry.nameText, QStringLiteral("이서연#대리"));
    EXPECT_EQ(entry.state, 2);
    EXPECT_EQ(entry.detail, 1);
    EXPECT_EQ(entry.department, QStringLiteral("인사팀"));
    EXPECT_EQ(entry.chatName, QStringLiteral("늘 웃자"));
    // The second picture set for detail number 1.
    EXPECT_EQ(ParticipantImageIndex(entry), 10);

    CQuarrowMessengerApp::Instance().SetWhisperInviteUserPresentationMethod(5, false);
    EXPECT_EQ(ParticipantLabel(entry, QStringLiteral("이서연")),
              QStringLiteral("늘 웃자 (이서연 인사팀)"));
    CQuarrowMessengerApp::Instance().SetWhisperInviteUserPresentationMethod(0, false);
    EXPECT_EQ(ParticipantLabel(entry, QStringLiteral("이서연")), QStringLiteral("이서연"));
}

TEST_F(ParticipantEntryTest, ImageIndexUsesTheSecondSetOnlyForDetailOne) {
    ParticipantEntry entry;
    entry.state = 5;
    for (const auto& [detail, image] : {std::pair{0, 5}, {1, 13}, {2, 5}, {3, 5}}) {
        entry.detail = detail;
        EXPECT_EQ(ParticipantImageIndex(entry), image) << detail;
        // A state given apart from the directory's (the own user's) takes
        // the same set.
        EXPECT_EQ(ParticipantImageIndex(entry, 2), image - 3) << detail;
    }
}

TEST_F(ParticipantEntryTest, AnUnknownUserIsNotFetched) {
    addUser(QStringLiteral("kimmj"), QStringLiteral("DX"), QStringLiteral("김민준"));
    const ParticipantEntry unknown = ReadParticipantEntry(QStringLiteral("nobody"));
    EXPECT_FALSE(unknown.known);
    EXPECT_EQ(unknown.state, 0);
    EXPECT_TRUE(unknown.nameText.isEmpty());
    // A user whose department the directory does not hold has none.
    const ParticipantEntry known = ReadParticipantEntry(QStringLiteral("kimmj"));
    EXPECT_TRUE(known.known);
    EXPECT_TRUE(known.department.isEmpty());
    EXPECT_TRUE(link.sentRequests().isEmpty());
    EXPECT_TRUE(pauses.empty());
}

}  // namespace
