#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "client/contacts/CCustomTreeCtrl.h"
#include "client/contacts/OfficePhoneCalls.h"
#include "client/contacts/UserTreeRules.h"
#include "controls/CMultiLineToolTipCtrl.h"
#include "core/CDBEmulator.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CUtil.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "platform/TimerSource.h"
#include "platform/ui/WindowAdapter.h"

using namespace platform;

namespace {

class RecordingPhoneCalls : public OfficePhoneCalls {
public:
    int OwnPhoneState() const override { return ownState; }
    void CallOfficePhone(const QStringList& ids) override { calls.append(ids); }
    void TransferToOfficePhone(const QStringList& ids) override { transfers.append(ids); }
    int ownState = 1;
    QStringList calls;
    QStringList transfers;
};

class TestTree : public CCustomTreeCtrl {
public:
    TestTree() : CCustomTreeCtrl(QStringLiteral("//tab_page[@name='my_list_tree']")) {}

    struct Drop {
        QWidget* target;
        TreeItem dragItem;
        TreeItem dropItem;
        // What the tree's own state said while the drop was decided.
        TreeItem dragItemNow = 0;
        TreeItem dropItemNow = 0;
        bool controlDown = false;
    };
    std::vector<QStringList> droppedFiles;
    std::vector<TreeItem> expandedHooks;
    std::vector<TreeItem> collapsedHooks;
    std::vector<Drop> drops;
    QWidget* acceptedTarget = nullptr;
    bool handUsersOver = false;
    std::intptr_t handOverResult = -1;
    int skinInitialUpdates = 0;

protected:
    void OnDropFiles(const QStringList& files) override { droppedFiles.push_back(files); }
    void OnGroupExpanded(TreeItem item) override { expandedHooks.push_back(item); }
    void OnGroupCollapsed(TreeItem item) override { collapsedHooks.push_back(item); }
    bool IsDropTargetWindow(QWidget* window) override {
        return acceptedTarget && (window == acceptedTarget || acceptedTarget->isAncestorOf(window));
    }
    void OnDropItem(QWidget* target, TreeItem dragItem, TreeItem dropItem) override {
        drops.push_back(
            {target, dragItem, dropItem, GetDragItem(), GetDropTargetItemNow(), IsControlDown()});
        if (handUsersOver && GetItemData(dragItem))
            handOverResult = SendDroppedUsers(target, DroppedUsers{*GetItemData(dragItem)});
    }
    void OnSkinInitialUpdate() override {
        ++skinInitialUpdates;
        CCustomTreeCtrl::OnSkinInitialUpdate();
    }
};

_tagTreeData user(const QString& id, int state, const QString& order, int detail = 0) {
    _tagTreeData data;
    data.strID = id;
    data.nState = state;
    data.strSortOrder = order;
    data.nDetail = detail;
    data.chKind = 'o';
    return data;
}

_tagTreeData group(const QString& id, const QString& name, const QString& order) {
    _tagTreeData data;
    data.strID = id;
    data.strName = name;
    data.nState = 6;
    data.strSortOrder = order;
    data.chKind = 'O';
    return data;
}

QColor stateColour(int index) {
    return QColor(QColor::fromHsv((index * 23) % 360, 200, 200).rgb());
}

std::vector<QImage> stateImages() {
    std::vector<QImage> images;
    for (int i = 0; i < 14; ++i) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(stateColour(i));
        images.push_back(image);
    }
    return images;
}

class TreeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        setClock(&clock);
        MessageDispatcher::instance().setTimerSource(&timers);
        CDBEmulator::Instance().Clear();
        CQuarrowMessengerApp::Instance().SetUserPresentationMethod(0, false);
        tree.SetStatusImageList(stateImages());
        tree.SetOfficePhoneCalls(&phones);
    }
    void TearDown() override {
        tree.EndDrag();
        MessageDispatcher::instance().setTimerSource(nullptr);
        setClock(nullptr);
        CDBEmulator::Instance().Clear();
        CQuarrowMessengerApp::Instance().SetUserPresentationMethod(0, false);
    }

    void showTree() {
        tree.setGeometry(50, 50, 260, 300);
        tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    }
    // A window right of the tree that the tree takes for a drop target.
    void showDropTarget(QWidget& target) {
        target.setGeometry(400, 50, 100, 100);
        target.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
        tree.acceptedTarget = &target;
    }
    void advance(int ms) {
        timers.advance(ms);
        QCoreApplication::sendPostedEvents();
    }
    QWidget* viewport() { return tree.viewport(); }
    QPoint textCentre(TreeItem item) { return tree.GetItemTextRect(item).center(); }
    QPoint phoneCentre(TreeItem item) {
        return usertree::phoneSquareOf(tree.GetItemTextRect(item)).center();
    }
    void mouse(QEvent::Type type, const QPoint& global, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {}) {
        QMouseEvent event(type, QPointF(viewport()->mapFromGlobal(global)), QPointF(global), button,
                          buttons, modifiers);
        QApplication::sendEvent(viewport(), &event);
    }
    void click(const QPoint& at) {
        const QPoint global = viewport()->mapToGlobal(at);
        mouse(QEvent::MouseButtonPress, global, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, global, Qt::LeftButton, Qt::NoButton);
    }
    void hover(const QPoint& at) {
        mouse(QEvent::MouseMove, viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton);
    }
    // Presses on the item and moves far enough to start a drag.
    void startDrag(TreeItem item) {
        const QPoint global = viewport()->mapToGlobal(textCentre(item));
        mouse(QEvent::MouseButtonPress, global, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, global + QPoint(0, QApplication::startDragDistance() + 2),
              Qt::NoButton, Qt::LeftButton);
    }
    void dragTo(const QPoint& global, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseMove, global, Qt::NoButton, Qt::LeftButton, modifiers);
    }
    void key(QEvent::Type type, int code, Qt::KeyboardModifiers modifiers = {}) {
        QKeyEvent event(type, code, modifiers);
        QApplication::sendEvent(&tree, &event);
    }

    ManualClock clock{QDateTime(QDate(2026, 1, 1), QTime(9, 0)), 1000};
    ManualTimerSource timers{clock};
    RecordingPhoneCalls phones;
    TestTree tree;
};

