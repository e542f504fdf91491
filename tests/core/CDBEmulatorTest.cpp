#include <algorithm>
#include <thread>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "tests/core/DirectoryTestSupport.h"
#include "tests/platform/TestThreads.h"

namespace {

using directorytest::DirectoryFixture;
using directorytest::FakeServerLink;

std::vector<QString> idsOf(const std::vector<_tagTreeData>& entries) {
    std::vector<QString> ids;
    for (const _tagTreeData& entry : entries)
        ids.push_back(entry.strID);
    return ids;
}

std::vector<QString> sortedIdsOf(const std::vector<_tagTreeData>& entries) {
    std::vector<QString> ids = idsOf(entries);
    std::sort(ids.begin(), ids.end());
    return ids;
}

using Ids = std::vector<QString>;

class DirectoryStore : public DirectoryFixture {
protected:
    _tagTreeData entryOf(const QString& id) {
        _tagTreeData entry;
        EXPECT_TRUE(directory.GetUserInfoAtOrganization(id, entry)) << id.toStdString();
        return entry;
    }
};

// ---- Organisation rows ----

struct PhoneFieldCase {
    const char* field;
    int phoneState;
    int detail;
};

TEST_F(DirectoryStore, PhoneFieldGivesPhoneStateAndPresenceVariant) {
    const PhoneFieldCase cases[] = {
        {"13", 1, 3}, {"23", 3, 3}, {"33", 3, 3}, {"43", 4, 3},
        {"5", 0, 5},  {"73", 0, 3}, {"1x", 1, 0}, {"", 0, 7},  // empty: the variant stays
    };
    for (const PhoneFieldCase& c : cases) {
        directory.AddOrganization("u1", "D1", "addr", "1", "Kim", "3", "07", "nick");
        directory.AddOrganization("u1", "D1", "addr", "1", "Kim", "3", "17", "nick");
        directory.AddOrganization("u1", "D1", "addr", "1", "Kim", "3", c.field, "nick");
        const _tagTreeData entry = entryOf("u1");
        EXPECT_EQ(entry.nPhoneState, c.phoneState) << c.field;
        EXPECT_EQ(entry.nDetail, c.detail) << c.field;
    }
}

TEST_F(DirectoryStore, EightTextRowStoresEveryField) {
    directory.AddOrganization("u1", "D1", "10.1.2.3", "2", "Kim#Manager", "12", "13", "kimmy");
    const _tagTreeData entry = entryOf("u1");
    EXPECT_EQ(entry.strID, "u1");
    EXPECT_EQ(entry.strParentID, "D1");
    EXPECT_EQ(entry.strAddress, "10.1.2.3");
    EXPECT_EQ(entry.nState, 2);
    EXPECT_EQ(entry.strName, "Kim#Manager");
    EXPECT_EQ(entry.strSortOrder, "12");
    EXPECT_EQ(entry.strNickName, "kimmy");
    EXPECT_EQ(entry.strSpare, "");
    EXPECT_EQ(entry.strDeptExtra, "");
    EXPECT_EQ(entry.chKind, 'o');
    EXPECT_EQ(entry.nPhoneState, 1);
    EXPECT_EQ(entry.nDetail, 3);
}

struct KindCase {
    const char* state;
    char kind;
    int nState;
};

TEST_F(DirectoryStore, KindMarkerComesFromTheExactStateText) {
    const KindCase cases[] = {
        {"6", 'O', 6},  {"7", 'O', 7}, {" 6", 'o', 6}, {"1", 'o', 1},
        {"06", 'o', 6}, {"x", 'o', 0}, {"6 ", 'o', 6},
    };
    int n = 0;
    for (const KindCase& c : cases) {
        const QString id = QStringLiteral("e%1").arg(n++);
        directory.AddOrganization(id, "0", "", c.state, "Name", "1");
        const _tagTreeData entry = entryOf(id);
        EXPECT_EQ(entry.chKind, c.kind) << '"' << c.state << '"';
        EXPECT_EQ(entry.nState, c.nState) << '"' << c.state << '"';
    }
}

TEST_F(DirectoryStore, UpdateWithDepartmentStateKeepsTheKind) {
    directory.AddOrganization("u1", "D1", "", "1", "Kim", "1");
    directory.AddOrganization("u1", "D1", "", "6", "Kim", "1");
    EXPECT_EQ(entryOf("u1").chKind, 'o');
    EXPECT_EQ(entryOf("u1").nState, 6);
}

TEST_F(DirectoryStore, SevenTextRowKeepsNicknameAndResetsPhoneState) {
    directory.AddOrganization("u1", "D1", "a", "1", "Kim", "1", "45", "kimmy");
    directory.AddOrganization("u1", "D2", "b", "3", "Lee", "9", "ignored");
    const _tagTreeData entry = entryOf("u1");
    EXPECT_EQ(entry.strNickName, "kimmy");
    EXPECT_EQ(entry.nPhoneState, 0);
    EXPECT_EQ(entry.nDetail, 5);
    EXPECT_EQ(entry.strParentID, "D2");
    EXPECT_EQ(entry.strAddress, "b");
    EXPECT_EQ(entry.strName, "Lee");
    EXPECT_EQ(entry.strSortOrder, "9");
}

TEST_F(DirectoryStore, SixTextRowForANewUserHasNoNicknameOrVariant) {
    directory.AddOrganization("u1", "D1", "a", "1", "Kim", "4");
    const _tagTreeData entry = entryOf("u1");
    EXPECT_EQ(entry.strNickName, "");
    EXPECT_EQ(entry.nDetail, 0);
    EXPECT_EQ(entry.nPhoneState, 0);
}

TEST_F(DirectoryStore, FiveTextRowUsesTheNameAsSortOrder) {
    directory.AddOrganization("u1", "D1", "a", "1", "Kim#Manager");
    EXPECT_EQ(entryOf("u1").strSortOrder, "Kim#Manager");
    EXPECT_EQ(directory.GetSortOrder("u1"), "Kim#Manager");
}

TEST_F(DirectoryStore, RemoveOrganizationLeavesFavouriteAndMyFolderRows) {
    addUser("u1", "D1", "Kim");
    directory.AddFavorite("u1", "F1", "a", "1", "Kim", "");
    directory.AddMyFolder("u1", "High", "Kim", "1");
    EXPECT_TRUE(directory.RemoveOrganization("u1"));
    link.connected = false;
    EXPECT_FALSE(directory.HasEntry("u1"));
    EXPECT_TRUE(directory.IsFavorite("u1"));
    EXPECT_TRUE(directory.IsInMyFolders("u1"));
    EXPECT_TRUE(directory.RemoveOrganization("never-there"));
}

TEST_F(DirectoryStore, ModifyOrganizationChangesParentNameAndSortOrder) {
    directory.AddOrganization("u1", "D1", "a", "1", "Kim", "1", "13", "kimmy");
    EXPECT_TRUE(directory.ModifyOrganization("u1", "D2", "Lee", "7"));
    _tagTreeData entry = entryOf("u1");
    EXPECT_EQ(entry.strParentID, "D2");
    EXPECT_EQ(entry.strName, "Lee");
    EXPECT_EQ(entry.strSortOrder, "7");
    EXPECT_EQ(entry.strAddress, "a");
    EXPECT_EQ(entry.strNickName, "kimmy");
    EXPECT_EQ(entry.nPhoneState, 1);
    EXPECT_TRUE(directory.ModifyOrganization("u1", "D3", "Park"));
    EXPECT_EQ(entryOf("u1").strSortOrder, "Park");
    // A changed parent moves the entry between the children lists.
    std::vector<_tagTreeData> children;
    directory.GetChildUsers("D1", children);
    directory.GetChildUsers("D2", children);
    EXPECT_TRUE(children.empty());
    directory.GetChildUsers("D3", children);
    EXPECT_EQ(idsOf(children), Ids{"u1"});
}

TEST_F(DirectoryStore, ModifyOrganizationOfAnUnknownUserFetchesIt) {
    link.onSend = [this](const QString& id) {
        directory.AddOrganization(id, "D9", "", "1", "Kim", "3");
    };
    EXPECT_TRUE(directory.ModifyOrganization("u1", "D1", "Other", "1"));
    EXPECT_EQ(link.sentRequests(), QStringList{"u1"});
    EXPECT_EQ(entryOf("u1").strParentID, "D9");  // the server's current values
    link.onSend = nullptr;
    link.connected = false;
    EXPECT_FALSE(directory.ModifyOrganization("u2", "D1", "Other", "1"));
}

// ---- Presence, phone and nickname ----

struct UserChange {
    const char* name;
    std::function<void(CDBEmulator&)> apply;
    std::function<void(const _tagTreeData&)> check;
};

TEST_F(DirectoryStore, ChangesOfAUserReachEveryMyFolderRowAndTheOrganisation) {
    const UserChange changes[] = {
        {"state", [](CDBEmulator& d) { d.SetUserState("u1", 3, "1"); },
         [](const _tagTreeData& e) {
             EXPECT_EQ(e.nState, 3);
             EXPECT_EQ(e.nDetail, 1);
         }},
        {"phone", [](CDBEmulator& d) { d.SetPhoneState("u1", 4); },
         [](const _tagTreeData& e) { EXPECT_EQ(e.nPhoneState, 4); }},
        {"nickname", [](CDBEmulator& d) { d.SetNickName("u1", "kimmy"); },
         [](const _tagTreeData& e) { EXPECT_EQ(e.strNickName, "kimmy"); }},
    };
    for (const UserChange& change : changes) {
        SCOPED_TRACE(change.name);
        directory.Clear();
        addUser("u1", "D1", "Kim");
        directory.AddMyFolder("u1", "High", "Kim", "1");
        directory.AddMyFolder("u2", "High", "Lee", "1");
        directory.AddMyFolder("u1", "Team", "Kim", "1");
        change.apply(directory);
        change.check(entryOf("u1"));
        for (const char* folder : {"High", "Team"}) {
            SCOPED_TRACE(folder);
            std::vector<_tagTreeData> rows;
            directory.GetMyFolderItems(folder, rows);
            const auto row = std::find_if(rows.begin(), rows.end(),
                                          [](const _tagTreeData& r) { return r.strID == "u1"; });
            ASSERT_NE(row, rows.end());
            if (std::string(change.name) != "phone")  // rows hand out no phone state
                change.check(*row);
        }
    }
}

TEST_F(DirectoryStore, SetUserStateKeepsTheVariantWithoutDetailText) {
    directory.AddOrganization("u1", "D1", "", "1", "Kim", "1", "07", "");
    EXPECT_TRUE(directory.SetUserState("u1", 2, ""));
    EXPECT_EQ(entryOf("u1").nDetail, 7);
    EXPECT_EQ(entryOf("u1").nState, 2);
}

TEST_F(DirectoryStore, SettersOfAnUnknownUserChangeNothingAndNeverFetch) {
    EXPECT_TRUE(directory.SetUserState("ghost", 1, "1"));
    EXPECT_TRUE(directory.SetPhoneState("ghost", 1));
    EXPECT_TRUE(directory.SetNickName("ghost", "x"));
    EXPECT_TRUE(link.sentRequests().isEmpty());
    link.connected = false;
    EXPECT_FALSE(directory.HasEntry("ghost"));
}

TEST_F(DirectoryStore, SetAddressFetchesFirst) {
    addUser("u1", "D1", "Kim");
    EXPECT_TRUE(directory.SetAddress("u1", "192.168.0.9"));
    EXPECT_EQ(entryOf("u1").strAddress, "192.168.0.9");
    EXPECT_FALSE(directory.SetAddress("ghost", "1.1.1.1"));
    EXPECT_EQ(link.sentRequests(), QStringList{"ghost"});
}

// ---- Favourites ----

TEST_F(DirectoryStore, FavouritesOneRowPerFolderInIdOrder) {
    addUser("u2", "D1", "Lee");
    addUser("u1", "D1", "Kim");
    EXPECT_TRUE(directory.AddFavorite("u2", "F1", "a", "1", "Lee", ""));
    EXPECT_TRUE(directory.AddFavorite("u1", "F2", "a", "1", "Kim (F2)", ""));
    EXPECT_TRUE(directory.AddFavorite("u1", "F1", "a", "1", "Kim (F1)", ""));
    EXPECT_TRUE(directory.AddFavorite("u1", "F2", "a", "3", "changed", ""));
    EXPECT_TRUE(directory.AddFavorite("G", "0", "", "6", "Group", ""));

    QStringList folders;
    directory.GetFavoriteFoldersOfUser("u1", folders);
    EXPECT_EQ(folders, (QStringList{"F2", "F1"}));  // insertion order
    std::vector<_tagTreeData> f2;
    directory.GetFavoriteItems("F2", f2);
    ASSERT_EQ(f2.size(), 1u);
    EXPECT_EQ(f2[0].strName, "Kim (F2)");  // the second add changed nothing
    EXPECT_EQ(f2[0].nState, 1);
    EXPECT_EQ(f2[0].chKind, 'f');
    EXPECT_EQ(f2[0].strSortOrder, "5");

    std::vector<_tagTreeData> f1;
    directory.GetFavoriteItems("F1", f1);
    EXPECT_EQ(idsOf(f1), (Ids{"u1", "u2"}));  // ascending id
    std::vector<_tagTreeData> top;
    directory.GetFavoriteItems("0", top);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].chKind, 'F');
    EXPECT_EQ(top[0].nState, 6);
}

