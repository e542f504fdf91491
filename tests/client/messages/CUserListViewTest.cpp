// The recipient list: its rows and their values, the columns and the
// title the trees find it by, deleting the selection from the bottom, the
// context menu and keys, the users dropped on it (forwarded one by one,
// ignored while its owner sends), and the state bars it draws: fill width
// and the text white over the bar, black beside it, read from a grabbed
// picture.
#include <vector>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "client/contacts/CCustomTreeCtrl.h"
#include "client/messages/CUserListView.h"
#include "client/messages/RecipientListOwner.h"
#include "client/messages/RecipientProgressDelegate.h"
#include "core/DroppedUsers.h"
#include "platform/MessageDispatcher.h"
#include "tests/client/messages/MessagesTestSupport.h"

namespace {

using notetest::u;

// An owner that records what the list asks of it and the users it hands on.
class RecordingOwner : public RecipientListOwner, public platform::MessageTarget {
public:
    RecordingOwner()
        : registration(platform::MessageDispatcher::instance().registerTarget(*this)) {}
    bool IsSending() const override { return sending; }
    void ShowUserPicker() override { ++pickerShown; }
    void UpdateRecipientCount() override { ++countUpdates; }
    platform::WindowHandle DropTargetWindow() const override { return registration.handle(); }
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        if (message == UM_ADD_USERS) {
            const DroppedUsers* users = droppedUsersOf(wParam, lParam);
            received.push_back(users ? droppedUserIds(*users) : QStringList{});
        }
        return 0;
    }

    bool sending = false;
    int pickerShown = 0;
    int countUpdates = 0;
    std::vector<QStringList> received;
    platform::WindowRegistration registration;
};

_tagTreeData entryOf(const char* id) {
    _tagTreeData entry;
    entry.strID = QString::fromLatin1(id);
    return entry;
}