// --- items without a view -------------------------------------------------

TEST_F(TreeFixture, UserItemsTakeTheLabelAndKeepTheDisplayName) {
    _tagTreeData hong = user("hong", 1, "1");
    hong.strNickName = "길동이";
    CQuarrowMessengerApp::Instance().SetUserPresentationMethod(1, false);
    const TreeItem item = tree.InsertItem("홍길동", 1, 1, &hong);
    EXPECT_EQ(tree.GetItemLabel(item), "홍길동 (길동이)");
    EXPECT_EQ(tree.GetItemText(item), "홍길동");
    EXPECT_EQ(hong.strDisplayName, "홍길동");

    ASSERT_TRUE(tree.SetItemText(item, "홍 길동"));
    EXPECT_EQ(tree.GetItemLabel(item), "홍 길동 (길동이)");
    EXPECT_EQ(hong.strDisplayName, "홍 길동");

    // A user image without data is a plain item.
    const TreeItem bare = tree.InsertItem("누구", 2, 2);
    EXPECT_TRUE(tree.IsUserItem(bare));
    EXPECT_EQ(tree.GetItemText(bare), "누구");
    EXPECT_EQ(tree.GetItemData(bare), nullptr);
}

TEST_F(TreeFixture, TheLoadingPlaceholderIsNeverAUserLabel) {
    _tagTreeData hong = user("hong", 1, "1");
    hong.strNickName = "길동이";
    CQuarrowMessengerApp::Instance().SetUserPresentationMethod(3, false);
    const TreeItem item = tree.InsertItem(usertree::kLoadingText, 1, 1, &hong);
    EXPECT_EQ(tree.GetItemLabel(item), usertree::kLoadingText);
    EXPECT_TRUE(hong.strDisplayName.isEmpty());
    ASSERT_TRUE(tree.SetItemText(item, usertree::kLoadingText));
    EXPECT_EQ(tree.GetItemText(item), usertree::kLoadingText);
}

TEST_F(TreeFixture, SecondIconSetAddsEightAndReadsBackFolded) {
    _tagTreeData second = user("two", 2, "1", 1);
    const TreeItem item = tree.InsertItem("둘", 2, 2, &second);
    EXPECT_EQ(tree.Model().image(item), 10);
    EXPECT_EQ(tree.Model().selectedImage(item), 10);
    int image = -1;
    int selected = -1;
    ASSERT_TRUE(tree.GetItemImage(item, image, selected));
    EXPECT_EQ(image, 2);
    EXPECT_EQ(selected, 2);
    EXPECT_TRUE(tree.IsUserItem(item));
    EXPECT_FALSE(tree.IsGroupItem(item));

    ASSERT_TRUE(tree.SetItemImage(item, 5, 5));
    EXPECT_EQ(tree.Model().image(item), 13);

    // Groups and first-set users store the images as given.
    _tagTreeData dept = group("d", "부서", "1");
    dept.nDetail = 1;
    const TreeItem deptItem = tree.InsertItem("부서", 6, 6, &dept);
    ASSERT_TRUE(tree.SetItemImage(deptItem, 7, 7));
    EXPECT_EQ(tree.Model().image(deptItem), 7);
    EXPECT_TRUE(tree.IsGroupItem(deptItem));
    EXPECT_FALSE(tree.GetItemImage(999, image, selected));
    EXPECT_FALSE(tree.IsUserItem(0));
}

TEST_F(TreeFixture, TheIconSetFollowsTheDirectorysDetailNumber) {
    // A record made before the directory learnt the detail number (or made
    // with 0, as users added live are) still shows the directory's icon set.
    CDBEmulator& directory = CDBEmulator::Instance();
    directory.AddOrganization("kim", "d", "", "1", "김철수", "1");
    ASSERT_TRUE(directory.SetUserState("kim", 1, "1"));
    _tagTreeData kim = user("kim", 1, "1", 0);
    const TreeItem item = tree.InsertItem("김철수", 1, 1, &kim);
    EXPECT_EQ(tree.Model().image(item), 9);
    EXPECT_EQ(tree.Model().selectedImage(item), 9);

    // A presence notice that changes the detail number changes the set.
    ASSERT_TRUE(directory.SetUserState("kim", 2, "0"));
    ASSERT_TRUE(tree.SetItemImage(item, 2, 2));
    EXPECT_EQ(tree.Model().image(item), 2);
    ASSERT_TRUE(directory.SetUserState("kim", 3, "1"));
    ASSERT_TRUE(tree.SetItemImage(item, 3, 3));
    EXPECT_EQ(tree.Model().image(item), 11);
    EXPECT_EQ(tree.GetItemImage(item), 3);
}