TEST_F(DirectoryStore, FavouriteFolderZeroAlsoListsZeroWordRows) {
    directory.AddFavorite("G1", "0", "", "6", "A", "");
    directory.AddFavorite("G2", "ZERO", "", "6", "B", "");
    std::vector<_tagTreeData> top;
    directory.GetFavoriteItems("0", top);
    EXPECT_EQ(idsOf(top), (Ids{"G1", "G2"}));
    std::vector<_tagTreeData> word;
    directory.GetFavoriteItems("ZERO", word);
    EXPECT_EQ(idsOf(word), Ids{"G2"});
}

TEST_F(DirectoryStore, ModifyAndRemoveFavouriteTouchEveryRowOfTheId) {
    addUser("u1", "D1", "Kim");
    directory.AddFavorite("u1", "F1", "a", "1", "Kim", "");
    directory.AddFavorite("u1", "F2", "a", "1", "Kim", "");
    directory.ModifyOrganization("u1", "D1", "Kim", "77");
    EXPECT_TRUE(directory.ModifyFavorite("u1", "x", "Kim Renamed", "y"));
    std::vector<_tagTreeData> rows;
    directory.GetFavoriteItems("F1", rows);
    directory.GetFavoriteItems("F2", rows);
    ASSERT_EQ(rows.size(), 2u);
    for (const _tagTreeData& row : rows) {
        EXPECT_EQ(row.strName, "Kim Renamed");
        EXPECT_EQ(row.strSortOrder, "77");
    }
    EXPECT_TRUE(directory.RemoveFavorite("u1"));
    EXPECT_FALSE(directory.IsFavorite("u1"));
    QStringList folders{"stale"};
    directory.GetFavoriteFoldersOfUser("u1", folders);
    EXPECT_TRUE(folders.isEmpty());
}

