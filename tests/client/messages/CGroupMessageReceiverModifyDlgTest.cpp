// The receiver picker over the organisation tree of a small directory: the
// tree set up for picking, the lists it opens with, the add buttons as the
// tree's selection changes, F3 and F4, the boxes for receivers already
// listed, and removing selected rows or every row of one list.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "client/contacts/CGroupListTreeCtrl.h"
#include "client/messages/CGroupMessageReceiverModifyDlg.h"
#include "core/ClientMessages.h"
#include "platform/MessageDispatcher.h"
#include "tests/client/messages/GroupMessageTestSupport.h"

namespace {

using gmsgtest::u;
constexpr std::uint8_t kUser = _tagGroupMessageReceiver::kUser;
constexpr std::uint8_t kDepartment = _tagGroupMessageReceiver::kDepartment;

class CGroupMessageReceiverModifyDlgTest : public gmsgtest::GroupMessageWindowTest {
protected:
    void SetUp() override {
        gmsgtest::GroupMessageWindowTest::SetUp();
        CDBEmulator::Instance().AddOrganization("topuser", "0", "", "1", u("대표#사장"));
    }

    CGroupMessageReceiverModifyDlg& open() {
        dialog = std::make_unique<CGroupMessageReceiverModifyDlg>(receivers, nullptr);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }

    // Opens a department of the tree and lets its rows arrive.
    void load(const char* departmentId) {
        CGroupListTreeCtrl& tree = dialog->Tree();
        const QString id = QString::fromLatin1(departmentId);
        const TreeItem item = tree.FindItem(id);
        ASSERT_NE(item, 0u) << departmentId;
        tree.Expand(item, CCustomTreeCtrl::TVE_EXPAND);
        platform::sendMessage(tree.handle(), UM_REBUILD_GROUP_LIST,
                              CGroupListTreeCtrl::kRowsArrived,
                              reinterpret_cast<std::intptr_t>(&id));
    }

    void select(const char* id) {
        CGroupListTreeCtrl& tree = dialog->Tree();
        ASSERT_TRUE(tree.SelectItem(tree.FindItem(QString::fromLatin1(id)))) << id;
    }

    void key(Qt::Key which) { QTest::keyRelease(&dialog->Tree(), which); }

    static QStringList rows(const QTreeWidget& list) {
        QStringList out;
        for (int row = 0; row < list.topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = list.topLevelItem(row);
            out.append(item->text(0) + u'|' + item->text(1) + u'|' + item->text(2));
        }
        return out;
    }

    static void selectRows(QTreeWidget& list, std::initializer_list<int> indexes) {
        for (int index : indexes)
            list.topLevelItem(index)->setSelected(true);
    }

