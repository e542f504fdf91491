// The third sample organisation, made for the actions on selected users and
// the user search: what it holds, and what the server finds in it.

#include <QByteArray>
#include <QByteArrayList>

#include <gtest/gtest.h>

#include "tests/servers/messenger/OrganisationGenerator.h"
#include "tests/servers/messenger/tests/ServerTestFixture.h"

namespace messengerserver::test {
namespace {

Organisation actionsSample() {
    QString error;
    std::optional<Organisation> sample =
        OrganisationFile::read(SAMPLE_ORGANISATION_ACTIONS, &error);
    EXPECT_TRUE(sample) << error.toStdString();
    return sample.value_or(Organisation{});
}

// The "#"-separated part (from 1) of a user's name text.
QString namePart(const Organisation& sample, const char* id, int part) {
    const OrganisationUser* user = sample.user(QString::fromLatin1(id));
    EXPECT_NE(user, nullptr) << id;
    return user ? user->name.split(u'#').value(part - 1) : QString();
}

TEST(MessengerActionsSampleTest, HoldsTheNumbersTheActionsMeet) {
    const Organisation sample = actionsSample();
    struct NumberCase {
        const char* id;
        const char* office;  // fourth part
        const char* mobile;  // sixth part
    };
    const NumberCase cases[] = {
        {"hongms", "02-3400-1101", "010-2000-1101"},  // the user the tests log in as
        {"leems", "02-3400-1102", "010-2000-1102"},
        {"junghn", "", ""},               // no numbers at all
        {"choiyr", "", "010-2000-2001"},  // mobile only
        {"tomasj", "02-3400-2102", ""},   // office only
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(namePart(sample, c.id, 4), QString::fromUtf8(c.office)) << c.id;
        EXPECT_EQ(namePart(sample, c.id, 6), QString::fromUtf8(c.mobile)) << c.id;
    }
}

TEST(MessengerActionsSampleTest, HoldsThePresenceDetailsAndTreesTheListsMeet) {
    const Organisation sample = actionsSample();
    // An offline user with the third icon set, an online one with the second.
    EXPECT_EQ(sample.user("parkms")->presence, 0);
    EXPECT_TRUE(sample.user("parkms")->phoneField.endsWith(u'2'));
    EXPECT_GT(sample.user("leems")->presence, 0);
    EXPECT_TRUE(sample.user("leems")->phoneField.endsWith(u'1'));
    // Departments with sub-departments, two deep.
    EXPECT_EQ(sample.childDepartments("D1").size(), 2);
    EXPECT_EQ(sample.childDepartments("D10").size(), 2);
    EXPECT_EQ(sample.department("D11")->parentId, QStringLiteral("D10"));
    // leems in a my folder and in a favourite folder of hongms.
    const auto holds = [](const QList<FolderRow>& rows, const char* id, const char* folder) {
        return std::any_of(rows.cbegin(), rows.cend(), [&](const FolderRow& row) {
            return row.kind == FolderRowKind::User && row.id == QLatin1StringView(id) &&
                   row.folderId == QLatin1StringView(folder);
        });
    };
    EXPECT_TRUE(holds(sample.myFoldersOf("hongms"), "leems", "M1"));
    EXPECT_TRUE(holds(sample.favouritesOf("hongms"), "leems", "F1"));
    EXPECT_TRUE(holds(sample.myFoldersOf("hongms"), "tomasj", "M2"));
}

// The ids of the rows one search of a user who logs in gets.
QStringList searchIds(const MessengerServer& server, const QByteArray& login,
                      const QByteArray& kind, const char* word) {
    RawClient client;
    EXPECT_FALSE(logInThroughDownload(client, server.port(), login, "10.0.0.1").isEmpty());
    EXPECT_TRUE(client.write("USEARCH\t" + kind + "\t" + wire(word) + "\t7\f"));
    const QByteArray rows = client.readThrough("OrganizationSearchEnd\t7\f");
    EXPECT_FALSE(rows.isEmpty());
    QStringList ids;
    for (const QByteArray& packet : rows.split('\f')) {
        if (packet.startsWith("SOrganization\t"))
            ids.append(QString::fromUtf8(packet.split('\t').value(1)));
    }
    return ids;
}

class MessengerActionsSearchTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.listen()); }
    QStringList searchIds(const QByteArray& kind, const char* word) {
        return test::searchIds(server_, "hongms\t1234", kind, word);
    }
    MessengerServer server_{actionsSample()};
};

TEST_F(MessengerActionsSearchTest, AKoreanAndAnAsciiWordFindSeveralUsers) {
    EXPECT_EQ(searchIds("0", "민수"), QStringList({"hongms", "leems", "parkms"}));
    EXPECT_EQ(searchIds("0", "tom"), QStringList({"tomlee", "tomasj"}));
    EXPECT_EQ(searchIds("1", "개발"), QStringList({"hongms", "leems", "parkms", "junghn"}));
}

TEST(MessengerGeneratedSearchTest, TheNameWordFindsEveryShownUser) {
    constexpr int kUsers = 2500;  // two of them hidden: every thousandth
    MessengerServer server(OrganisationGenerator::generate(kUsers, 100, QStringLiteral("검색")));
    ASSERT_TRUE(server.listen());
    const QStringList ids = searchIds(server, "u000001\t1234", "0", "검색");
    EXPECT_EQ(ids.size(), kUsers - 2);
    EXPECT_EQ(ids.value(0), OrganisationGenerator::userId(1));
    EXPECT_FALSE(ids.contains(OrganisationGenerator::userId(1000)));
}

}  // namespace
}  // namespace messengerserver::test
