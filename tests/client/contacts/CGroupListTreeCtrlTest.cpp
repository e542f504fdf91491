// The organisation tree over a directory filled by the test: the top level,
// departments loaded on demand with their animated placeholder, the answer
// to a request, the notices that add, change and remove entries, and the
// events of one user. Timers are moved by hand.
#include <memory>
#include <vector>

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "client/contacts/CGroupListTreeCtrl.h"
#include "client/contacts/UserTreeRules.h"
#include "core/CDBEmulator.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientMessages.h"
#include "platform/Clock.h"
#include "platform/MessageDispatcher.h"
#include "platform/TimerSource.h"
#include "skin/CSkinManager.h"
#include "tests/client/contacts/OrganisationTreeTestSupport.h"

using namespace orgtreetest;

namespace {

const QString kLoading = usertree::kLoadingText;

class CGroupListTreeCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setClock(&clock);
        platform::MessageDispatcher::instance().setTimerSource(&timers);
        directory.Clear();
        CMyInfo_::SetUserId(QStringLiteral("me"));
        CQuarrowMessengerApp::Instance().SetUserPresentationMethod(0, false);
        tree = std::make_unique<CGroupListTreeCtrl>();
    }
    void TearDown() override {
        tree.reset();
        CQuarrowMessengerApp::Instance().SetUserPresentationMethod(0, false);
        CMyInfo_::ClearAtLogout();
        directory.Clear();
        platform::MessageDispatcher::instance().setTimerSource(nullptr);
        platform::setClock(nullptr);
    }

    void department(const QString& id, const QString& parent, int order, const QString& name) {
        directory.AddOrganization(id, parent, QString(), QStringLiteral("6"), name,
                                  QString::number(order));
    }
    void user(const QString& id, const QString& parent, int state, int order, const QString& name,
              const QString& nick = QString(), const QString& phoneField = QString()) {
        directory.AddOrganization(id, parent, QStringLiteral("10.0.0.1"), QString::number(state),
                                  name, QString::number(order), phoneField, nick);
    }

    // The organisation most tests stand on: two top-level departments (one
    // under "ZERO"), the hidden department, sub-departments, an empty one.
    void standardOrganisation() {
        department("D1", "0", 2, "개발본부");
        department("D2", "ZERO", 1, "경영본부");
        department("HIDDEN", "0", 0, "숨김");
        department("D11", "D1", 1, "서버팀");
        department("D12", "D1", 2, "빈팀");
        user("notice", "HIDDEN", 1, 1, "공지");
        user("s1", "D11", 1, 2, "서준#선임");
        user("s2", "D11", 0, 1, "서아#책임");
        user("k1", "D1", 1, 1, "김개발#팀장");
        user("p1", "D2", 1, 1, "박경영#과장");
    }

    void rebuild() { platform::sendMessage(tree->handle(), UM_REBUILD_GROUP_LIST, 1, 0); }
    void rowsArrived(const QString& departmentId) {
        const QString text = departmentId;
        platform::sendMessage(tree->handle(), UM_REBUILD_GROUP_LIST, 2,
                              reinterpret_cast<std::intptr_t>(&text));
    }
    // Opens a department and lets its answer arrive, as the server would.
    void load(const QString& departmentId) {
        const TreeItem item = tree->FindItem(departmentId);
        ASSERT_NE(item, 0u) << departmentId.toStdString();
        tree->Expand(item, CCustomTreeCtrl::TVE_EXPAND);
        rowsArrived(departmentId);
    }
    // Each child as its record id, or its label when it has no record.
    QStringList childIds(TreeItem parent) const { return orgtreetest::childIds(*tree, parent); }
    QStringList childIds(const QString& id) const { return childIds(tree->FindItem(id)); }

    CDBEmulator& directory = CDBEmulator::Instance();
    platform::ManualClock clock;
    platform::ManualTimerSource timers{clock};
    std::unique_ptr<CGroupListTreeCtrl> tree;
};