TEST_F(DirectoryStore, FavouriteOfAnUnknownUserFetchesItsSortOrder) {
    link.onSend = [this](const QString& id) {
        directory.AddOrganization(id, "D1", "", "1", "Kim", "31");
    };
    directory.AddFavorite("u1", "F1", "", "1", "Kim", "");
    EXPECT_EQ(link.sentRequests(), QStringList{"u1"});
    std::vector<_tagTreeData> rows;
    directory.GetFavoriteItems("F1", rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].strSortOrder, "31");
}

// A favourite row stored by the thread that also stores the server's
// answers must not wait for an answer it would store itself.
TEST_F(DirectoryStore, FavouriteOnTheAnswerThreadDoesNotFetchAndTakesTheLaterSortOrder) {
    link.answerThread = true;
    EXPECT_TRUE(directory.AddFavorite("u1", "F1", "", "1", "Kim", ""));
    EXPECT_TRUE(link.sentRequests().isEmpty());
    EXPECT_TRUE(pauses.empty());
    std::vector<_tagTreeData> rows;
    directory.GetFavoriteItems("F1", rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].strSortOrder, "");

    directory.AddOrganization("u1", "D1", "", "1", "Kim", "42", "01", "");
    rows.clear();
    directory.GetFavoriteItems("F1", rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].strSortOrder, "42");
    // Once completed, the favourite keeps its order until it is modified.
    directory.AddOrganization("u1", "D1", "", "1", "Kim", "43", "01", "");
    rows.clear();
    directory.GetFavoriteItems("F1", rows);
    EXPECT_EQ(rows[0].strSortOrder, "42");
}