TEST_F(TreeFixture, RefreshUserLabelsRelabelsEveryUserBelowTheGroups) {
    _tagTreeData a = user("a", 1, "1");
    a.strNickName = "에이";
    _tagTreeData b = user("b", 1, "2");
    b.strNickName = "비";
    _tagTreeData dept = group("d", "부서", "1");
    const TreeItem top = tree.InsertItem("부서", 6, 6, &dept);
    const TreeItem first = tree.InsertItem("가", 1, 1, &a, top);
    const TreeItem sub = tree.InsertItem("하위", 6, 6, nullptr, top);
    const TreeItem second = tree.InsertItem("나", 1, 1, &b, sub);
    tree.InsertItem(usertree::kLoadingText, 14, 14, nullptr, sub);
    EXPECT_EQ(tree.GetItemLabel(first), "가");

    CQuarrowMessengerApp::Instance().SetUserPresentationMethod(2, false);
    tree.RefreshUserLabels(tree.GetRootItem());
    EXPECT_EQ(tree.GetItemLabel(first), "에이 (가)");
    EXPECT_EQ(tree.GetItemLabel(second), "비 (나)");
    EXPECT_EQ(tree.GetItemLabel(tree.GetNextSiblingItem(second)), usertree::kLoadingText);
}

TEST_F(TreeFixture, SortingByMethodAndOnlyWhenTheMethodChanges) {
    _tagTreeData dept = group("d", "영업부", "1");
    _tagTreeData topOther = group("t", "총무부", "0");
    _tagTreeData off = user("off", 0, "1");
    _tagTreeData on = user("on", 1, "5");
    _tagTreeData sub = group("s", "하위", "0");
    _tagTreeData own = group("m", "내부서", "9");
    const TreeItem top = tree.InsertItem("영업부", 6, 6, &dept);
    const TreeItem second = tree.InsertItem("총무부", 6, 6, &topOther);
    const TreeItem subItem = tree.InsertItem("하위", 6, 6, &sub, top);
    const TreeItem onItem = tree.InsertItem("온", 1, 1, &on, top);
    const TreeItem offItem = tree.InsertItem("오프", 0, 0, &off, top);
    const TreeItem ownItem = tree.InsertItem("내부서", 6, 6, &own, top);
    const auto order = [&] { return tree.Model().children(top); };
    const std::vector<TreeItem> unsorted{subItem, onItem, offItem, ownItem};

    tree.SetSortMethod(0);  // already the method: nothing happens
    EXPECT_EQ(order(), unsorted);

    tree.SortChildren(top);
    EXPECT_EQ(order(), (std::vector<TreeItem>{offItem, onItem, ownItem, subItem}));

    tree.SetSortMethod(1);
    EXPECT_EQ(tree.GetSortMethod(), 1);
    EXPECT_EQ(order(), (std::vector<TreeItem>{onItem, offItem, ownItem, subItem}));
    // The top level keeps its order.
    EXPECT_EQ(tree.Model().children(kTreeRoot), (std::vector<TreeItem>{top, second}));
}

TEST_F(TreeFixture, ExpansionHooksRunOnceWhateverOpensTheGroup) {
    _tagTreeData dept = group("d", "부서", "1");
    const TreeItem item = tree.InsertItem("부서", 6, 6, &dept);
    tree.InsertItem("사람", 1, 1, nullptr, item);

    ASSERT_TRUE(tree.Expand(item, CCustomTreeCtrl::TVE_EXPAND));
    EXPECT_EQ(tree.GetItemImage(item), 7);
    EXPECT_EQ(tree.expandedHooks, std::vector<TreeItem>{item});
    EXPECT_TRUE(tree.Expand(item, CCustomTreeCtrl::TVE_EXPAND));
    EXPECT_EQ(tree.expandedHooks.size(), 1u);

    ASSERT_TRUE(tree.Expand(item, CCustomTreeCtrl::TVE_TOGGLE));
    EXPECT_FALSE(tree.IsItemExpanded(item));
    EXPECT_EQ(tree.GetItemImage(item), 6);
    EXPECT_EQ(tree.collapsedHooks, std::vector<TreeItem>{item});

    // An item already showing the open picture opens without the hook.
    tree.SetItemImage(item, 7, 7);
    tree.Expand(item, CCustomTreeCtrl::TVE_EXPAND);
    EXPECT_EQ(tree.expandedHooks.size(), 1u);
}

TEST_F(TreeFixture, RecordsListTheItemsThatShowThem) {
    _tagTreeData record = user("u", 1, "1");
    const TreeItem a = tree.InsertItem("u", 1, 1, &record);
    const TreeItem b = tree.InsertItem("u", 1, 1, &record);
    CCustomTreeCtrl::AddRecordItem(record, a);
    CCustomTreeCtrl::AddRecordItem(record, b);
    CCustomTreeCtrl::AddRecordItem(record, a);
    EXPECT_EQ(CCustomTreeCtrl::RecordItems(record), (std::vector<TreeItem>{a, b}));
    CCustomTreeCtrl::RemoveRecordItem(record, a);
    EXPECT_EQ(CCustomTreeCtrl::RecordItems(record), std::vector<TreeItem>{b});
    const _tagTreeData copy = record;
    EXPECT_TRUE(CCustomTreeCtrl::RecordItems(copy).empty());
}