TEST_F(CGroupListTreeCtrlTest, TheTopLevelShowsTopDepartmentsAndOpensTheFirst) {
    standardOrganisation();
    rebuild();
    // "ZERO" is a top-level parent too; the hidden department never shows.
    EXPECT_EQ(childIds(kTreeRoot), (QStringList{"D2", "D1"}));
    const TreeItem first = tree->FindItem("D2");
    EXPECT_TRUE(tree->IsItemExpanded(first));
    EXPECT_EQ(tree->GetItemImage(first), usertree::kGroupOpenImage);
    EXPECT_EQ(childIds(first), QStringList{kLoading});
    EXPECT_FALSE(tree->IsItemExpanded(tree->FindItem("D1")));
    EXPECT_EQ(tree->GetItemImage(tree->FindItem("D1")), usertree::kGroupClosedImage);
    EXPECT_EQ(childIds("D1"), QStringList{kLoading});
    const TreeItem placeholder = tree->GetChildItem(first);
    EXPECT_EQ(tree->GetItemImage(placeholder), CGroupListTreeCtrl::kFirstLoadingFrame);
    EXPECT_EQ(tree->GetItemData(placeholder), nullptr);
    EXPECT_EQ(tree->LoadingItems(), std::vector<TreeItem>{placeholder});
    EXPECT_EQ(tree->DepartmentRecordCount(), 2u);
    EXPECT_EQ(tree->UserRecordCount(), 0u);
    EXPECT_EQ(tree->FindItem("HIDDEN"), 0u);
    EXPECT_EQ(tree->FindItem("notice"), 0u);
}

TEST_F(CGroupListTreeCtrlTest, TopLevelUsersComeFirstAndTheOwnUserShowsOnline) {
    department("D1", "0", 1, "본부");
    user("me", "0", 0, 2, "나#대표");
    user("adv", "ZERO", 2, 1, "고문#고문");
    user("inD1", "D1", 1, 1, "부원");
    rebuild();
    EXPECT_EQ(childIds(kTreeRoot), (QStringList{"adv", "me", "D1"}));
    // The first item is a user: nothing opens, nothing loads.
    EXPECT_FALSE(tree->IsItemExpanded(tree->FindItem("D1")));
    EXPECT_TRUE(tree->LoadingItems().empty());
    EXPECT_EQ(timers.activeCount(), 0u);
    EXPECT_EQ(tree->GetItemImage(tree->FindItem("me")), 1);
    EXPECT_EQ(tree->GetItemData(tree->FindItem("me"))->nState, 1);
    EXPECT_EQ(tree->GetItemImage(tree->FindItem("adv")), 2);
    EXPECT_EQ(tree->GetItemText(tree->FindItem("adv")), "고문 고문");
    EXPECT_EQ(tree->GetItemData(tree->FindItem("adv"))->chKind, 'o');
    EXPECT_EQ(tree->FindItem("inD1"), 0u);
}

TEST_F(CGroupListTreeCtrlTest, OtherRebuildKindsDoNothing) {
    standardOrganisation();
    for (std::uintptr_t kind : {0u, 3u, 803u})
        platform::sendMessage(tree->handle(), UM_REBUILD_GROUP_LIST, kind, 0);
    EXPECT_EQ(tree->GetCount(), 0u);
}

TEST_F(CGroupListTreeCtrlTest, ThePlaceholderCyclesFrames14To28Every200Ms) {
    standardOrganisation();
    rebuild();
    const TreeItem placeholder = tree->GetChildItem(tree->FindItem("D2"));
    EXPECT_EQ(tree->LoadingFrameIndex(), 14);
    timers.advance(199);
    EXPECT_EQ(tree->GetItemImage(placeholder), 14);
    EXPECT_EQ(tree->LoadingFrameIndex(), 14);
    std::vector<int> shown;
    for (int tick = 0; tick < 17; ++tick) {
        timers.advance(tick == 0 ? 1 : 200);
        shown.push_back(tree->GetItemImage(placeholder));
    }
    const std::vector<int> expected = {14, 15, 16, 17, 18, 19, 20, 21, 22,
                                       23, 24, 25, 26, 27, 28, 14, 15};
    EXPECT_EQ(shown, expected);
}