class CUserListViewTest : public notetest::NoteWindowTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(NoteWindowTest::SetUp());
        list.InitColumns();
        list.SetOwner(&owner);
        list.resize(560, 200);
    }

    void addFive() {
        for (const char* id : {"u0", "u1", "u2", "u3", "u4"})
            list.AddRecipient(QString::fromLatin1(id), u("사용자#사원"), QStringLiteral("d1"));
    }

    void selectRows(std::initializer_list<int> rows) {
        list.clearSelection();
        for (int row : rows)
            list.selectionModel()->select(list.model()->index(row, 1),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    RecordingOwner owner;
    CUserListView list;
};

TEST_F(CUserListViewTest, ColumnsAndTitleAsTheTreesLookForThem) {
    EXPECT_EQ(list.windowTitle(), QStringLiteral("UserList"));
    EXPECT_TRUE(CCustomTreeCtrl::IsUserListWindow(list.viewport()));
    EXPECT_EQ(CCustomTreeCtrl::WindowHandleOf(list.viewport()), list.handle());
    EXPECT_TRUE(list.isColumnHidden(0));
    const int widths[] = {150, 150, 230};
    const char* headers[] = {"이름", "부서", "전송 상태"};
    for (int column = 1; column <= 3; ++column) {
        EXPECT_EQ(list.columnWidth(column), widths[column - 1]);
        EXPECT_EQ(list.model()->headerData(column, Qt::Horizontal).toString(),
                  u(headers[column - 1]));
    }
    EXPECT_FALSE(list.horizontalHeader()->isEnabled());
    EXPECT_FALSE(list.isSortingEnabled());
}

TEST_F(CUserListViewTest, ARowCarriesNameDepartmentValueAndWaitingState) {
    struct Case {
        const char* department;
        const char* shown;
    } cases[] = {{"d1", "개발팀"}, {"", ""}, {"0", ""}, {"ZERO", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.department);
        const int row = list.AddRecipient(QStringLiteral("leesy"), u("이수영#과장"),
                                          QString::fromLatin1(c.department));
        EXPECT_EQ(list.GetRowUserId(row), QStringLiteral("leesy"));
        EXPECT_EQ(list.model()->index(row, 2).data().toString(), u(c.shown));
        EXPECT_FALSE(list.GetRowDisplayName(row).isEmpty());
        EXPECT_EQ(list.GetRowValue(row), -1);
        EXPECT_EQ(list.GetRowProgress(row)->GetText(), u("전송 대기중입니다."));
        EXPECT_EQ(list.GetRowProgress(row)->GetPercent(), 0);
    }
    list.SetRowValue(1, 0x10000001);
    list.SetRowProgress(1, 40, true);
    EXPECT_EQ(list.GetRowValue(1), 0x10000001);
    EXPECT_EQ(list.GetRowProgress(1)->GetText(), QStringLiteral("40 %"));
    list.SetRowStateText(1, u("상대방과 연결중입니다."));
    EXPECT_EQ(list.GetRowProgress(1)->GetText(), u("상대방과 연결중입니다."));
    EXPECT_EQ(list.GetRowProgress(1)->GetPercent(), 40);
    EXPECT_TRUE(list.ContainsUser(QStringLiteral("leesy")));
    EXPECT_FALSE(list.ContainsUser(QStringLiteral("lees")));
    EXPECT_EQ(list.GetRowProgress(99), nullptr);
}

TEST_F(CUserListViewTest, AddRecipientsSkipsOwnAndUnknownIdsButNotDuplicates) {
    list.AddRecipients({"leesy", notetest::kOwnId, "nobody", "leesy", "hanmk"});
    ASSERT_EQ(list.GetRowCount(), 3);
    EXPECT_EQ(list.GetRowUserId(0), QStringLiteral("leesy"));
    EXPECT_EQ(list.GetRowUserId(1), QStringLiteral("leesy"));
    EXPECT_EQ(list.GetRowUserId(2), QStringLiteral("hanmk"));
}

TEST_F(CUserListViewTest, DeletesTheSelectionFromTheHighestRowDown) {
    addFive();
    selectRows({1, 3});
    QSignalSpy removed(list.model(), &QAbstractItemModel::rowsAboutToBeRemoved);
    list.DeleteSelectedRows();
    ASSERT_EQ(removed.size(), 2);
    EXPECT_EQ(removed[0][1].toInt(), 3);
    EXPECT_EQ(removed[1][1].toInt(), 1);
    ASSERT_EQ(list.GetRowCount(), 3);
    EXPECT_EQ(list.GetRowUserId(0), QStringLiteral("u0"));
    EXPECT_EQ(list.GetRowUserId(1), QStringLiteral("u2"));
    EXPECT_EQ(list.GetRowUserId(2), QStringLiteral("u4"));
    EXPECT_EQ(owner.countUpdates, 1);
}

TEST_F(CUserListViewTest, RefusesItsCommandsWhileTheOwnerSends) {
    addFive();
    owner.sending = true;
    selectRows({0});
    list.DeleteSelectedRows();
    list.OnAddUserCommand();
    QTest::keyClick(&list, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(list.GetRowCount(), 5);
    EXPECT_EQ(owner.pickerShown, 0);
    EXPECT_EQ(owner.countUpdates, 0);
    owner.sending = false;
    QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(owner.pickerShown, 1);
    QTest::keyClick(&list, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(list.GetRowCount(), 4);
}

TEST_F(CUserListViewTest, ContextMenuGreysDeleteWithoutSelection) {
    addFive();
    list.clearSelection();
    std::unique_ptr<QMenu> menu = list.CreateContextMenu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), u("사용자 추가(&A)\tCtrl + A"));
    EXPECT_TRUE(menu->actions()[0]->isEnabled());
    EXPECT_EQ(menu->actions()[1]->text(), u("사용자 삭제(&D)\tCtrl + D"));
    EXPECT_FALSE(menu->actions()[1]->isEnabled());
    selectRows({2});
    menu = list.CreateContextMenu();
    EXPECT_TRUE(menu->actions()[1]->isEnabled());
    // Its commands as the menu gives them.
    platform::sendMessage(list.handle(), platform::WM_COMMAND, CUserListView::kDeleteUserCommand,
                          0);
    EXPECT_EQ(list.GetRowCount(), 4);
}

// While the owner sends, a right-click opens no menu at all.
TEST_F(CUserListViewTest, NoContextMenuWhileTheOwnerSends) {
    addFive();
    owner.sending = true;
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(40, 40),
                            list.mapToGlobal(QPoint(40, 40)));
    QApplication::sendEvent(list.viewport(), &click);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(click.isAccepted());
}