// --- the shown tree -------------------------------------------------------

TEST_F(TreeFixture, RowsAndTooltipAreSetUpAtCreation) {
    CMultiLineToolTipCtrl* tip = tree.GetToolTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->GetDelayTime(CMultiLineToolTipCtrl::kAutoPopDelay), 30000);
    EXPECT_EQ(tip->GetMargin(), QMargins(3, 3, 3, 3));
    EXPECT_EQ(tip->font().families().value(0), "굴림체");
    EXPECT_EQ(tip->font().pixelSize(), 12);
    _tagTreeData member = user("u", 1, "1");
    const TreeItem item = tree.InsertItem("사람", 1, 1, &member);
    showTree();
    EXPECT_EQ(tree.visualRect(tree.Model().indexOf(item)).height(), 18);
    EXPECT_TRUE(tree.viewport()->acceptDrops());
}

TEST_F(TreeFixture, ClickOnAGroupTogglesItAndCallsTheHooksOnce) {
    _tagTreeData dept = group("d", "부서", "1");
    _tagTreeData member = user("u", 1, "1");
    const TreeItem item = tree.InsertItem("부서", 6, 6, &dept);
    tree.InsertItem("사람", 1, 1, &member, item);
    showTree();

    click(textCentre(item));
    EXPECT_TRUE(tree.IsItemExpanded(item));
    EXPECT_TRUE(tree.isExpanded(tree.Model().indexOf(item))) << "the view mirrors the model";
    EXPECT_EQ(tree.GetItemImage(item), 7);
    EXPECT_EQ(tree.expandedHooks, std::vector<TreeItem>{item});
    EXPECT_EQ(tree.GetSelectedItem(), item);

    // The picture left of the label is part of the item too.
    click(QPoint(tree.GetItemTextRect(item).left() - 10, textCentre(item).y()));
    EXPECT_FALSE(tree.IsItemExpanded(item));
    EXPECT_EQ(tree.GetItemImage(item), 6);
    EXPECT_EQ(tree.collapsedHooks, std::vector<TreeItem>{item});
    EXPECT_EQ(tree.expandedHooks.size(), 1u);

    // The keyboard opens and closes through the same hooks.
    key(QEvent::KeyPress, Qt::Key_Right);
    EXPECT_TRUE(tree.IsItemExpanded(item));
    EXPECT_EQ(tree.expandedHooks.size(), 2u);
    key(QEvent::KeyPress, Qt::Key_Minus);
    EXPECT_FALSE(tree.IsItemExpanded(item));
    EXPECT_EQ(tree.collapsedHooks.size(), 2u);

    // A right click selects what it is on.
    click(textCentre(item));
    const TreeItem memberItem = tree.GetChildItem(item);
    const QPoint global = viewport()->mapToGlobal(textCentre(memberItem));
    mouse(QEvent::MouseButtonPress, global, Qt::RightButton, Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, global, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(tree.GetSelectedItem(), memberItem);
    EXPECT_TRUE(tree.IsItemExpanded(item));
}

TEST_F(TreeFixture, AnOpenGroupShowsRowsThatReplaceItsPlaceholderOpen) {
    _tagTreeData dept = group("d", "부서", "1");
    _tagTreeData member = user("u", 1, "1");
    const TreeItem item = tree.InsertItem("부서", 6, 6, &dept);
    const TreeItem placeholder = tree.InsertItem(usertree::kLoadingText, 14, 14, nullptr, item);
    showTree();
    ASSERT_TRUE(tree.Expand(item, CCustomTreeCtrl::TVE_EXPAND));
    tree.DeleteItem(placeholder);
    const TreeItem row = tree.InsertItem("사람", 1, 1, &member, item);
    EXPECT_TRUE(tree.IsItemExpanded(item));
    EXPECT_TRUE(tree.isExpanded(tree.Model().indexOf(item)));
    EXPECT_FALSE(tree.visualRect(tree.Model().indexOf(row)).isEmpty()) << "the new row shows";
}

TEST_F(TreeFixture, ClickOnThePhoneSquareCallsOrTransfers) {
    _tagTreeData available = user("free", 1, "1");
    available.nPhoneState = 1;
    _tagTreeData wrong = user("wrong", 1, "2");
    wrong.nPhoneState = 4;
    const TreeItem freeItem = tree.InsertItem("통화가능자", 1, 1, &available);
    const TreeItem wrongItem = tree.InsertItem("번호없음", 1, 1, &wrong);
    showTree();

    click(phoneCentre(freeItem));
    EXPECT_EQ(phones.calls, QStringList{"free"});
    phones.ownState = 3;
    click(phoneCentre(freeItem));
    EXPECT_EQ(phones.transfers, QStringList{"free"});
    EXPECT_EQ(phones.calls.size(), 1);

    click(phoneCentre(wrongItem));
    EXPECT_EQ(phones.calls.size(), 1) << "state 4 calls only with normal phones";
    EXPECT_EQ(tree.GetSelectedItem(), wrongItem);
    CDBEmulator::Instance().AddConfigurationInfo("SUPPORT_NORMAL_PHONE:Y");
    click(phoneCentre(wrongItem));
    EXPECT_EQ(phones.calls, (QStringList{"free", "wrong"}));

    // The label itself is no phone button.
    click(textCentre(freeItem));
    EXPECT_EQ(phones.calls.size(), 2);
    EXPECT_EQ(phones.transfers.size(), 1);
}

TEST_F(TreeFixture, ALongLabelScrollsIntoViewWithItsPhonePicture) {
    _tagTreeData longName = user("long", 1, "1");
    longName.nPhoneState = 1;
    _tagTreeData shortName = user("short", 1, "2");
    const TreeItem longItem =
        tree.InsertItem("아주 긴 이름을 가진 사람의 표시 이름입니다", 1, 1, &longName);
    const TreeItem shortItem = tree.InsertItem("짧음", 1, 1, &shortName);
    tree.setGeometry(50, 50, 120, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QCoreApplication::processEvents();

    QScrollBar* horizontal = tree.horizontalScrollBar();
    ASSERT_GT(horizontal->maximum(), 0) << "the long label is wider than the tree";
    horizontal->setValue(horizontal->maximum());
    const QPoint phone = phoneCentre(longItem);
    ASSERT_TRUE(viewport()->rect().contains(phone));
    EXPECT_EQ(tree.HitTest(phone), longItem);
    click(phone);
    EXPECT_EQ(phones.calls, QStringList{"long"});

    // Right of the short label, still on its row.
    horizontal->setValue(0);
    const QPoint right(viewport()->width() - 2, textCentre(shortItem).y());
    EXPECT_EQ(tree.HitTest(right), shortItem);
}

TEST_F(TreeFixture, TooltipDescribesTheUserAndThePhone) {
    _tagTreeData hong = user("hong", 1, "1");
    hong.strName = "홍길동";
    hong.nPhoneState = 4;
    _tagTreeData kim = user("kim", 1, "2");
    kim.strName = "김철수";
    kim.strNickName = "철수";
    kim.nPhoneState = 2;
    _tagTreeData dept = group("d", "부서", "3");
    CDBEmulator::Instance().AddOrganization("hong", "d", "", "2", "홍길동", "1");
    const TreeItem hongItem = tree.InsertItem("홍길동", 1, 1, &hong);
    const TreeItem kimItem = tree.InsertItem("김철수", 1, 1, &kim);
    const TreeItem deptItem = tree.InsertItem("부서", 6, 6, &dept);
    showTree();

    hover(textCentre(hongItem));
    EXPECT_EQ(tree.GetToolTipText(), "이  름: 홍길동\r\n(자리 비움)");
    EXPECT_EQ(tree.GetToolTipItem(), hongItem);
    EXPECT_EQ(tree.GetToolTip()->GetToolText(viewport()), tree.GetToolTipText());

    hover(phoneCentre(kimItem));
    EXPECT_EQ(tree.GetToolTipText(), "통화중");
    EXPECT_EQ(tree.GetToolTipItem(), 0u);
    hover(textCentre(kimItem));
    EXPECT_EQ(tree.GetToolTipText(), "이  름: 김철수\r\n대화명: 철수\r\n(오프라인)");

    hover(phoneCentre(hongItem));
    EXPECT_EQ(tree.GetToolTipText(), "") << "state 4 has no phone tooltip";
    EXPECT_EQ(tree.GetToolTip()->GetToolCount(), 1);

    hover(textCentre(deptItem));
    EXPECT_EQ(tree.GetToolTipText(), "");
    EXPECT_EQ(tree.GetToolTip()->GetToolCount(), 0);
}

TEST_F(TreeFixture, HoverDuringADragOpensTheGroupWithoutTheHook) {
    _tagTreeData dragged = user("u", 1, "1");
    _tagTreeData dept = group("d", "부서", "2");
    const TreeItem userItem = tree.InsertItem("사람", 1, 1, &dragged);
    const TreeItem deptItem = tree.InsertItem("부서", 6, 6, &dept);
    tree.InsertItem("하위 사람", 1, 1, nullptr, deptItem);
    showTree();

    startDrag(userItem);
    ASSERT_TRUE(tree.IsDragging());
    dragTo(viewport()->mapToGlobal(textCentre(deptItem)));
    EXPECT_EQ(tree.GetDropTargetItemNow(), deptItem);
    EXPECT_EQ(tree.GetDropHilightItem(), deptItem);
    advance(699);
    EXPECT_FALSE(tree.IsItemExpanded(deptItem));
    advance(1);
    EXPECT_TRUE(tree.IsItemExpanded(deptItem));
    EXPECT_EQ(tree.GetItemImage(deptItem), 7);
    EXPECT_TRUE(tree.expandedHooks.empty());

    // Leaving the items gives the selection back to the dragged item.
    dragTo(viewport()->mapToGlobal(QPoint(5, viewport()->height() - 5)));
    EXPECT_EQ(tree.GetDropTargetItemNow(), 0u);
    EXPECT_EQ(tree.GetSelectedItem(), userItem);
}

TEST_F(TreeFixture, TheHoverTimerAfterAnEndedDragOpensNothing) {
    _tagTreeData dragged = user("u", 1, "1");
    _tagTreeData dept = group("d", "부서", "2");
    const TreeItem userItem = tree.InsertItem("사람", 1, 1, &dragged);
    const TreeItem deptItem = tree.InsertItem("부서", 6, 6, &dept);
    tree.InsertItem("하위 사람", 1, 1, nullptr, deptItem);
    showTree();

    startDrag(userItem);
    dragTo(viewport()->mapToGlobal(textCentre(deptItem)));
    ASSERT_EQ(tree.GetDropTargetItemNow(), deptItem);
    key(QEvent::KeyPress, Qt::Key_Escape);
    advance(700);
    EXPECT_FALSE(tree.IsItemExpanded(deptItem));
    EXPECT_EQ(tree.GetItemImage(deptItem), 6);
    EXPECT_EQ(timers.activeCount(), 0u) << "the hover timer stops itself when it fires";
}

TEST_F(TreeFixture, EscapeEndsADragWithoutADrop) {
    QWidget target;
    ASSERT_NO_FATAL_FAILURE(showDropTarget(target));
    _tagTreeData dragged = user("u", 1, "1");
    const TreeItem userItem = tree.InsertItem("사람", 1, 1, &dragged);
    showTree();

    startDrag(userItem);
    ASSERT_TRUE(tree.IsDragging());
    const QPoint onTarget = target.mapToGlobal(QPoint(50, 50));
    dragTo(onTarget);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::DragMoveCursor);
    key(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_FALSE(tree.IsDragging());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    mouse(QEvent::MouseButtonRelease, onTarget, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(tree.drops.empty());
    EXPECT_EQ(timers.activeCount(), 0u) << "the scroll timer stops with the drag";
}

TEST_F(TreeFixture, ReleaseOverAnAcceptingWindowDropsWithCursorsOnTheWay) {
    QWidget target;
    ASSERT_NO_FATAL_FAILURE(showDropTarget(target));
    _tagTreeData dragged = user("u", 1, "1");
    const TreeItem userItem = tree.InsertItem("사람", 1, 1, &dragged);
    showTree();

    startDrag(userItem);
    ASSERT_TRUE(tree.IsDragging());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ForbiddenCursor)
        << "the tree itself refuses the drop";
    const QPoint onTarget = target.mapToGlobal(QPoint(50, 50));
    dragTo(onTarget, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::DragMoveCursor)
        << "without copy on Ctrl the move cursor stays";
    tree.SetCopyOnCtrlDrag(true);
    key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::DragCopyCursor);
    key(QEvent::KeyRelease, Qt::Key_Control);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::DragMoveCursor);

    mouse(QEvent::MouseButtonRelease, onTarget, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(tree.IsDragging());
    ASSERT_EQ(tree.drops.size(), 1u);
    EXPECT_EQ(tree.drops[0].target, &target);
    EXPECT_EQ(tree.drops[0].dragItem, userItem);
    EXPECT_EQ(tree.drops[0].dropItem, 0u);
    EXPECT_EQ(tree.GetSelectedItem(), userItem);
}

// A drop on the tree's own items: the tree decides with the drag's items in
// hand and the Ctrl key as the release found it.
TEST_F(TreeFixture, ADropInsideTheTreeIsDecidedWithTheItemsOfTheDrag) {
    _tagTreeData dragged = user("u", 1, "1");
    _tagTreeData dept = group("d", "부서", "1");
    const TreeItem userItem = tree.InsertItem("사람", 1, 1, &dragged);
    const TreeItem deptItem = tree.InsertItem("부서", 6, 6, &dept);
    showTree();
    tree.acceptedTarget = &tree;

    for (const bool control : {false, true}) {
        SCOPED_TRACE(control ? "Ctrl held at the release" : "no Ctrl");
        tree.drops.clear();
        startDrag(userItem);
        ASSERT_TRUE(tree.IsDragging());
        const QPoint onDept = viewport()->mapToGlobal(textCentre(deptItem));
        dragTo(onDept);
        mouse(QEvent::MouseButtonRelease, onDept, Qt::LeftButton, Qt::NoButton,
              control ? Qt::ControlModifier : Qt::NoModifier);
        ASSERT_EQ(tree.drops.size(), 1u);
        EXPECT_EQ(tree.drops[0].target, viewport());
        EXPECT_EQ(tree.drops[0].dropItem, deptItem);
        EXPECT_EQ(tree.drops[0].dragItemNow, userItem);
        EXPECT_EQ(tree.drops[0].dropItemNow, deptItem);
        EXPECT_EQ(tree.drops[0].controlDown, control);
        EXPECT_EQ(tree.GetDragItem(), 0u) << "the drag's items are gone after the drop";
        EXPECT_EQ(tree.GetDropTargetItemNow(), 0u);
    }
}

// A window of this program that takes dropped users, as a chat view or a
// recipient list does.
class UserListWindow : public QWidget, public MessageTarget {
public:
    UserListWindow() { list.setGeometry(10, 10, 80, 80); }
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        if (message != UM_ADD_USERS)
            return 0;
        if (const DroppedUsers* users = droppedUsersOf(wParam, lParam))
            ids += droppedUserIds(*users);
        return 1;
    }
    QWidget list{this};
    WindowAdapter adapter{*this, *this, QStringLiteral("UserList")};
    QStringList ids;
};