TEST_F(CGroupListTreeCtrlTest, AllOpenPlaceholdersAnimateInStep) {
    standardOrganisation();
    rebuild();
    tree->Expand(tree->FindItem("D1"), CCustomTreeCtrl::TVE_EXPAND);
    const TreeItem first = tree->GetChildItem(tree->FindItem("D2"));
    const TreeItem second = tree->GetChildItem(tree->FindItem("D1"));
    EXPECT_EQ(tree->LoadingItems(), (std::vector<TreeItem>{first, second}));
    timers.advance(200 * 4);
    EXPECT_EQ(tree->GetItemImage(first), 17);
    EXPECT_EQ(tree->GetItemImage(second), 17);
    EXPECT_EQ(timers.activeCount(), 1u);
}

TEST_F(CGroupListTreeCtrlTest, ClosingBeforeTheAnswerStopsTheAnimationAndReopeningRestartsIt) {
    standardOrganisation();
    rebuild();
    const TreeItem d2 = tree->FindItem("D2");
    const TreeItem placeholder = tree->GetChildItem(d2);
    timers.advance(200 * 3);
    tree->Expand(d2, CCustomTreeCtrl::TVE_COLLAPSE);
    EXPECT_EQ(tree->GetItemImage(d2), usertree::kGroupClosedImage);
    EXPECT_TRUE(tree->LoadingItems().empty());
    EXPECT_EQ(timers.activeCount(), 0u);
    const int frozen = tree->GetItemImage(placeholder);
    timers.advance(200 * 3);
    EXPECT_EQ(tree->GetItemImage(placeholder), frozen);

    tree->Expand(d2, CCustomTreeCtrl::TVE_EXPAND);
    EXPECT_EQ(tree->LoadingItems(), std::vector<TreeItem>{placeholder});
    EXPECT_EQ(tree->LoadingFrameIndex(), 14);
    timers.advance(200);
    EXPECT_EQ(tree->GetItemImage(placeholder), 14);

    // The answer still fills the department, closed or not.
    tree->Expand(d2, CCustomTreeCtrl::TVE_COLLAPSE);
    rowsArrived("D2");
    EXPECT_EQ(childIds(d2), QStringList{"p1"});
    EXPECT_TRUE(tree->IsItemExpanded(d2));
}

TEST_F(CGroupListTreeCtrlTest, TheAnswerReplacesThePlaceholderByUsersThenDepartments) {
    standardOrganisation();
    rebuild();
    load("D1");
    const TreeItem d1 = tree->FindItem("D1");
    EXPECT_EQ(childIds(d1), (QStringList{"k1", "D11", "D12"}));
    EXPECT_TRUE(tree->IsItemExpanded(d1));
    EXPECT_EQ(tree->GetItemImage(d1), usertree::kGroupOpenImage);
    EXPECT_EQ(childIds("D11"), QStringList{kLoading});
    const _tagTreeData* k1 = tree->GetItemData(tree->FindItem("k1"));
    ASSERT_NE(k1, nullptr);
    EXPECT_EQ(k1->chKind, 'o');
    EXPECT_EQ(k1->strSortOrder, "1");
    EXPECT_EQ(tree->GetItemLabel(tree->FindItem("k1")), "김개발 팀장");
    const _tagTreeData* d11 = tree->GetItemData(tree->FindItem("D11"));
    ASSERT_NE(d11, nullptr);
    EXPECT_EQ(d11->chKind, 'O');
    EXPECT_EQ(d11->strParentID, "D1");
    EXPECT_EQ(CCustomTreeCtrl::RecordItems(*d11), std::vector<TreeItem>{tree->FindItem("D11")});
    // D2 still loads; D1's placeholder no longer does.
    EXPECT_EQ(tree->LoadingItems(),
              std::vector<TreeItem>{tree->GetChildItem(tree->FindItem("D2"))});

    load("D11");
    EXPECT_EQ(childIds("D11"), (QStringList{"s2", "s1"}));
    EXPECT_EQ(tree->GetItemImage(tree->FindItem("s2")), 0);
    EXPECT_EQ(tree->UserRecordCount(), 3u);
    // A second answer adds nothing twice.
    rowsArrived("D11");
    EXPECT_EQ(childIds("D11"), (QStringList{"s2", "s1"}));
}