// A tree's drop reaches the owner one user at a time; while it sends, none.
TEST_F(CUserListViewTest, DroppedUsersGoToTheOwnerOneByOneUnlessItSends) {
    const DroppedUsers users{entryOf("leesy"), entryOf("jungdh")};
    EXPECT_EQ(CCustomTreeCtrl::SendDroppedUsers(list.viewport(), users), 0);
    ASSERT_EQ(owner.received.size(), 2u);
    EXPECT_EQ(owner.received[0], QStringList{"leesy"});
    EXPECT_EQ(owner.received[1], QStringList{"jungdh"});
    owner.received.clear();
    owner.sending = true;
    CCustomTreeCtrl::SendDroppedUsers(list.viewport(), users);
    EXPECT_TRUE(owner.received.empty());
    // Anything but a list of entries is no drop.
    owner.sending = false;
    platform::sendMessage(list.handle(), UM_ADD_USERS, droppedUsersParam(users), 0);
    EXPECT_TRUE(owner.received.empty());
}

// --- drawing ---

QRgb pixel(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

bool isBarBlue(QRgb colour) {
    return qRed(colour) == 0 && qBlue(colour) >= 0xB4 && qGreen(colour) >= 0x35 &&
           qGreen(colour) <= 0x4C;
}

class BarPicture : public CUserListViewTest {
protected:
    // The state cell's bar of `row`, as the list shows it.
    QImage grabBar(int row) {
        list.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&list));
        const QRect cell = list.visualRect(list.model()->index(row, 3));
        const QImage shown = list.viewport()->grab().toImage();
        return shown.copy(RecipientProgressDelegate::BarRect(cell));
    }

    // The blue pixels along the middle row of a bar without text.
    int blueRun(const QImage& bar) {
        int run = 0;
        while (run < bar.width() && isBarBlue(pixel(bar, run, bar.height() / 2)))
            ++run;
        return run;
    }
};

TEST_F(BarPicture, FillsItsShareOfTheWidth) {
    list.AddRecipient(QStringLiteral("leesy"), u("이수영#과장"), QString());
    for (const int percent : {0, 50, 99, 100}) {
        SCOPED_TRACE(percent);
        list.SetRowProgress(0, percent, false);
        list.SetRowStateText(0, QString());
        const QImage bar = grabBar(0);
        ASSERT_EQ(bar.width(), 230);
        EXPECT_EQ(blueRun(bar), CProgressCtrlEx::FillWidth(percent, 230));
        // The frame's light grey stays at the right end until done.
        if (percent < 100) {
            EXPECT_EQ(pixel(bar, bar.width() - 1, bar.height() / 2), 0xD5D5D5u);
        }
    }
}

// The text is white where it lies over the bar and black beside it: the
// pixels it changes are lighter than the bar on the left and darker than
// white on the right, some of them nearly black.
TEST_F(BarPicture, TextIsWhiteOverTheBarAndBlackBeside) {
    list.AddRecipient(QStringLiteral("leesy"), u("이수영#과장"), QString());
    list.SetRowProgress(0, 50, false);
    list.SetRowStateText(0, QString());
    const QImage plain = grabBar(0);
    list.SetRowStateText(0, u("전송 대기중입니다. 전송 대기중입니다."));
    const QImage written = grabBar(0);
    ASSERT_EQ(plain.size(), written.size());
    const int fill = CProgressCtrlEx::FillWidth(50, plain.width());
    int lighter = 0, darker = 0, black = 0;
    for (int y = 1; y < plain.height() - 1; ++y) {
        for (int x = 1; x < plain.width() - 1; ++x) {
            const QRgb before = pixel(plain, x, y);
            const QRgb after = pixel(written, x, y);
            if (before == after)
                continue;
            if (x < fill) {
                EXPECT_GT(qRed(after), qRed(before)) << x << "," << y;
                ++lighter;
            } else if (x > fill) {
                EXPECT_LT(qGray(after), qGray(before)) << x << "," << y;
                ++darker;
                black += qGray(after) < 64 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(lighter, 20);
    EXPECT_GT(darker, 20);
    EXPECT_GT(black, 5);
}

}  // namespace
