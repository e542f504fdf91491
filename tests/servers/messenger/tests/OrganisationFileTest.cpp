// The organisation file: the shipped sample, the rules a hand-written file
// is held to, and the reasons given when it breaks them.

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/servers/messenger/OrganisationFile.h"

namespace messengerserver {
namespace {

TEST(OrganisationFileTest, TheSampleHoldsAKoreanOrganisation) {
    QString error;
    const std::optional<Organisation> sample = OrganisationFile::read(SAMPLE_ORGANISATION, &error);
    ASSERT_TRUE(sample) << error.toStdString();
    EXPECT_GE(sample->departments().size(), 5);
    EXPECT_GE(sample->users().size(), 8);
    const OrganisationUser* kim = sample->user("kimmj");
    ASSERT_NE(kim, nullptr);
    EXPECT_EQ(kim->name.section(u'#', 0, 0), QStringLiteral("김민준:kimmj"));
    EXPECT_EQ(kim->password, "1234");
    EXPECT_EQ(sample->department(kim->parentId)->name, QStringLiteral("인사팀"));

    int withNickname = 0;
    int withPhoneField = 0;
    int hidden = 0;
    QSet<int> presences;
    for (const OrganisationUser& user : sample->users()) {
        withNickname += !user.nickname.isEmpty();
        withPhoneField += user.phoneField.size() >= 2;
        hidden += user.parentId == kHiddenParentId;
        presences.insert(user.presence);
    }
    EXPECT_GE(withNickname, 2);
    EXPECT_GE(withPhoneField, 2);
    EXPECT_GE(hidden, 1);
    EXPECT_EQ(presences.size(), 6);

    for (const char* owner : {"kimmj", "leesy"}) {
        EXPECT_GE(sample->favouritesOf(owner).size(), 2) << owner;
        EXPECT_GE(sample->myFoldersOf(owner).size(), 2) << owner;
    }
    for (const char* key : {"PROXYSERVER:", "PROXY_PORT:", "USE_POSITION:", "USE_DETAIL_INFO:"}) {
        EXPECT_TRUE(std::any_of(sample->configLines().cbegin(), sample->configLines().cend(),
                                [key](const QString& line) { return line.startsWith(key); }))
            << key;
    }
}

TEST(OrganisationFileTest, ReadsWhatItSays) {
    const std::optional<Organisation> organisation = OrganisationFile::parse(
        "\xEF\xBB\xBF; a comment\r\n"
        "\r\n"
        "[departments]\r\n"
        "D1\t0\t7\t10\t본사#대표\r\n"
        "[users]\r\n"
        "kim\tD1\tpw\t4\t3\t41\t별명\t김철수:9#과장\r\n"
        "[myfolders]\r\n"
        "kim\tfolder\tM1\t0\t동료\r\n"
        "kim\tfolder\tM2\tM1\t안쪽\r\n"
        "kim\tuser\tkim\tM2\r\n"
        "[config]\r\n"
        "DeskURL:http://host:1/a?b=c\r\n");
    ASSERT_TRUE(organisation);
    const OrganisationDepartment* department = organisation->department("D1");
    ASSERT_NE(department, nullptr);
    EXPECT_EQ(department->parentId, "0");
    EXPECT_EQ(department->state, 7);
    EXPECT_EQ(department->sortOrder, "10");
    EXPECT_EQ(department->name, QStringLiteral("본사#대표"));
    const OrganisationUser* kim = organisation->user("kim");
    ASSERT_NE(kim, nullptr);
    EXPECT_EQ(kim->presence, 4);
    EXPECT_EQ(kim->sortOrder, "3");
    EXPECT_EQ(kim->phoneField, "41");
    EXPECT_EQ(kim->nickname, QStringLiteral("별명"));
    EXPECT_EQ(kim->name, QStringLiteral("김철수:9#과장"));
    const QList<FolderRow> rows = organisation->myFoldersOf("kim");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].folderId, "M1");
    EXPECT_EQ(rows[2].kind, FolderRowKind::User);
    EXPECT_EQ(organisation->configLines(), QStringList{"DeskURL:http://host:1/a?b=c"});
    EXPECT_EQ(organisation->childUsers("D1").size(), 1);
}

struct BrokenFile {
    const char* name;
    const char* text;
    const char* reason;  // a part of the error
};

void PrintTo(const BrokenFile& value, std::ostream* out) {
    *out << value.name;
}

class BrokenOrganisationFileTest : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenOrganisationFileTest, IsRefusedWithTheLineAndTheReason) {
    QString error;
    EXPECT_FALSE(OrganisationFile::parse(GetParam().text, &error));
    EXPECT_TRUE(error.contains(QString::fromUtf8(GetParam().reason))) << error.toStdString();
}