TEST_F(CGroupListTreeCtrlTest, AnEmptyDepartmentLosesItsPlaceholderAndStaysClosed) {
    standardOrganisation();
    rebuild();
    load("D1");
    const TreeItem d12 = tree->FindItem("D12");
    tree->Expand(d12, CCustomTreeCtrl::TVE_EXPAND);
    EXPECT_EQ(tree->GetItemImage(d12), usertree::kGroupOpenImage);
    rowsArrived("D12");
    EXPECT_FALSE(tree->ItemHasChildren(d12));
    EXPECT_FALSE(tree->IsItemExpanded(d12));
    EXPECT_EQ(tree->GetItemImage(d12), usertree::kGroupClosedImage);
    EXPECT_EQ(tree->LoadingItems(),
              std::vector<TreeItem>{tree->GetChildItem(tree->FindItem("D2"))});
}

TEST_F(CGroupListTreeCtrlTest, AnswersForIdsNotShownAsDepartmentsChangeNothing) {
    standardOrganisation();
    rebuild();
    load("D2");
    const std::size_t count = tree->GetCount();
    for (const QString& id : {QStringLiteral("D99"), QStringLiteral("D11"), QStringLiteral("p1"),
                              QStringLiteral("HIDDEN")})
        rowsArrived(id);
    EXPECT_EQ(tree->GetCount(), count);
    EXPECT_EQ(tree->GetItemImage(tree->FindItem("p1")), 1);
    platform::sendMessage(tree->handle(), UM_REBUILD_GROUP_LIST, 2, 0);
    EXPECT_EQ(tree->GetCount(), count);
}

TEST_F(CGroupListTreeCtrlTest, EntriesNamedLikeThePlaceholderAreNoPlaceholders) {
    // Names come from the server; only the item without a record loads.
    department("D3", "0", 1, "영업팀");
    department("D31", "D3", 2, kLoading);
    user("u1", "D3", 1, 1, kLoading);
    user("u2", "D31", 1, 1, "가");
    rebuild();
    const TreeItem d3 = tree->FindItem("D3");
    rowsArrived("D3");
    ASSERT_EQ(childIds(d3), (QStringList{"u1", "D31"}));
    tree->Expand(d3, CCustomTreeCtrl::TVE_COLLAPSE);
    tree->Expand(d3, CCustomTreeCtrl::TVE_EXPAND);
    EXPECT_TRUE(tree->LoadingItems().empty());
    EXPECT_EQ(timers.activeCount(), 0u);
    // A second answer for the loaded department deletes nobody.
    rowsArrived("D3");
    EXPECT_EQ(childIds(d3), (QStringList{"u1", "D31"}));
    EXPECT_NE(tree->GetItemData(tree->FindItem("u1")), nullptr);
    // A shown department named like the placeholder takes notices.
    load("D31");
    user("u3", "D31", 1, 2, "나");
    EXPECT_TRUE(tree->AddEntry("u3", "나", 1, "D31"));
    EXPECT_EQ(childIds("D31"), (QStringList{"u2", "u3"}));
}

TEST_F(CGroupListTreeCtrlTest, TheHiddenDepartmentNeverShows) {
    // At the top level, below a department, and through a notice.
    for (const QString& hiddenParent : {QStringLiteral("0"), QStringLiteral("D1")}) {
        SCOPED_TRACE(hiddenParent.toStdString());
        directory.Clear();
        tree = std::make_unique<CGroupListTreeCtrl>();
        department("D1", "0", 1, "본부");
        department("HIDDEN", hiddenParent, 0, "숨김");
        user("notice", "HIDDEN", 1, 1, "공지");
        user("k1", "D1", 1, 1, "김");
        rebuild();
        rowsArrived("D1");
        EXPECT_EQ(childIds(kTreeRoot), QStringList{"D1"});
        EXPECT_EQ(childIds("D1"), QStringList{"k1"});
        EXPECT_EQ(tree->FindItem("HIDDEN"), 0u);
        EXPECT_FALSE(tree->AddEntry("HIDDEN", "숨김", 6, hiddenParent));
        EXPECT_FALSE(tree->AddEntry("HIDDEN", "숨김", 7, "D1"));
        EXPECT_EQ(tree->FindItem("HIDDEN"), 0u);
    }
}

