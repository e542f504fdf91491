// The generated organisation for load tests and benchmarks.

#include <QSet>

#include <gtest/gtest.h>

#include "platform/Cp949Codec.h"
#include "tests/servers/messenger/OrganisationFile.h"
#include "tests/servers/messenger/OrganisationGenerator.h"

namespace messengerserver {
namespace {

TEST(OrganisationGeneratorTest, BuildsTheBenchmarkOrganisationWhole) {
    const Organisation organisation = OrganisationGenerator::generate(100000, 5000);
    // Every add was accepted: parents named first, ids unique, folders sound.
    ASSERT_EQ(organisation.departments().size(), 5000);
    ASSERT_EQ(organisation.users().size(), 100000);

    int hidden = 0;
    QSet<int> presences;
    QSet<QString> phoneFields;
    int nicknames = 0;
    for (const OrganisationUser& user : organisation.users()) {
        hidden += user.parentId == kHiddenParentId;
        presences.insert(user.presence);
        phoneFields.insert(user.phoneField);
        nicknames += !user.nickname.isEmpty();
    }
    EXPECT_EQ(hidden, 100);
    EXPECT_EQ(presences.size(), 6);
    EXPECT_GE(phoneFields.size(), 5);
    EXPECT_GT(nicknames, 1000);

    int depth = 0;
    for (const OrganisationDepartment* d = &organisation.departments().last();
         d->parentId != kTopParentId; d = organisation.department(d->parentId))
        ++depth;
    EXPECT_GE(depth, 3);
    EXPECT_LE(organisation.childDepartments(kTopParentId).size(), 10);

    const OrganisationUser* first = organisation.user(OrganisationGenerator::userId(1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->password, OrganisationGenerator::kPassword);
    const QByteArray name = platform::Cp949Codec::encode(first->name);
    EXPECT_EQ(platform::Cp949Codec::decode(name), first->name);
    EXPECT_GT(name.size(), first->name.section(u'#', 0, 0).size());  // Korean: two bytes each
    EXPECT_EQ(organisation.favouritesOf(first->id).size(), 6);
    EXPECT_EQ(organisation.myFoldersOf(first->id).size(), 12);
    EXPECT_TRUE(organisation.favouritesOf(OrganisationGenerator::userId(11)).isEmpty());
    EXPECT_GE(organisation.configLines().size(), 4);
}

TEST(OrganisationGeneratorTest, TheSameCountsGiveTheSameOrganisation) {
    const Organisation one = OrganisationGenerator::generate(500, 40);
    const Organisation two = OrganisationGenerator::generate(500, 40);
    ASSERT_EQ(one.users().size(), two.users().size());
    for (qsizetype i = 0; i < one.users().size(); ++i) {
        EXPECT_EQ(one.users()[i].name, two.users()[i].name);
        EXPECT_EQ(one.users()[i].parentId, two.users()[i].parentId);
    }
}

TEST(OrganisationGeneratorTest, SmallCountsStayWhole) {
    const Organisation tiny = OrganisationGenerator::generate(3, 0);
    EXPECT_EQ(tiny.departments().size(), 1);
    EXPECT_EQ(tiny.users().size(), 3);
    EXPECT_FALSE(tiny.myFoldersOf(OrganisationGenerator::userId(1)).isEmpty());
    const Organisation empty = OrganisationGenerator::generate(0, 0);
    EXPECT_TRUE(empty.users().isEmpty());
    EXPECT_TRUE(empty.departments().isEmpty());
}

TEST(OrganisationGeneratorTest, ANameWordFollowsEveryUsersName) {
    const QString word = QStringLiteral("검색");
    const Organisation plain = OrganisationGenerator::generate(300, 20);
    const Organisation worded = OrganisationGenerator::generate(300, 20, word);
    ASSERT_EQ(worded.users().size(), plain.users().size());
    for (qsizetype i = 0; i < worded.users().size(); ++i) {
        const QString name = worded.users()[i].name.section(u'#', 0, 0).section(u':', 0, 0);
        const QString plainName = plain.users()[i].name.section(u'#', 0, 0).section(u':', 0, 0);
        EXPECT_EQ(name, plainName + u' ' + word);
        EXPECT_FALSE(plainName.contains(word));
        EXPECT_EQ(worded.users()[i].name.section(u'#', 1), plain.users()[i].name.section(u'#', 1));
    }
}

// What a chat reads of the configuration: the offer size limit, the relay
// and its address, the direct port, whether remote control may be asked
// for. The sample and the generated organisation serve the same values.
TEST(OrganisationGeneratorTest, SampleAndGeneratedServeTheChatSettings) {
    const std::optional<Organisation> sample = OrganisationFile::read(SAMPLE_ORGANISATION);
    ASSERT_TRUE(sample);
    const Organisation generated = OrganisationGenerator::generate(50, 5);
    for (const char* line : {"MAX_FILE:10", "USE_RELAY:N", "IS_USE_REMOTECONTROL:Y",
                             "PROXYSERVER:127.0.0.1", "PROXY_PORT:15100", "P2P_PORT:15200"}) {
        EXPECT_EQ(sample->configLines().count(QString::fromLatin1(line)), 1) << line;
        EXPECT_EQ(generated.configLines().count(QString::fromLatin1(line)), 1) << line;
    }
}

}  // namespace
}  // namespace messengerserver