#define DEPARTMENT "[departments]\nD1\t0\t7\t1\t본사\n"
#define USERS DEPARTMENT "[users]\nkim\tD1\tpw\t1\t1\t\t\t김\n"

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenOrganisationFileTest,
    ::testing::Values(
        BrokenFile{"RecordBeforeASection", "D1\t0\t7\t1\tx\n", "line 1: a record before"},
        BrokenFile{"UnknownSection", "[people]\n", "line 1: unknown section"},
        BrokenFile{"DepartmentFieldCount", "[departments]\nD1\t0\t7\t1\n", "line 2: a department"},
        BrokenFile{"DepartmentState", "[departments]\nD1\t0\t5\t1\tx\n", "6 or 7"},
        BrokenFile{"DepartmentStateText", "[departments]\nD1\t0\tsix\t1\tx\n", "not a number"},
        BrokenFile{"ParentNamedLater", "[departments]\nD2\tD1\t6\t1\tx\nD1\t0\t7\t1\ty\n",
                   "line 2: department D2: parent D1"},
        BrokenFile{"ReservedId", "[departments]\nZERO\t0\t7\t1\tx\n", "reserved"},
        BrokenFile{"TopParentAsAUser", "[users]\n0\tHIDDEN\tpw\t1\t1\t\t\tx\n", "reserved"},
        BrokenFile{"HiddenAsAUser", DEPARTMENT "[users]\nHIDDEN\tD1\tpw\t1\t1\t\t\tx\n",
                   "reserved"},
        BrokenFile{"IdTwice", USERS "D1\tD1\tpw\t1\t1\t\t\tx\n", "line 5: id D1 is used twice"},
        BrokenFile{"UserFieldCount", DEPARTMENT "[users]\nkim\tD1\tpw\t1\t1\t\tx\n",
                   "line 4: a user has 8 fields"},
        BrokenFile{"UserParent", DEPARTMENT "[users]\nkim\tD9\tpw\t1\t1\t\t\tx\n",
                   "parent D9 is not a department"},
        BrokenFile{"Presence", DEPARTMENT "[users]\nkim\tD1\tpw\t6\t1\t\t\tx\n", "0 to 5"},
        BrokenFile{"PhoneField", DEPARTMENT "[users]\nkim\tD1\tpw\t1\t1\t1a\t\tx\n", "digits"},
        BrokenFile{"OutsideCodePage949", DEPARTMENT "[users]\nkim\tD1\tpw\t1\t1\t\t\t😀\n",
                   "code page 949"},
        BrokenFile{"FavouriteOwner", USERS "[favourites]\nlee\tfolder\tF1\t0\tx\n",
                   "owner lee is not a user"},
        BrokenFile{"FolderWithoutName", USERS "[favourites]\nkim\tfolder\tF1\t0\n",
                   "needs its name"},
        BrokenFile{"FolderKind", USERS "[favourites]\nkim\tgroup\tF1\t0\tx\n", "neither"},
        BrokenFile{"FolderNotYetNamed", USERS "[myfolders]\nkim\tuser\tkim\tM1\n",
                   "folder M1 is not an earlier folder"},
        BrokenFile{"UnknownMember",
                   USERS "[myfolders]\nkim\tfolder\tM1\t0\tx\nkim\tuser\tlee\tM1\n",
                   "lee is not a user"},
        BrokenFile{"MemberTwice",
                   USERS
                   "[myfolders]\nkim\tfolder\tM1\t0\tx\nkim\tuser\tkim\tM1\nkim\tuser\tkim\tM1\n",
                   "twice"},
        BrokenFile{"ConfigWithoutColon", "[config]\nPROXYSERVER\n", "has no ':'"}),
    [](const ::testing::TestParamInfo<BrokenFile>& info) { return info.param.name; });

TEST(OrganisationFileTest, AMissingFileIsNamed) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("none.tsv");
    QString error;
    EXPECT_FALSE(OrganisationFile::read(path, &error));
    EXPECT_TRUE(error.startsWith(path)) << error.toStdString();
}

TEST(OrganisationFileTest, ErrorsOfAFileNameThePathAndLine) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("broken.tsv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[config]\nA:1\nB\n");
    file.close();
    QString error;
    EXPECT_FALSE(OrganisationFile::read(path, &error));
    EXPECT_EQ(error, path + ": line 3: configuration line B has no ':'");
}

}  // namespace
}  // namespace messengerserver