TEST_F(TreeFixture, DroppedUsersReachTheWindowThatHoldsTheDropPoint) {
    UserListWindow window;
    ASSERT_NO_FATAL_FAILURE(showDropTarget(window));
    tree.handUsersOver = true;
    _tagTreeData dragged = user("hong", 1, "1");
    const TreeItem userItem = tree.InsertItem("홍길동", 1, 1, &dragged);
    showTree();

    startDrag(userItem);
    const QPoint onList = window.list.mapToGlobal(QPoint(40, 40));
    dragTo(onList);
    mouse(QEvent::MouseButtonRelease, onList, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(tree.drops.size(), 1u);
    EXPECT_EQ(tree.drops[0].target, &window.list);
    EXPECT_EQ(tree.handOverResult, 1);
    EXPECT_EQ(window.ids, QStringList{"hong"});

    QWidget loose;
    EXPECT_EQ(CCustomTreeCtrl::SendDroppedUsers(&loose, DroppedUsers{dragged}), 0)
        << "a window without a handle takes nothing";
}

TEST_F(TreeFixture, DragDisabledTreeSelectsAndStartsNoDrag) {
    _tagTreeData first = user("a", 1, "1");
    _tagTreeData second = user("b", 1, "2");
    tree.InsertItem("가", 1, 1, &first);
    const TreeItem item = tree.InsertItem("나", 1, 1, &second);
    tree.SetDragDisabled(true);
    showTree();

    startDrag(item);
    EXPECT_FALSE(tree.IsDragging());
    EXPECT_EQ(tree.GetSelectedItem(), item);
    EXPECT_FALSE(tree.BeginDrag(item));
}

TEST_F(TreeFixture, DraggingNearTheBottomEdgeScrollsEveryFiftyMilliseconds) {
    std::vector<std::unique_ptr<_tagTreeData>> records;
    for (int i = 0; i < 60; ++i) {
        records.push_back(std::make_unique<_tagTreeData>(user(QString::number(i), 1, "1")));
        tree.InsertItem(QStringLiteral("사람 %1").arg(i), 1, 1, records.back().get());
    }
    showTree();
    ASSERT_GT(tree.verticalScrollBar()->maximum(), 2);
    startDrag(tree.GetRootItem());
    ASSERT_TRUE(tree.IsDragging());
    dragTo(viewport()->mapToGlobal(QPoint(20, viewport()->height() - 3)));
    const int before = tree.verticalScrollBar()->value();
    advance(50);
    EXPECT_EQ(tree.verticalScrollBar()->value(), before + 1);
    advance(100);
    EXPECT_EQ(tree.verticalScrollBar()->value(), before + 3);
    dragTo(viewport()->mapToGlobal(QPoint(20, viewport()->height() / 2)));
    advance(50);
    EXPECT_EQ(tree.verticalScrollBar()->value(), before + 3);
}

// --- files from the desktop -----------------------------------------------

class FileDropFixture : public TreeFixture {
protected:
    void SetUp() override {
        TreeFixture::SetUp();
        ASSERT_TRUE(files.isValid());
        userItem = tree.InsertItem("사람", 1, 1, &record);
        showTree();
    }
    QString make(const QString& relative) {
        const QString path = files.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        return path;
    }
    bool drop(const QStringList& paths, const QPoint& at) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, {});
        QApplication::sendEvent(viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, {});
        QApplication::sendEvent(viewport(), &move);
        QDropEvent dropEvent(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, {});
        QApplication::sendEvent(viewport(), &dropEvent);
        return dropEvent.isAccepted();
    }

    QTemporaryDir files;
    _tagTreeData record = user("u", 1, "1");
    TreeItem userItem = 0;
};