// While a fetch for a favourite waits, other threads still use the
// favourites.
TEST_F(DirectoryStore, FetchForAFavouriteHoldsNoLockWhileItWaits) {
    link.connected = false;
    directory.AddFavorite("u0", "F1", "", "6", "Folder", "");
    link.connected = true;
    std::atomic<bool> readerDone{false};
    duringPause = [&](int pause) {
        if (pause != 1)
            return;
        std::thread reader([&] {
            std::vector<_tagTreeData> rows;
            directory.GetFavoriteItems("F1", rows);
            directory.HasEntry("u1");
            std::vector<_tagTreeData> folder;
            directory.GetMyFolderItems("High", folder);
            readerDone = true;
        });
        const bool finished = platform::test::pollUntil([&] { return readerDone.load(); });
        EXPECT_TRUE(finished) << "a reader waited for the fetching thread";
        platform::test::joinFinished(reader, finished);
    };
    directory.AddFavorite("u1", "F1", "", "1", "Kim", "");
    EXPECT_TRUE(readerDone);
    EXPECT_EQ(pauses.size(), 150u);
}

// ---- My folders ----

TEST_F(DirectoryStore, AddMyFolderUpdatesAnExistingRowAndKeepsItsKind) {
    EXPECT_TRUE(directory.AddMyFolder("u1", "High", "Kim", "1"));
    EXPECT_TRUE(directory.AddMyFolder("u1", "High", "Kim2", "6"));
    EXPECT_TRUE(directory.AddMyFolder("T", "High", "Team", "6"));
    link.connected = false;
    std::vector<_tagTreeData> rows;
    directory.GetMyFolderItems("High", rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].strID, "u1");
    EXPECT_EQ(rows[0].nState, 6);
    EXPECT_EQ(rows[0].strSortOrder, "Kim2");
    EXPECT_EQ(rows[0].strName, "Kim2");  // a folder state: the row's own name
    EXPECT_EQ(rows[1].strName, "Team");
}

