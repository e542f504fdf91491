// The second sample organisation, made for the two contact trees: what it
// holds, and what a client that logs in with it is served.

#include <QByteArray>

#include <gtest/gtest.h>

#include "tests/servers/messenger/tests/ServerTestFixture.h"

namespace messengerserver::test {
namespace {

Organisation treesSample() {
    QString error;
    std::optional<Organisation> sample = OrganisationFile::read(SAMPLE_ORGANISATION_TREES, &error);
    EXPECT_TRUE(sample) << error.toStdString();
    return sample.value_or(Organisation{});
}

TEST(MessengerTreesSampleTest, HoldsTheCasesTheTreesMeet) {
    const Organisation sample = treesSample();
    // Users at the top level, beside the departments, under both top parents.
    EXPECT_EQ(sample.user("shinch")->parentId, kTopParentId);
    EXPECT_EQ(sample.user("baekks")->parentId, kZeroParentId);
    EXPECT_EQ(sample.department("D200")->parentId, kZeroParentId);
    // A department never shown, with a user in it.
    ASSERT_NE(sample.department(kHiddenParentId), nullptr);
    EXPECT_EQ(sample.childUsers(kHiddenParentId).size(), 1);
    // An empty department, and departments with sub-departments.
    EXPECT_TRUE(sample.childDepartments("D320").isEmpty());
    EXPECT_TRUE(sample.childUsers("D320").isEmpty());
    EXPECT_EQ(sample.childDepartments("D210").size(), 2);
    EXPECT_EQ(sample.childDepartments("D200").size(), 2);

    const QList<FolderRow> folders = sample.myFoldersOf("kimmj");
    const auto holdsUser = [](const QList<FolderRow>& rows, const QString& id) {
        return std::count_if(rows.cbegin(), rows.cend(), [&id](const FolderRow& row) {
            return row.kind == FolderRowKind::User && row.id == id;
        });
    };
    EXPECT_EQ(holdsUser(folders, "kanghn"), 2);
    EXPECT_EQ(holdsUser(sample.favouritesOf("kimmj"), "kanghn"), 1);
    const auto folderNamed = [&folders](const QString& id) {
        for (const FolderRow& row : folders) {
            if (row.kind == FolderRowKind::Folder && row.id == id)
                return row.name;
        }
        return QString();
    };
    EXPECT_EQ(folderNamed("1"), QStringLiteral("내부서"));
    EXPECT_EQ(folderNamed("17"), QStringLiteral("협력사"));
    // No folder key lies above 17.
    for (const FolderRow& row : folders) {
        if (row.kind == FolderRowKind::Folder) {
            EXPECT_LE(row.id.toInt(), 17) << row.id.toStdString();
        }
    }
    EXPECT_GE(sample.childUsers("D110").size(), 3);  // kimmj's own department
}

class MessengerTreesSampleServerTest : public ::testing::Test {
protected:
    MessengerTreesSampleServerTest() : sampleServer_(treesSample()) {}
    void SetUp() override { ASSERT_TRUE(sampleServer_.listen()); }

    MessengerServer sampleServer_;
};

TEST_F(MessengerTreesSampleServerTest, ServesTheTopLevelTheHiddenAndTheEmptyDepartment) {
    RawClient client;
    const QByteArray stream =
        logInThroughDownload(client, sampleServer_.port(), "kimmj\t1234", "127.0.0.1");
    ASSERT_FALSE(stream.isEmpty());
    EXPECT_TRUE(stream.contains(wire("Organization\tHIDDEN\t0\t\t6\t숨은 부서\t9\t\t\f")));
    EXPECT_TRUE(stream.contains(wire("Organization\tD200\tZERO\t\t7\t개발본부\t2\t\t\f")));
    EXPECT_TRUE(
        stream.contains(wire("Organization\tshinch\t0\t\t1\t신창호#대표이사##내선 1000#\t1")));
    EXPECT_TRUE(stream.contains(wire("Organization\tbaekks\tZERO\t\t0\t")));
    EXPECT_TRUE(stream.contains(wire("MyFolder\t1\t0\t내부서\t6\f")));
    EXPECT_TRUE(stream.contains(wire("MyFolder\t17\t0\t협력사\t6\f")));
    EXPECT_EQ(stream.count(wire("MyFolder\tkanghn\t")), 2);

    // An empty department answers with its end word alone.
    ASSERT_TRUE(client.write("USR\tD320\tGRP\f"));
    expectNext(client, "OrganizationSubEnd\tD320\tGRP\f");
    // A department with sub-departments and no users of its own.
    ASSERT_TRUE(client.write("USR\tD200\tGRP\f"));
    expectNext(client, wire("WOrganization\tD210\tD200\t\t6\t메신저개발팀\t1\t\t\f"
                            "WOrganization\tD220\tD200\t\t6\t품질보증팀\t2\t\t\f"
                            "OrganizationSubEnd\tD200\tGRP\f"));
    // The top level takes both top parents.
    ASSERT_TRUE(client.write("USR\t0\tGRP\f"));
    const QByteArray top = client.readThrough("OrganizationSubEnd\t0\tGRP\f");
    for (const char* id : {"D100", "D200", "D300", "HIDDEN", "shinch", "baekks"})
        EXPECT_TRUE(top.contains(QByteArray("WOrganization\t") + id + "\t")) << id;
}

}  // namespace
}  // namespace messengerserver::test
