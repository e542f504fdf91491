#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/CUtil.h"
#include "platform/Folders.h"

namespace {

struct SplitCase {
    const char* text;
    const char* delimiter;
    bool keepEmpty;
    QStringList expected;
};

TEST(CUtil, SplitStringFollowsTheDelimiterRules) {
    const SplitCase cases[] = {
        {"a,,b,", ",", false, {"a", "b"}},
        {"a,,b,", ",", true, {"a", "", "b"}},
        {",a", ",", true, {"", "a"}},
        {"whole text", ",", false, {"whole text"}},
        {"", ",", true, {}},
        {",", ",", true, {""}},
        {"x,y", "", false, {"x", "y"}},
        {"id/arg:pw/arg:http://h/", "/arg:", false, {"id", "pw", "http://h/"}},
        {"/arg:id/arg:/arg:pw", "/arg:", false, {"id", "pw"}},
        {"a||b||", "||", true, {"a", "b"}},
        {"a|||b", "||", false, {"a", "|b"}},
        {"회사,부서,,이름", ",", false, {"회사", "부서", "이름"}},
    };
    for (const SplitCase& c : cases) {
        QStringList pieces;
        CUtil::SplitString(QString::fromUtf8(c.text), QString::fromUtf8(c.delimiter), pieces,
                           c.keepEmpty);
        EXPECT_EQ(pieces, c.expected) << c.text << " / " << c.delimiter << " / " << c.keepEmpty;
    }
}

TEST(CUtil, SplitStringAppendsToWhatTheListHolds) {
    QStringList pieces{QStringLiteral("kept")};
    CUtil::SplitString(QStringLiteral("a,b"), QStringLiteral(","), pieces, false);
    EXPECT_EQ(pieces, QStringList({"kept", "a", "b"}));
}

TEST(CUtil, IsValidIPAddressWantsFourDecimalPartsUpTo255) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"192.168.0.1", true}, {"0.0.0.0", true},     {"255.255.255.255", true},
        {"010.001.1.1", true}, {"1.2.3", false},      {"1.2.3.4.5", false},
        {"1.2.3.256", false},  {"1..2.3", false},     {"a.b.c.d", false},
        {"1.2.3.4x", false},   {" 1.2.3.4", false},   {"1.2.3.-1", false},
        {"1.2.3.+4", false},   {"1.2.3.0255", false}, {"", false},
        {"1.2.3.", false},     {"１.2.3.4", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CUtil::IsValidIPAddress(QString::fromUtf8(c.text)), c.valid) << c.text;
    }
}

TEST(CUtil, LeftCharsCountsCharactersNotBytes) {
    struct Case {
        QString text;
        int count;
        QString expected;
    };
    const QString emoji = QStringLiteral("\U0001F600");
    const Case cases[] = {
        {QStringLiteral("abc"), 2, QStringLiteral("ab")},
        {QStringLiteral("abc"), 10, QStringLiteral("abc")},
        {QStringLiteral("abc"), 0, QString()},
        {QStringLiteral("abc"), -1, QString()},
        {QStringLiteral("메신저입니다"), 3, QStringLiteral("메신저")},
        {QStringLiteral("a메b신"), 2, QStringLiteral("a메")},
        {QStringLiteral("메신저"), 100, QStringLiteral("메신저")},
        {QStringLiteral("a") + emoji + QStringLiteral("b"), 2, QStringLiteral("a") + emoji},
        {emoji + emoji, 1, emoji},
        {QStringLiteral("a") + emoji, 5, QStringLiteral("a") + emoji},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CUtil::LeftChars(c.text, c.count), c.expected)
            << c.text.toStdString() << " " << c.count;
    }
}

TEST(CUtil, LeftCharsKeepsALoneSurrogateAsOneCharacter) {
    const QString broken = QString(QChar(0xD83D)) + QStringLiteral("ab");
    EXPECT_EQ(CUtil::LeftChars(broken, 2), QString(QChar(0xD83D)) + QStringLiteral("a"));
}

class CUtilFolders : public ::testing::Test {
protected:
    void TearDown() override { platform::Folders::setProgramFolderOverride(QString()); }
};

TEST_F(CUtilFolders, WritableProgramFolderHoldsTheUserData) {
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    platform::Folders::setProgramFolderOverride(program.path());
    EXPECT_EQ(CUtil::GetModuleFolder(), program.path() + u'/');
    EXPECT_EQ(CUtil::GetUserDataFolder(), program.path() + u'/');
}

TEST_F(CUtilFolders, UnwritableProgramFolderMovesTheUserDataToTheDataHome) {
    EXPECT_EQ(platform::Folders::dataFolderFor(QStringLiteral("/opt/Tessaly/"), false,
                                               QStringLiteral("/home/u/.local/share/")),
              QStringLiteral("/home/u/.local/share/tessaly/"));
    EXPECT_EQ(platform::Folders::dataFolderFor(QStringLiteral("/opt/Tessaly/"), true,
                                               QStringLiteral("/home/u/.local/share/")),
              QStringLiteral("/opt/Tessaly/"));
}

}  // namespace