TEST_F(DirectoryStore, MyFolderRowsAreFoundByIdAndFolder) {
    directory.AddMyFolder("u1", "A", "Kim", "1");
    directory.AddMyFolder("u1", "B", "Kim", "1");
    EXPECT_FALSE(directory.ModifyMyFolderRow("u1", "C", "x", "1"));
    EXPECT_TRUE(directory.ModifyMyFolderRow("u1", "B", "x", "2"));
    EXPECT_TRUE(directory.MoveMyFolderEntry("u1", "B", "C"));
    EXPECT_FALSE(directory.MoveMyFolderEntry("u1", "B", "C"));
    QStringList folders{"stale"};
    directory.GetMyFoldersOfUser("u1", folders);
    EXPECT_EQ(folders, (QStringList{"A", "C"}));
    EXPECT_TRUE(directory.IsInMyFolder("C", "u1"));
    EXPECT_FALSE(directory.IsInMyFolder("u1", "C"));  // folder first, user second
    EXPECT_TRUE(directory.RemoveMyFolderEntry("u1", "A"));
    EXPECT_FALSE(directory.RemoveMyFolderEntry("u1", "A"));
    EXPECT_FALSE(directory.HasMyFolderEntries("A"));
    EXPECT_TRUE(directory.HasMyFolderEntries("C"));
    EXPECT_TRUE(directory.IsInMyFolders("u1"));
    EXPECT_FALSE(directory.IsInMyFolders("u2"));
}

TEST_F(DirectoryStore, MyFolderItemsLeaveOutHiddenUsersAndTakeOrganisationNames) {
    addUser("u1", "D1", "Kim#Manager");
    addUser("h1", "HIDDEN", "Hidden");
    directory.AddMyFolder("u1", "High", "old name", "1");
    directory.AddMyFolder("h1", "High", "Hidden", "1");
    directory.AddMyFolder("T", "High", "Team", "6");
    directory.SetNickName("u1", "kimmy");
    std::vector<_tagTreeData> rows(1);  // the query appends
    rows[0].strID = "kept";
    EXPECT_TRUE(directory.GetMyFolderItems("High", rows));
    ASSERT_EQ(idsOf(rows), (Ids{"kept", "u1", "T"}));
    EXPECT_EQ(rows[1].strName, "Kim#Manager");
    EXPECT_EQ(rows[1].strNickName, "kimmy");
    EXPECT_EQ(rows[1].strParentID, "High");
    EXPECT_EQ(rows[1].chKind, 0);
    EXPECT_EQ(rows[1].strAddress, "");
    EXPECT_EQ(rows[2].strName, "Team");
}

// ---- Configuration ----

struct ConfigCase {
    const char* line;
    bool stored;
    const char* key;
    const char* value;
};

TEST_F(DirectoryStore, ConfigurationLines) {
    const ConfigCase cases[] = {
        {"MAX_FILE:100", true, "MAX_FILE", "100"},
        {"url:http://host:8080/x", true, "URL", "http://host:8080/x"},
        {":empty key", true, "", "empty key"},
        {"EMPTY:", true, "EMPTY", ""},
        {"no colon", false, "no colon", ""},
        {"DeskURL:http://desk", true, "deskurl", "http://desk"},
        {"MiXeD:1", true, "mixed", "1"},
    };
    for (const ConfigCase& c : cases) {
        EXPECT_EQ(directory.AddConfigurationInfo(c.line), c.stored) << c.line;
        EXPECT_EQ(directory.GetConfigurationInfo(c.key), c.value) << c.line;
    }
    EXPECT_EQ(directory.GetDeskURL(), "http://desk");
    directory.AddConfigurationInfo("max_file:200");
    EXPECT_EQ(directory.GetConfigurationInfo("MAX_FILE"), "200");
    EXPECT_EQ(directory.GetConfigurationInfo("ABSENT"), "");
}

TEST_F(DirectoryStore, ClearEmptiesEveryStore) {
    addUser("u1", "D1", "Kim");
    directory.AddFavorite("u1", "F1", "", "1", "Kim", "");
    directory.AddMyFolder("u1", "High", "Kim", "1");
    directory.AddConfigurationInfo("USE_SMS:Y");
    directory.Clear();
    link.connected = false;
    _tagTreeData entry;
    EXPECT_FALSE(directory.GetUserInfoAtOrganization("u1", entry));
    EXPECT_FALSE(directory.HasEntry("u1"));
    EXPECT_FALSE(directory.IsFavorite("u1"));
    EXPECT_FALSE(directory.IsInMyFolders("u1"));
    EXPECT_EQ(directory.GetConfigurationInfo("USE_SMS"), "");
    std::vector<_tagTreeData> children;
    directory.GetChildUsers("D1", children);
    EXPECT_TRUE(children.empty());
}

// ---- The copy rule ----

TEST_F(DirectoryStore, CopiesNeverCarryTreeItems) {
    addUser("u1", "D1", "Kim");
    _tagTreeData out;
    out.pTreeItems = std::make_unique<_tagTreeData::TreeItems>(1, &out);
    ASSERT_TRUE(directory.GetUserInfoAtOrganization("u1", out));
    EXPECT_EQ(out.pTreeItems, nullptr);
    EXPECT_EQ(out.strName, "Kim");

    _tagTreeData withItems = out;
    withItems.pTreeItems = std::make_unique<_tagTreeData::TreeItems>(2, &out);
    const _tagTreeData copy(withItems);
    EXPECT_EQ(copy.pTreeItems, nullptr);
    EXPECT_EQ(copy.strName, "Kim");
    _tagTreeData assigned;
    assigned.pTreeItems = std::make_unique<_tagTreeData::TreeItems>();
    assigned = withItems;
    EXPECT_EQ(assigned.pTreeItems, nullptr);
    EXPECT_EQ(assigned.strID, "u1");
    _tagTreeData& self = withItems;
    withItems = self;
    ASSERT_NE(withItems.pTreeItems, nullptr);
    EXPECT_EQ(withItems.pTreeItems->size(), 2u);
}