TEST_F(CGroupListTreeCtrlTest, NoticesForUnloadedUnknownOrShownPlacesAreRefused) {
    standardOrganisation();
    rebuild();
    load("D2");
    user("new", "D1", 1, 5, "신입");
    struct Case {
        const char* what;
        QString id;
        int state;
        QString parent;
    };
    const Case cases[] = {
        {"a user of an unloaded department", "new", 1, "D1"},
        {"a department below an unloaded one", "D13", 6, "D1"},
        {"a user already shown", "p1", 1, "D2"},
        {"a user already shown, named under another department", "p1", 1, "0"},
        {"an unknown parent", "new", 1, "D77"},
        {"a user as parent", "new", 1, "p1"},
    };
    const std::size_t count = tree->GetCount();
    for (const Case& c : cases)
        EXPECT_FALSE(tree->AddEntry(c.id, "이름", c.state, c.parent)) << c.what;
    EXPECT_EQ(tree->GetCount(), count);
    EXPECT_EQ(tree->UserRecordCount(), 1u);
    // Once loaded, the department shows the user from the directory.
    load("D1");
    EXPECT_NE(tree->FindItem("new"), 0u);
}

TEST_F(CGroupListTreeCtrlTest, AnAddedEntryTakesItsOrderFromTheDirectory) {
    department("D3", "0", 1, "영업팀");
    user("a", "D3", 1, 10, "가#사원");
    user("b", "D3", 1, 20, "나#사원");
    user("c", "D3", 1, 60, "다#사원");
    rebuild();
    rowsArrived("D3");
    ASSERT_EQ(childIds("D3"), (QStringList{"a", "b", "c"}));
    // The session stores the entry before it passes the notice on.
    user("new", "D3", 1, 50, "라#신입", "새내기", "10");
    ASSERT_TRUE(tree->AddEntry("new", "라#신입", 1, "D3"));
    EXPECT_EQ(childIds("D3"), (QStringList{"a", "b", "new", "c"}));
    const _tagTreeData* record = tree->GetItemData(tree->FindItem("new"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->strSortOrder, "50");
    EXPECT_EQ(record->strNickName, "새내기");
    EXPECT_EQ(record->nPhoneState, 1);
    EXPECT_EQ(record->strName, "라#신입");
    EXPECT_EQ(record->chKind, 'o');
    EXPECT_TRUE(tree->IsKnownUser("new"));
}

TEST_F(CGroupListTreeCtrlTest, AnAddedLabelLosesTrailingBlanksAndLineBreaks) {
    department("D3", "0", 1, "영업팀");
    rebuild();
    rowsArrived("D3");
    const struct {
        QString nameText;
        QString label;
    } cases[] = {
        {"홍길동   ", "홍길동"},
        {"홍\r\n길동\f", "홍길동"},
        {"홍길동#과장 \n", "홍길동 과장"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString id = QStringLiteral("u%1").arg(n++);
        ASSERT_TRUE(tree->AddEntry(id, c.nameText, 1, "D3"));
        EXPECT_EQ(tree->GetItemText(tree->FindItem(id)), c.label) << c.nameText.toStdString();
    }
}

TEST_F(CGroupListTreeCtrlTest, AnAddedDepartmentShowsWhatTheDirectoryHoldsBelowIt) {
    standardOrganisation();
    rebuild();
    load("D1");
    department("D13", "D1", 3, "새팀");
    department("D131", "D13", 1, "새파트");
    user("n1", "D13", 1, 1, "새사람");
    ASSERT_TRUE(tree->AddEntry("D13", "새팀", 6, "D1"));
    EXPECT_EQ(childIds("D1"), (QStringList{"k1", "D11", "D12", "D13"}));
    EXPECT_EQ(childIds("D13"), (QStringList{"n1", "D131"}));
    EXPECT_EQ(childIds("D131"), QStringList{kLoading});
    EXPECT_EQ(tree->GetItemImage(tree->FindItem("D13")), 6);
    EXPECT_EQ(tree->GetItemData(tree->FindItem("D13"))->chKind, 'O');
    EXPECT_NE(tree->FindDepartmentItem("D13"), 0u);
    // A top-level entry goes under the root.
    department("D4", "0", 9, "새본부");
    ASSERT_TRUE(tree->AddEntry("D4", "새본부", 6, "ZERO"));
    EXPECT_EQ(childIds(kTreeRoot), (QStringList{"D2", "D1", "D4"}));
}

TEST_F(CGroupListTreeCtrlTest, RemovingADepartmentForgetsEverythingBelowIt) {
    standardOrganisation();
    rebuild();
    load("D1");
    load("D11");
    tree->Expand(tree->FindItem("D12"), CCustomTreeCtrl::TVE_EXPAND);
    ASSERT_EQ(tree->LoadingItems().size(), 2u);  // D2's and D12's
    const TreeItem s1 = tree->FindItem("s1");
    ASSERT_TRUE(tree->RemoveUser("D1"));
    EXPECT_EQ(childIds(kTreeRoot), QStringList{"D2"});
    for (const char* id : {"D1", "D11", "D12", "k1", "s1", "s2"}) {
        EXPECT_EQ(tree->FindItem(id), 0u) << id;
        EXPECT_FALSE(tree->IsKnownUser(id)) << id;
        EXPECT_EQ(tree->FindDepartmentItem(id), 0u) << id;
    }
    EXPECT_EQ(tree->UserRecordCount(), 0u);
    EXPECT_EQ(tree->DepartmentRecordCount(), 1u);
    EXPECT_EQ(tree->ItemMapCount(), 1u);
    EXPECT_EQ(tree->LoadingItems(),
              std::vector<TreeItem>{tree->GetChildItem(tree->FindItem("D2"))});

    // Later events for users that were shown there touch nothing.
    const std::size_t count = tree->GetCount();
    tree->UpdateUserStatus("s1", 3, "회의 중");
    tree->SetUserNickname("s1", "별명");
    tree->SetUserPhoneState("s1", 1);
    EXPECT_EQ(tree->GetCount(), count);
    EXPECT_FALSE(tree->Model().contains(s1));

    // Added anew and loaded, the department shows its members again.
    ASSERT_TRUE(tree->AddEntry("D1", "개발본부", 6, "0"));
    EXPECT_EQ(childIds("D1"), (QStringList{"k1", "D11", "D12"}));
    load("D11");
    EXPECT_EQ(childIds("D11"), (QStringList{"s2", "s1"}));
    EXPECT_EQ(tree->GetItemImage(tree->FindItem("s1")), 1);
}

TEST_F(CGroupListTreeCtrlTest, RemovingAndReplacingOneEntry) {
    standardOrganisation();
    rebuild();
    load("D1");
    EXPECT_FALSE(tree->RemoveUser("nobody"));
    ASSERT_TRUE(tree->RemoveUser("k1"));
    EXPECT_EQ(childIds("D1"), (QStringList{"D11", "D12"}));
    EXPECT_FALSE(tree->IsKnownUser("k1"));
    EXPECT_FALSE(tree->RemoveUser("k1"));

    // A changed entry moves: removed, then added where its notice says.
    ASSERT_TRUE(tree->AddEntry("k1", "김개발#팀장", 1, "D1"));
    tree->ReplaceEntry("k1", "김개발#본부장", 2, "0");
    EXPECT_EQ(childIds("D1"), (QStringList{"D11", "D12"}));
    EXPECT_EQ(childIds(kTreeRoot), (QStringList{"k1", "D2", "D1"}));
    EXPECT_EQ(tree->GetItemText(tree->FindItem("k1")), "김개발 본부장");
    EXPECT_EQ(tree->GetItemImage(tree->FindItem("k1")), 2);
}

TEST_F(CGroupListTreeCtrlTest, PresenceMovesOnlineUsersFirstUnderSortMethod1) {
    department("D3", "0", 1, "영업팀");
    user("a", "D3", 0, 10, "가");
    user("b", "D3", 1, 20, "나");
    user("c", "D3", 1, 60, "다");
    rebuild();
    rowsArrived("D3");
    EXPECT_EQ(childIds("D3"), (QStringList{"a", "b", "c"}));
    tree->SetSortMethod(1);
    EXPECT_EQ(childIds("D3"), (QStringList{"b", "c", "a"}));
    tree->UpdateUserStatus("a", 2, "자리 비움");
    EXPECT_EQ(childIds("D3"), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(tree->GetItemImage(tree->FindItem("a")), 2);
    EXPECT_EQ(tree->GetItemData(tree->FindItem("a"))->nState, 2);
    tree->UpdateUserStatus("b", 0, "오프라인");
    EXPECT_EQ(childIds("D3"), (QStringList{"a", "c", "b"}));
    tree->SetSortMethod(0);
    EXPECT_EQ(childIds("D3"), (QStringList{"a", "b", "c"}));
    // An id not in the tree changes nothing.
    tree->UpdateUserStatus("zz", 1, "온라인");
    tree->UpdateUserStatus("D3", 1, "온라인");
    EXPECT_EQ(tree->GetItemImage(tree->FindItem("D3")), usertree::kGroupOpenImage);
}

TEST_F(CGroupListTreeCtrlTest, UsersOfTheSecondIconSetKeepItThroughPresenceChanges) {
    department("D3", "0", 1, "영업팀");
    user("v", "D3", 2, 1, "가", QString(), "11");
    rebuild();
    rowsArrived("D3");
    const TreeItem v = tree->FindItem("v");
    EXPECT_EQ(tree->Model().image(v), 2 + usertree::kSecondIconSetOffset);
    tree->UpdateUserStatus("v", 5, "다른 용무중");
    EXPECT_EQ(tree->Model().image(v), 5 + usertree::kSecondIconSetOffset);
    EXPECT_TRUE(tree->IsUserItem(v));
}

TEST_F(CGroupListTreeCtrlTest, NicknamesPhoneStatesAndThePresentationMethod) {
    department("D3", "0", 1, "영업팀");
    user("a", "D3", 1, 1, "가#사원", QString(), "10");
    rebuild();
    rowsArrived("D3");
    const TreeItem a = tree->FindItem("a");
    CQuarrowMessengerApp::Instance().SetUserPresentationMethod(1, false);
    tree->SetUserNickname("a", "별명");
    EXPECT_EQ(tree->GetItemLabel(a), "가 사원 (별명)");
    EXPECT_EQ(tree->GetItemText(a), "가 사원");
    CQuarrowMessengerApp::Instance().SetUserPresentationMethod(2, false);
    EXPECT_EQ(tree->GetItemLabel(a), "가 사원 (별명)");
    tree->SendNotifyToAll();
    EXPECT_EQ(tree->GetItemLabel(a), "별명 (가 사원)");
    // A department's text is no user label.
    tree->SetUserNickname("D3", "별명");
    EXPECT_EQ(tree->GetItemLabel(tree->FindItem("D3")), "영업팀");

    EXPECT_EQ(tree->GetItemData(a)->nPhoneState, 1);
    tree->SetUserPhoneState("a", 4);
    EXPECT_EQ(tree->GetItemData(a)->nPhoneState, 4);
    tree->SetUserPhoneState("nobody", 4);
}

TEST_F(CGroupListTreeCtrlTest, TheSelectionGivesAUserIdOrADepartmentId) {
    standardOrganisation();
    rebuild();
    load("D1");
    const struct {
        QString selected;  // an id, or "" for D2's placeholder
        QString userId;
        QString groupId;
    } cases[] = {
        {"k1", "k1", ""},
        {"D11", "", "D11"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const TreeItem item = c.selected.isEmpty() ? tree->GetChildItem(tree->FindItem("D2"))
                                                   : tree->FindItem(c.selected);
        ASSERT_TRUE(tree->SelectItem(item));
        EXPECT_EQ(tree->GetSelectedUserId(), c.userId) << c.selected.toStdString();
        EXPECT_EQ(tree->GetSelectedGroupUsers(), c.groupId) << c.selected.toStdString();
    }
    tree->SelectItem(0);
    EXPECT_EQ(tree->GetSelectedUserId(), "");
    EXPECT_EQ(tree->GetSelectedGroupUsers(), "");
}

TEST_F(CGroupListTreeCtrlTest, ResetStateEmptiesEverythingAndTheTreeFillsAgain) {
    standardOrganisation();
    rebuild();
    load("D1");
    tree->Expand(tree->FindItem("D11"), CCustomTreeCtrl::TVE_EXPAND);
    ASSERT_EQ(timers.activeCount(), 1u);
    tree->ResetState();
    EXPECT_EQ(tree->GetCount(), 0u);
    EXPECT_EQ(tree->UserRecordCount(), 0u);
    EXPECT_EQ(tree->DepartmentRecordCount(), 0u);
    EXPECT_EQ(tree->ItemMapCount(), 0u);
    EXPECT_TRUE(tree->LoadingItems().empty());
    EXPECT_EQ(timers.activeCount(), 0u);
    rebuild();
    EXPECT_EQ(childIds(kTreeRoot), (QStringList{"D2", "D1"}));
}

// A skin document with the tree's node holding the given frame elements.
SkinDocumentPtr skinWithFrames(int frameCount, bool withProperty = true) {
    QByteArray xml = "<skin><tab_page name=\"group_list_tree\">";
    if (withProperty) {
        xml += "<property name=\"loading_animation_images\">";
        for (int n = 1; n <= frameCount; ++n)
            xml += QStringLiteral("<image%1 value=\"loading_%1.bmp\"/>")
                       .arg(n, 2, 10, QChar(u'0'))
                       .toUtf8();
        xml += "<image16 value=\"none.bmp\"/></property>";
    }
    xml += "</tab_page></skin>";
    return CSkinManager::LoadDocument(xml);
}

std::vector<QImage> plainStatusImages(int count) {
    std::vector<QImage> images;
    for (int n = 0; n < count; ++n) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(QColor(n * 10, 100, 200));
        images.push_back(image);
    }
    return images;
}

TEST_F(CGroupListTreeCtrlTest, TheSkinGivesFifteenFramesAfterTheFourteenStatusImages) {
    struct Case {
        const char* what;
        int statusImages;
        int frames;
        bool withProperty;
        bool accepted;
    };
    const Case cases[] = {
        {"all frames", 14, 15, true, true},
        {"a status list one short is filled up", 13, 15, true, true},
        {"a status list one long is cut", 15, 15, true, true},
        {"a frame missing", 14, 14, true, false},
        {"no animation property", 14, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree = std::make_unique<CGroupListTreeCtrl>();
        tree->SetStatusImageList(plainStatusImages(c.statusImages));
        CSkinManager skin(skinWithFrames(c.frames, c.withProperty), QString());
        QString error;
        ASSERT_EQ(tree->InitializeSkin(QStringLiteral("01"), error, &skin, false), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(error, CGroupListTreeCtrl::kSkinReadError);
            EXPECT_FALSE(tree->IsSkinApplied());
            EXPECT_TRUE(tree->GetImageList().empty());
            continue;
        }
        EXPECT_TRUE(error.isEmpty());
        const std::vector<QImage>& images = tree->GetImageList();
        ASSERT_EQ(images.size(), 29u);
        EXPECT_EQ(images[12].pixelColor(0, 0), QColor(120, 100, 200));
        if (!c.withProperty) {
            EXPECT_TRUE(images[14].isNull());
            continue;
        }
        for (int frame = 14; frame <= 28; ++frame) {
            ASSERT_FALSE(images[std::size_t(frame)].isNull()) << frame;
            // The mask colour of the corners is drawn as transparent.
            EXPECT_EQ(qAlpha(images[std::size_t(frame)].pixel(0, 0)), 0) << frame;
        }
        EXPECT_NE(images[14], images[15]);
    }
}

TEST_F(CGroupListTreeCtrlTest, TheRecipientDialogFlagsAndNoDropTargetInside) {
    EXPECT_FALSE(tree->AreMenusOff());
    EXPECT_FALSE(tree->IsDoubleClickOff());
    EXPECT_FALSE(tree->AnswersToThisWindow());
    tree->SetShowCheckBoxes(true);
    tree->SetShowUsers(true);
    tree->SetOwnerDialog(true);
    EXPECT_TRUE(tree->AreMenusOff());
    EXPECT_TRUE(tree->IsDoubleClickOff());
    EXPECT_TRUE(tree->AnswersToThisWindow());
}

}  // namespace