TEST_F(FileDropFixture, FoldersHandOverEveryFileBelowThem) {
    const QString single = make("single.txt");
    const QString a = make("folder/a.txt");
    const QString b = make("folder/sub/b.txt");
    const QString c = make("folder/z.txt");
    QDir().mkpath(files.filePath("folder/empty"));
    const QString missing = files.filePath("gone.txt");

    EXPECT_TRUE(drop({single, files.filePath("folder"), missing}, textCentre(userItem)));
    ASSERT_EQ(tree.droppedFiles.size(), 1u);
    EXPECT_EQ(tree.droppedFiles[0], (QStringList{single, a, b, c, missing}));
    EXPECT_EQ(tree.GetSelectedItem(), userItem);
    EXPECT_EQ(tree.GetDropHilightItem(), 0u);
}

TEST_F(FileDropFixture, EmptyFoldersAndDropsBesideTheItemsCallNothing) {
    QDir().mkpath(files.filePath("empty/inner"));
    EXPECT_TRUE(drop({files.filePath("empty")}, textCentre(userItem)));
    EXPECT_TRUE(tree.droppedFiles.empty());

    const QString file = make("file.txt");
    EXPECT_FALSE(drop({file}, QPoint(5, viewport()->height() - 5)));
    EXPECT_TRUE(tree.droppedFiles.empty());
}