TEST_F(DirectoryStore, UnknownCopyLeavesTheTargetAlone) {
    link.connected = false;
    _tagTreeData out;
    out.strName = "before";
    EXPECT_FALSE(directory.GetUserInfoAtOrganization("ghost", out));
    EXPECT_EQ(out.strName, "before");
}

// ---- The blocking fetch ----

class DirectoryFetch : public DirectoryFixture {
protected:
    void SetUp() override {
        DirectoryFixture::SetUp();
        ASSERT_TRUE(logFolder.isValid());
        logPath = logFolder.filePath("fetch.log");
        CLogFile::Instance().Open(logPath, false);
    }
    void TearDown() override {
        CLogFile::Instance().Close();
        DirectoryFixture::TearDown();
    }
    QString log() {
        QFile file(logPath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromLatin1(file.readAll());
    }

    QTemporaryDir logFolder;
    QString logPath;
};

TEST_F(DirectoryFetch, NoAnswerGivesUpAfter150ChecksTenMillisecondsApart) {
    EXPECT_FALSE(directory.BlockingReceiveData("u1"));
    EXPECT_EQ(link.sentRequests(), QStringList{"u1"});
    ASSERT_EQ(pauses.size(), 150u);
    EXPECT_TRUE(std::all_of(pauses.begin(), pauses.end(),
                            [](auto pause) { return pause == std::chrono::milliseconds(10); }));
    const QString text = log();
    EXPECT_TRUE(text.contains("[ INFO ] CDBEmulator::BlockingReceiveData() - UserID(u1)"));
    EXPECT_TRUE(text.contains(
        "[ ERROR ] CDBEmulator::BlockingReceiveData() - Response Failed. WaitMilliSecond(1500)"))
        << text.toStdString();
}

TEST_F(DirectoryFetch, AnswerStoredByAnotherThreadEndsTheWait) {
    duringPause = [this](int pause) {
        if (pause != 5)
            return;
        std::thread socketThread(
            [this] { directory.AddOrganization("u1", "D1", "a", "1", "Kim", "3", "01", ""); });
        socketThread.join();
    };
    EXPECT_TRUE(directory.BlockingReceiveData("u1"));
    EXPECT_EQ(pauses.size(), 5u);
    EXPECT_TRUE(log().contains(
        "[ INFO ] CDBEmulator::BlockingReceiveData() - Response OK. WaitMilliSecond(50)"));
    _tagTreeData entry;
    EXPECT_TRUE(directory.GetUserInfoAtOrganization("u1", entry));
    EXPECT_EQ(link.sentRequests(), QStringList{"u1"});
}

TEST_F(DirectoryFetch, AnswerOnTheLastCheckStillCounts) {
    duringPause = [this](int pause) {
        if (pause == 149)
            directory.AddOrganization("u1", "D1", "a", "1", "Kim", "3");
    };
    EXPECT_TRUE(directory.BlockingReceiveData("u1"));
    EXPECT_EQ(pauses.size(), 149u);
}

TEST_F(DirectoryFetch, RealSleepWithAnAnswerFromAnotherThread) {
    directory.SetFetchPause(nullptr);
    std::thread socketThread;
    link.onSend = [&](const QString& id) {
        socketThread = std::thread([this, id] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            directory.AddOrganization(id, "D1", "a", "1", "Kim", "3");
        });
    };
    EXPECT_TRUE(directory.BlockingReceiveData("u1"));
    socketThread.join();
}

struct NoFetchCase {
    const char* name;
    const char* id;
    bool connected;
    bool answerThread;
    bool sendSucceeds;
    bool known;
    bool result;
    int requests;
};

TEST_F(DirectoryFetch, CasesThatDoNotWait) {
    const NoFetchCase cases[] = {
        {"empty id", "", true, false, true, false, false, 0},
        {"known id", "k1", true, false, true, true, true, 0},
        {"not connected", "u1", false, false, true, false, false, 0},
        {"on the answer thread", "u1", true, true, true, false, false, 0},
        {"request not sent", "u1", true, false, false, false, false, 1},
    };
    for (const NoFetchCase& c : cases) {
        SCOPED_TRACE(c.name);
        directory.Clear();
        FakeServerLink fresh;
        fresh.connected = c.connected;
        fresh.answerThread = c.answerThread;
        fresh.sendSucceeds = c.sendSucceeds;
        directory.SetServerLink(&fresh);
        if (c.known)
            directory.AddOrganization(c.id, "D1", "", "1", "Known", "1");
        pauses.clear();
        EXPECT_EQ(directory.BlockingReceiveData(c.id), c.result);
        EXPECT_EQ(fresh.sentRequests().size(), c.requests);
        EXPECT_TRUE(pauses.empty());
        directory.SetServerLink(&link);
    }
}