    GroupMessageReceiverList receivers;
    std::unique_ptr<CGroupMessageReceiverModifyDlg> dialog;
};

TEST_F(CGroupMessageReceiverModifyDlgTest, OpensWithTheReceiversInTheirOrder) {
    AddGroupMessageReceiver(receivers, QStringLiteral("leesy"), QStringLiteral("d2"), 1);
    AddGroupMessageReceiver(receivers, QStringLiteral("topuser"), QStringLiteral("d3"), 0);
    AddGroupMessageReceiver(receivers, QStringLiteral("seojh"), QString(), 0);
    CGroupMessageReceiverModifyDlg& picker = open();
    EXPECT_EQ(picker.windowTitle(), u("동보 메시지 수신처 선택"));
    EXPECT_EQ(rows(picker.DepartmentList()),
              (QStringList{u("d2|서버팀|모든 하위 부서"), u("d3|경영지원팀|현재 부서")}));
    // A user at the top has no department name.
    EXPECT_EQ(rows(picker.UserList()), (QStringList{u("leesy|이수영|개발팀"), u("topuser|대표|"),
                                                    u("seojh|서지호|서버팀")}));
    EXPECT_TRUE(picker.DepartmentList().isColumnHidden(0));
    EXPECT_FALSE(picker.AddWithSubDepartmentsButton().isEnabled());
    EXPECT_FALSE(picker.AddSelectedButton().isEnabled());
    EXPECT_FALSE(picker.RemoveDepartmentsButton().isEnabled());
    EXPECT_FALSE(picker.RemoveUsersButton().isEnabled());
}

// Picking only: no drag out, no menu, no double-click action, and the
// departments it opens are answered to this tree; its top level is built.
TEST_F(CGroupMessageReceiverModifyDlgTest, TheTreeIsSetUpForPicking) {
    CGroupMessageReceiverModifyDlg& picker = open();
    CGroupListTreeCtrl& tree = picker.Tree();
    EXPECT_TRUE(tree.AreMenusOff());
    EXPECT_TRUE(tree.IsDoubleClickOff());
    EXPECT_TRUE(tree.AnswersToThisWindow());
    EXPECT_NE(tree.FindItem(QStringLiteral("d1")), 0u);
    EXPECT_NE(tree.FindItem(QStringLiteral("d3")), 0u);
    EXPECT_NE(tree.FindItem(QStringLiteral("hanmk")), 0u);
    load("d1");
    const TreeItem user = tree.FindItem(QStringLiteral("leesy"));
    ASSERT_NE(user, 0u);
    EXPECT_FALSE(tree.BeginDrag(user));
    EXPECT_FALSE(tree.IsDragging());
}

TEST_F(CGroupMessageReceiverModifyDlgTest, TheAddButtonsFollowTheTreeSelection) {
    CGroupMessageReceiverModifyDlg& picker = open();
    load("d1");
    select("d1");
    EXPECT_TRUE(picker.AddWithSubDepartmentsButton().isEnabled());
    EXPECT_FALSE(picker.AddWithSubDepartmentsButton().isHidden());
    EXPECT_TRUE(picker.AddSelectedButton().isEnabled());
    EXPECT_EQ(picker.AddSelectedButton().text(), u("선택 부서 추가(F4)"));
    select("leesy");
    EXPECT_TRUE(picker.AddWithSubDepartmentsButton().isHidden());
    EXPECT_EQ(picker.AddSelectedButton().text(), u("선택 사용자 추가(F4)"));
    picker.Tree().SelectItem(0);
    EXPECT_FALSE(picker.AddWithSubDepartmentsButton().isEnabled());
    EXPECT_FALSE(picker.AddSelectedButton().isEnabled());
}

// F3 adds a department with its sub-departments and ignores a user; F4
// adds the user, or the department alone. Each lands in its list and in
// the receiver list at once.
TEST_F(CGroupMessageReceiverModifyDlgTest, F3AndF4AddToTheListsAndTheReceivers) {
    CGroupMessageReceiverModifyDlg& picker = open();
    load("d1");
    select("leesy");
    key(Qt::Key_F3);
    EXPECT_TRUE(receivers.IsEmpty());
    key(Qt::Key_F4);
    select("d3");
    key(Qt::Key_F4);
    select("d1");
    QTest::mouseClick(&picker.AddWithSubDepartmentsButton(), Qt::LeftButton);
    EXPECT_EQ(receivers.ReceiverText(), u("이수영;-경영지원팀;*개발팀;"));
    EXPECT_EQ(rows(picker.UserList()), QStringList{u("leesy|이수영|개발팀")});
    EXPECT_EQ(rows(picker.DepartmentList()),
              (QStringList{u("d3|경영지원팀|현재 부서"), u("d1|개발팀|모든 하위 부서")}));
    EXPECT_TRUE(prompts.requests().isEmpty());
}

// A receiver already listed is told about and stays as it was: a
// department listed with its sub-departments is not narrowed, nor one
// listed alone widened.
TEST_F(CGroupMessageReceiverModifyDlgTest, AReceiverListedAlreadyIsToldAbout) {
    CGroupMessageReceiverModifyDlg& picker = open();
    load("d1");
    struct Case {
        const char* id;
        Qt::Key first;
        Qt::Key second;
        const char* box;
        const char* text;
    };
    const Case cases[] = {
        {"d1", Qt::Key_F3, Qt::Key_F4, "개발팀 부서는 수신자 리스트에 이미 추가되어 있습니다.",
         "*개발팀;"},
        {"d1", Qt::Key_F4, Qt::Key_F3, "개발팀 부서는 수신자 리스트에 이미 추가되어 있습니다.",
         "-개발팀;"},
        {"jungdh", Qt::Key_F4, Qt::Key_F4, "정다희 님은 수신자 리스트에 이미 추가되어 있습니다.",
         "정다희;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        receivers.Clear();
        picker.OnRemoveAllDepartments();
        picker.OnRemoveAllUsers();
        const qsizetype before = prompts.requests().size();
        select(c.id);
        key(c.first);
        key(c.second);
        ASSERT_EQ(prompts.requests().size(), before + 1);
        EXPECT_EQ(prompts.lastRequest().text, u(c.box));
        EXPECT_EQ(prompts.lastRequest().caption, notetest::kAppName);
        EXPECT_EQ(prompts.lastRequest().icon, platform::PromptIcon::Information);
        EXPECT_EQ(receivers.ReceiverText(), u(c.text));
        EXPECT_EQ(
            picker.DepartmentList().topLevelItemCount() + picker.UserList().topLevelItemCount(), 1);
    }
}

// Several selected rows leave the list and the receivers whatever their
// order; "제거" greys again once nothing is selected.
TEST_F(CGroupMessageReceiverModifyDlgTest, RemovingSelectedRows) {
    for (const char* user : {"leesy", "jungdh", "parkjs", "choiyh"})
        AddGroupMessageReceiver(receivers, QString::fromLatin1(user), QString(), 0);
    AddGroupMessageReceiver(receivers, QString(), QStringLiteral("d2"), 1);
    CGroupMessageReceiverModifyDlg& picker = open();
    QTreeWidget& users = picker.UserList();
    selectRows(users, {3, 1});
    EXPECT_TRUE(picker.RemoveUsersButton().isEnabled());
    QTest::mouseClick(&picker.RemoveUsersButton(), Qt::LeftButton);
    EXPECT_EQ(rows(users), (QStringList{u("leesy|이수영|개발팀"), u("parkjs|박지성|개발팀")}));
    EXPECT_EQ(receivers.ReceiverText(), u("이수영;박지성;*서버팀;"));
    EXPECT_FALSE(picker.RemoveUsersButton().isEnabled());

    selectRows(picker.DepartmentList(), {0});
    picker.OnRemoveDepartments();
    EXPECT_EQ(picker.DepartmentList().topLevelItemCount(), 0);
    EXPECT_EQ(receivers.ReceiverText(), u("이수영;박지성;"));
}

TEST_F(CGroupMessageReceiverModifyDlgTest, RemovingEveryRowOfOneListLeavesTheOther) {
    AddGroupMessageReceiver(receivers, QStringLiteral("leesy"), QStringLiteral("d1"), 1);
    AddGroupMessageReceiver(receivers, QStringLiteral("hanmk"), QStringLiteral("d3"), 0);
    CGroupMessageReceiverModifyDlg& picker = open();
    QTest::mouseClick(&picker.RemoveAllDepartmentsButton(), Qt::LeftButton);
    EXPECT_EQ(receivers.ReceiverText(), u("이수영;한민규;"));
    EXPECT_EQ(picker.DepartmentList().topLevelItemCount(), 0);
    EXPECT_EQ(picker.UserList().topLevelItemCount(), 2);
    AddGroupMessageReceiver(receivers, QString(), QStringLiteral("d2"), 0);
    QTest::mouseClick(&picker.RemoveAllUsersButton(), Qt::LeftButton);
    EXPECT_EQ(receivers.ReceiverText(), u("-서버팀;"));
    EXPECT_EQ(picker.UserList().topLevelItemCount(), 0);
}

TEST_F(CGroupMessageReceiverModifyDlgTest, EscAndTheCloseButtonEndTheDialogKeepingTheChanges) {
    CGroupMessageReceiverModifyDlg& picker = open();
    select("d3");
    key(Qt::Key_F3);
    QTest::mouseClick(&picker.CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(receivers.ReceiverText(), u("*경영지원팀;"));
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
    QTest::keyClick(&picker, Qt::Key_Escape);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(receivers.Count(), 1);
}

}  // namespace