// --- painting and skin ----------------------------------------------------

class SkinFixture : public TreeFixture {
protected:
    void SetUp() override {
        TreeFixture::SetUp();
        ASSERT_TRUE(program.isValid());
        Folders::setProgramFolderOverride(program.path());
        skinName = QStringLiteral("tree-test");
        folder = CUtil::GetModuleFolder() + "Skins/" + skinName + "/";
        ASSERT_EQ(folder, program.filePath("Skins/tree-test/"));
        ASSERT_TRUE(QDir().mkpath(folder));
        QImage phone(16, 16, QImage::Format_RGB32);
        phone.fill(QColor(10, 200, 30));
        ASSERT_TRUE(phone.save(folder + "free.png"));
    }
    void TearDown() override {
        Folders::setProgramFolderOverride(QString());
        TreeFixture::TearDown();
    }
    std::unique_ptr<CSkinManager> manager(const QByteArray& xml) {
        return std::make_unique<CSkinManager>(CSkinManager::LoadDocument(xml), folder);
    }

    QTemporaryDir program;
    QString skinName;
    QString folder;
};

TEST_F(SkinFixture, ReadsColoursAndPicturesAndDrawsThePhone) {
    const auto skin = manager(R"(<skin><tab_page name="my_list_tree">
        <property name="group_text_color" value="1,2,3"/>
        <property name="user_select_text_bk_color" value="10,20,30"/>
        <property name="etc_unselect_text_bk_color" value="7,8,9"/>
        <property name="phone_status_possibility_image" value="free.png"/>
        <property name="phone_status_busy_image" value="missing.png"/>
        </tab_page></skin>)");
    QString error = "untouched";
    ASSERT_TRUE(tree.InitializeSkin(skinName, error, skin.get(), false)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(tree.IsSkinApplied());
    EXPECT_EQ(tree.skinInitialUpdates, 1);
    EXPECT_EQ(tree.GetImageList().size(), 14u);
    EXPECT_EQ(tree.GetColors().groupText, SkinRgb(1, 2, 3));
    EXPECT_EQ(tree.GetColors().userSelectedBack, SkinRgb(10, 20, 30));
    EXPECT_EQ(tree.GetColors().otherBack, SkinRgb(7, 8, 9));
    EXPECT_EQ(tree.GetColors().userText, 0x000000u);
    EXPECT_NE(tree.PhonePicture(1), nullptr);
    EXPECT_EQ(tree.PhonePicture(2), nullptr);
    EXPECT_EQ(tree.PhonePicture(4), nullptr);
    EXPECT_EQ(tree.PhonePicture(0), nullptr);

    ASSERT_TRUE(tree.InitializeSkin(skinName, error, skin.get(), false));
    EXPECT_EQ(tree.skinInitialUpdates, 1) << "the initial update runs once";

    _tagTreeData free = user("free", 1, "1");
    free.nPhoneState = 1;
    const TreeItem item = tree.InsertItem("통화가능자", 1, 1, &free);
    showTree();
    const QPoint phone = phoneCentre(item);
    EXPECT_NE(tree.viewport()->grab().toImage().pixelColor(phone), QColor(10, 200, 30))
        << "no phone pictures without USE_UC";
    CDBEmulator::Instance().AddConfigurationInfo("USE_UC:Y");
    EXPECT_EQ(tree.viewport()->grab().toImage().pixelColor(phone), QColor(10, 200, 30));
}

TEST_F(SkinFixture, ACheckOnlyAppliesNothingAndAMissingNodeFails) {
    const auto skin = manager(R"(<skin><tab_page name="my_list_tree">
        <property name="group_text_color" value="1,2,3"/></tab_page></skin>)");
    QString error;
    ASSERT_TRUE(tree.InitializeSkin(skinName, error, skin.get(), true));
    EXPECT_FALSE(tree.IsSkinApplied());
    EXPECT_EQ(tree.skinInitialUpdates, 0);

    const auto other = manager(R"(<skin><tab_page name="group_list_tree"/></skin>)");
    EXPECT_FALSE(tree.InitializeSkin(skinName, error, other.get(), false));
    EXPECT_EQ(error, "스킨 파일을 읽을 수 없습니다(분석 오류[CCustomTreeCtrl]).");
    EXPECT_FALSE(tree.IsSkinApplied());
    EXPECT_EQ(tree.skinInitialUpdates, 0);
}

TEST_F(SkinFixture, PaintsStatePicturesLabelsAndSelection) {
    const auto skin = manager(R"(<skin><tab_page name="my_list_tree"/></skin>)");
    QString error;
    ASSERT_TRUE(tree.InitializeSkin(skinName, error, skin.get(), false));
    _tagTreeData dept = group("d", "부서", "1");
    _tagTreeData member = user("u", 3, "1", 1);
    const TreeItem deptItem = tree.InsertItem("부서", 6, 6, &dept);
    const TreeItem userItem = tree.InsertItem("사람", 3, 3, &member);
    showTree();
    tree.SelectItem(userItem);
    const QImage picture = tree.viewport()->grab().toImage();
    ASSERT_FALSE(picture.isNull());

    const auto pictureAt = [&](TreeItem item) {
        const QRect row = tree.visualRect(tree.Model().indexOf(item));
        return picture.pixelColor(row.x() + 2 + 8, row.y() + row.height() / 2);
    };
    EXPECT_EQ(pictureAt(deptItem), stateColour(6));
    EXPECT_EQ(pictureAt(userItem), stateColour(11)) << "second icon set for detail number 1";

    const QRect deptText = tree.GetItemTextRect(deptItem);
    EXPECT_EQ(picture.pixelColor(deptText.right() - 1, deptText.top() + 1), QColor(Qt::white));
    const QRect userText = tree.GetItemTextRect(userItem);
    EXPECT_EQ(picture.pixelColor(userText.right() - 1, userText.top() + 1), QColor(182, 185, 191))
        << "selected user background";
    bool groupTextPainted = false;
    for (int x = deptText.left(); x <= deptText.right(); ++x)
        for (int y = deptText.top(); y <= deptText.bottom(); ++y)
            groupTextPainted |= picture.pixelColor(x, y) == QColor(4, 69, 135);
    EXPECT_TRUE(groupTextPainted);
}

}  // namespace