TEST_F(DirectoryFetch, NoLinkInstalledFetchesNothing) {
    directory.SetServerLink(nullptr);
    EXPECT_FALSE(directory.BlockingReceiveData("u1"));
    EXPECT_TRUE(pauses.empty());
}

TEST_F(DirectoryFetch, KnownUserInfoNeverFetches) {
    addUser("u1", "D1", "Kim");
    _tagTreeData out;
    out.strID = "untouched";
    EXPECT_FALSE(directory.GetKnownUserInfo("ghost", out));
    EXPECT_EQ(out.strID, "untouched");
    ASSERT_TRUE(directory.GetKnownUserInfo("u1", out));
    EXPECT_EQ(out.strID, "u1");
    EXPECT_EQ(out.strName, "Kim");
    EXPECT_TRUE(link.sentRequests().isEmpty());
    EXPECT_TRUE(pauses.empty());
}

// ---- Queries ----

class DirectoryQueries : public DirectoryFixture {
protected:
    void SetUp() override {
        DirectoryFixture::SetUp();
        link.connected = false;  // nothing to fetch: unknown stays unknown
        addDepartment("D1", "0", "Sales:code#x");
        addDepartment("D2", "ZERO", "Research");
        addDepartment("D11", "D1", "Sales East");
        addDepartment("D12", "D1", "Empty");
        addUser("u1", "D1", "Kim:1#Manager");
        addUser("u2", "D1", "Lee");
        addUser("u3", "D11", "kim young");
        addUser("U4", "D2", "Park");
        addUser("u5", "0", "Top");
    }
};

TEST_F(DirectoryQueries, ChildrenOfTheTopMatchZeroAndTheWord) {
    std::vector<_tagTreeData> top;
    directory.GetChildDepartments("0", top);
    EXPECT_EQ(sortedIdsOf(top), (Ids{"D1", "D2"}));
    std::vector<_tagTreeData> word;
    directory.GetChildDepartments("ZERO", word);
    EXPECT_EQ(sortedIdsOf(word), Ids{"D2"});
    std::vector<_tagTreeData> users;
    directory.GetChildUsers("0", users);
    EXPECT_EQ(sortedIdsOf(users), Ids{"u5"});
}

TEST_F(DirectoryQueries, ChildrenAppendAndCountUsers) {
    std::vector<_tagTreeData> children(1);
    int users = 99;
    directory.GetChildren("D1", children, users);
    EXPECT_EQ(children.size(), 5u);  // kept + two users + two departments
    EXPECT_EQ(users, 2);
    std::vector<_tagTreeData> none;
    directory.GetChildren("nothing", none, users);
    EXPECT_EQ(users, 0);
    EXPECT_TRUE(none.empty());
}

TEST_F(DirectoryQueries, SingleFields) {
    directory.SetNickName("u1", "kimmy");
    directory.SetPhoneState("u1", 3);
    directory.SetUserState("u1", 5, "1");
    EXPECT_EQ(directory.GetUserName("u1"), "Kim:1#Manager");
    EXPECT_EQ(directory.GetNickName("u1"), "kimmy");
    EXPECT_EQ(directory.GetPhoneState("u1"), 3);
    EXPECT_EQ(directory.GetDetailNumber("u1"), 1);
    EXPECT_EQ(directory.GetUserState("u1"), 5);
    EXPECT_EQ(directory.GetParentId("u1"), "D1");
    EXPECT_EQ(directory.GetDepartmentName("u3"), "Sales East");
    EXPECT_EQ(directory.GetDepartmentName("u1"), "Sales");
    EXPECT_EQ(directory.GetSortOrder("u1"), "5");
    for (const char* ghost : {"ghost", ""}) {
        EXPECT_EQ(directory.GetUserName(ghost), "");
        EXPECT_EQ(directory.GetNickName(ghost), "");
        EXPECT_EQ(directory.GetPhoneState(ghost), 0);
        EXPECT_EQ(directory.GetDetailNumber(ghost), 0);
        EXPECT_EQ(directory.GetUserState(ghost), 0);
        EXPECT_EQ(directory.GetParentId(ghost), "");
        EXPECT_EQ(directory.GetDepartmentName(ghost), "");
        EXPECT_EQ(directory.GetSortOrder(ghost), "");
    }
}

TEST_F(DirectoryQueries, GetParentIdNeverFetches) {
    link.connected = true;
    EXPECT_EQ(directory.GetParentId("ghost"), "");
    EXPECT_TRUE(link.sentRequests().isEmpty());
    EXPECT_EQ(directory.GetUserName("ghost"), "");
    EXPECT_EQ(link.sentRequests(), QStringList{"ghost"});
}

TEST_F(DirectoryQueries, StatusTexts) {
    const std::pair<int, const char*> cases[] = {
        {0, "오프라인"}, {1, "온라인"},  {2, "자리 비움"},
        {3, "회의 중"},  {4, "통화 중"}, {5, "다른 용무중"},
        {8, "오프라인"}, {9, "온라인"},  {13, "다른 용무중"},
        {6, ""},         {7, ""},        {14, ""},
        {-1, ""},        {-8, ""},
    };
    for (const auto& [state, text] : cases)
        EXPECT_EQ(CDBEmulator::GetStatusText(state), QString::fromUtf8(text)) << state;
}

TEST_F(DirectoryQueries, UsersUnderADepartmentAtAnyDepth) {
    std::vector<_tagTreeData> users;
    directory.GetUsersUnder("D1", users);
    EXPECT_EQ(sortedIdsOf(users), (Ids{"u1", "u2", "u3"}));
    users.clear();
    directory.GetUsersUnder("D12", users);
    EXPECT_TRUE(users.empty());
}

// Parent ids that form a loop (bad data from the server) end the walk.
TEST_F(DirectoryQueries, ParentLoopsEndTheWalk) {
    addDepartment("L1", "L2", "Loop one");
    addDepartment("L2", "L1", "Loop two");
    addDepartment("L3", "L3", "Own parent");
    addUser("l1", "L1", "Looped");
    addUser("l3", "L3", "Self");
    std::vector<_tagTreeData> users;
    directory.GetUsersUnder("L1", users);
    EXPECT_EQ(idsOf(users), Ids{"l1"});
    users.clear();
    directory.GetUsersUnder("L3", users);
    EXPECT_EQ(idsOf(users), Ids{"l3"});
    EXPECT_TRUE(directory.SearchOrganization(1, "Loop", users));
    EXPECT_EQ(idsOf(users), Ids{"l1"});
}

struct SearchCase {
    int kind;
    const char* text;
    bool found;
    Ids ids;
};

TEST_F(DirectoryQueries, Search) {
    const SearchCase cases[] = {
        {0, "Kim", true, {"u1"}},  // case-sensitive, name part only
        {0, "kim", true, {"u3"}},
        {0, "Manager", false, {}},               // part 2 is not searched
        {0, ":1", false, {}},                    // nor the suffix after ':'
        {0, "Sales", false, {}},                 // departments are not users
        {1, "Sales", true, {"u1", "u2", "u3"}},  // nested matches: each user once
        {1, "Research", true, {"U4"}},
        {1, "Empty", false, {}},  // matched, but no users below
        {1, "nothing", false, {}},
        {1, "code", false, {}},  // the suffix of a department name
        {2, "U", true, {"U4", "u1", "u2", "u3", "u5"}},
        {2, "u4", true, {"U4"}},
        {2, "D1", false, {}},  // departments are not users
        {3, "Kim", false, {}},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.text);
        std::vector<_tagTreeData> out(2);  // emptied first
        EXPECT_EQ(directory.SearchOrganization(c.kind, c.text, out), c.found);
        EXPECT_EQ(sortedIdsOf(out), c.ids);
    }
}

TEST_F(DirectoryQueries, MyDepartmentMembers) {
    std::vector<_tagTreeData> members;
    CMyInfo_::SetUserId("u3");
    EXPECT_TRUE(directory.GetMyDepartmentMembers(members));
    EXPECT_EQ(idsOf(members), Ids{"u3"});
    members.clear();
    CMyInfo_::SetUserId("u5");  // parent "0": no "ZERO" rule here
    addUser("z1", "ZERO", "Zed");
    EXPECT_TRUE(directory.GetMyDepartmentMembers(members));
    EXPECT_EQ(sortedIdsOf(members), (Ids{"D1", "u5"}));
    CMyInfo_::SetUserId("ghost");
    EXPECT_FALSE(directory.GetMyDepartmentMembers(members));
    addUser("orphan", "", "No parent");
    CMyInfo_::SetUserId("orphan");
    EXPECT_FALSE(directory.GetMyDepartmentMembers(members));
    CMyInfo_::SetUserId("");
}

TEST_F(DirectoryQueries, RemovedEntriesLeaveTheLists) {
    EXPECT_TRUE(directory.RemoveOrganization("u2"));
    EXPECT_TRUE(directory.RemoveOrganization("D11"));
    std::vector<_tagTreeData> children;
    int users = 0;
    directory.GetChildren("D1", children, users);
    EXPECT_EQ(sortedIdsOf(children), (Ids{"D12", "u1"}));
    addUser("u2", "D12", "Lee again");
    children.clear();
    directory.GetChildUsers("D12", children);
    EXPECT_EQ(idsOf(children), Ids{"u2"});
    EXPECT_EQ(directory.GetUserName("u2"), "Lee again");
}

}  // namespace
