#include <functional>
#include <memory>
#include <optional>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include "client/compose/ComposeWindow.h"
#include "client/contacts/CSearchUserListCtrl.h"
#include "client/contacts/ContactMenus.h"
#include "client/contacts/MainFrameActions.h"
#include "client/contacts/UserTreeRules.h"
#include "client/popups/CUserPictureAgent.h"
#include "controls/CHeaderCtrlEx.h"
#include "controls/menu/CNewMenuItemData.h"
#include "core/CDBEmulator.h"
#include "core/CMyInfo_.h"
#include "core/ClientMessages.h"
#include "core/DroppedUsers.h"
#include "platform/MessageDispatcher.h"
#include "platform/ProgramBus.h"
#include "platform/ui/WindowAdapter.h"
#include "tests/controls/menu/OpenedMenu.h"

using namespace platform;

namespace {

constexpr int kBoundMs = 20000;

bool pumpUntil(const std::function<bool()>& done, int ms = kBoundMs) {
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class RecordingComposeWindow : public ComposeWindow {
public:
    Kind kind() const override { return Kind::File; }
    bool InitializeSkin(const QString&, QString&) override { return true; }
    void Place(const QRect&) override {}
    void Centre() override {}
    void Show() override {}
    void Close() override {}
    void AddFiles(const QStringList& paths) override { added.push_back(paths); }
    void SetForward(const QString&) override {}
    QString Title() const override { return {}; }
    std::vector<QStringList> added;
};

// The frame as the list sees it: only file sending is used here.
class RecordingFrame : public MainFrameActions {
public:
    int OwnPhoneState() const override { return 1; }
    void CallOfficePhone(const QStringList&) override {}
    void TransferToOfficePhone(const QStringList&) override {}
    void StartWhisper(const QStringList&) override {}
    void StartWhisperCommand(const QStringList&, int) override {}
    ComposeWindow* SendMessageToUsers(const QStringList&) override { return nullptr; }
    ComposeWindow* SendFileToUsers(const QStringList& ids) override {
        fileRecipients.push_back(ids);
        return openWindow ? &window : nullptr;
    }
    ComposeWindow* SendGroupMessageToUsers(const QStringList&, const QString&, int) override {
        return nullptr;
    }
    ComposeWindow* SendGroupMessageWithFiles(const QStringList&) override { return nullptr; }
    void SendSmsIfAvailable(int, const QStringList&) override {}
    void ShowUserInfo(const QStringList&) override {}
    void CallMobilePhone(const QStringList&) override {}
    void TransferToMobilePhone(const QStringList&) override {}
    void SendVoiceMailToUser(const QString&) override {}
    void SetUserSortMethod(int, bool) override {}
    void SetUserPresentationMethod(int, bool) override {}

    bool openWindow = true;
    RecordingComposeWindow window;
    std::vector<QStringList> fileRecipients;
};

// A window of this program: it records what reaches it.
class RecordingWindow : public QWidget, public MessageTarget {
public:
    RecordingWindow(const QString& title, const QString& className, ProgramBus* bus = nullptr) {
        setWindowTitle(title);
        inner.setGeometry(10, 10, 80, 80);
        adapter = std::make_unique<WindowAdapter>(*this, *this, className, bus);
    }
    ~RecordingWindow() override { adapter.reset(); }
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        if (message == UM_ADD_USERS) {
            const DroppedUsers* users = droppedUsersOf(wParam, lParam);
            addedUsers.push_back(users ? droppedUserIds(*users) : QStringList{"?"});
            return 1;
        }
        if (message == WM_COPYDATA) {
            const CopyData* record = copyDataFrom(lParam);
            copies.push_back(record ? *record : CopyData{});
            return 1;
        }
        if (message == WM_COMMAND)
            commands.push_back(wParam);
        return 0;
    }
    QWidget inner{this};
    std::unique_ptr<WindowAdapter> adapter;
    std::vector<QStringList> addedUsers;
    std::vector<CopyData> copies;
    std::vector<std::uintptr_t> commands;
};

class SearchListTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerContactMenus();
        CDBEmulator& directory = CDBEmulator::Instance();
        directory.Clear();
        directory.SetFetchPause([](std::chrono::milliseconds) {});
        directory.AddOrganization("D1", "0", QString(), "6", "개발팀#본부", "1");
        CMyInfo_::SetMyState(1);
        ASSERT_TRUE(settingsFolder.isValid());
        settingsPath = settingsFolder.filePath("Messenger.Config");
        list.SetConfigFilePath(settingsPath);
        list.SetMainFrameActions(&frame);
        list.SetCommandWindow(commandWindow.adapter->handle());
        const int widths[] = {130, 0, 80, 140};
        const char* captions[] = {"이름", "아이디", "통화상태", "부서"};
        for (int column = 0; column < 4; ++column)
            list.InsertColumn(column, QString::fromUtf8(captions[column]), widths[column]);
    }
    void TearDown() override {
        CDBEmulator::Instance().Clear();
        CDBEmulator::Instance().SetFetchPause(nullptr);
        CMyInfo_::SetMyState(0);
    }

    // A known user of the directory and its row in the list.
    int addUser(const QString& id, const QString& name, int presence, int detail = 0) {
        CDBEmulator& directory = CDBEmulator::Instance();
        directory.AddOrganization(id, "D1", "10.0.0.1", QString::number(presence),
                                  name + QStringLiteral("#사원"), QString::number(++order_));
        directory.SetUserState(id, presence, QString::number(detail));
        _tagTreeData found;
        EXPECT_TRUE(directory.GetUserInfoAtOrganization(id, found));
        return list.AppendUserRow(searchRowOf(found, 1, QStringLiteral("개발팀")));
    }
    void select(std::initializer_list<int> rows) {
        list.clearSelection();
        for (const int row : rows)
            list.SetRowSelected(row, true);
    }
    void show() {
        list.setGeometry(50, 50, 400, 300);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }
    QPoint rowCentre(int row) { return list.visualRect(list.Rows().index(row, 0)).center(); }
    void mouse(QWidget* target, QEvent::Type type, const QPoint& global, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {}) {
        QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button,
                          buttons, modifiers);
        QApplication::sendEvent(target, &event);
    }
    // Presses on a selected row, drags to a point of the screen and lets go.
    void dragSelectionTo(int row, const QPoint& global) {
        QWidget* viewport = list.viewport();
        const QPoint start = viewport->mapToGlobal(rowCentre(row));
        mouse(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        mouse(viewport, QEvent::MouseMove, start + QPoint(0, QApplication::startDragDistance() + 2),
              Qt::NoButton, Qt::LeftButton);
        ASSERT_TRUE(list.IsDragging());
        mouse(viewport, QEvent::MouseMove, global, Qt::NoButton, Qt::LeftButton);
        const QCursor* cursor = QGuiApplication::overrideCursor();
        cursorAtDrop = cursor ? std::optional<Qt::CursorShape>(cursor->shape()) : std::nullopt;
        mouse(viewport, QEvent::MouseButtonRelease, global, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr)
            << "the drag cursor goes with the drag";
        EXPECT_FALSE(list.IsDragging());
    }
    void showWindow(QWidget& window, int x) {
        window.setGeometry(x, 50, 100, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QStringList menuLines() { return describeMenuItems(list.ComposeContextMenu()); }
    bool menuGreys(std::uintptr_t command) {
        return menuCommandGrayed(list.ComposeContextMenu(), command);
    }
    void writeSettings(const QByteArray& text) {
        QFile file(settingsPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir settingsFolder;
    QString settingsPath;
    RecordingFrame frame;
    RecordingWindow commandWindow{QStringLiteral("검색"), QStringLiteral("SearchView")};
    CSearchUserListCtrl list;
    std::optional<Qt::CursorShape> cursorAtDrop;
    int order_ = 0;
};

}  // namespace

// --- rows ------------------------------------------------------------------

TEST_F(SearchListTest, RowsAreFoundAndChangedByTheirIds) {
    ASSERT_EQ(addUser("hong", "홍길동", 1), 0);
    ASSERT_EQ(addUser("kim", "김철수", 2, 1), 1);
    EXPECT_EQ(addUser("hong", "홍길동", 1), -1) << "an id is listed once";
    EXPECT_TRUE(list.FindColumnText(1, "kim"));
    EXPECT_FALSE(list.FindColumnText(1, "lee"));
    EXPECT_TRUE(list.FindColumnText(3, "개발팀"));
    EXPECT_FALSE(list.FindColumnText(3, "영업팀"));

    EXPECT_EQ(list.SetUserPhoneState("kim", 3), 1);
    EXPECT_EQ(list.GetItemText(1, 2), "통화중");
    EXPECT_EQ(list.SetUserPhoneState("lee", 3), 0);

    ASSERT_TRUE(list.UpdateUserStatus("kim", 4));
    EXPECT_EQ(list.GetRowImage(1), 12) << "state + 8 for detail number 1";
    EXPECT_EQ(list.GetRowPresence(1), 4);
    EXPECT_FALSE(list.UpdateUserStatus("lee", 1));

    // Rows removed by the view are forgotten by the id lookup too.
    list.DeleteItem(0);
    EXPECT_FALSE(list.FindColumnText(1, "hong"));
    EXPECT_EQ(list.FindUserRow("kim"), 0);
    list.DeleteAllItems();
    EXPECT_FALSE(list.FindColumnText(1, "kim"));
}

TEST_F(SearchListTest, SelectedIdsFollowListOrder) {
    for (const char* id : {"a", "b", "c", "d"})
        addUser(QString::fromLatin1(id), QString::fromLatin1(id), 1);
    select({3, 1});
    QStringList ids{"stale"};
    list.GetSelectedUserIds(ids);
    EXPECT_EQ(ids, (QStringList{"b", "d"}));
    select({});
    EXPECT_TRUE(list.GetSelectedUserIds().isEmpty());
}

// --- offline rows ------------------------------------------------------------

TEST_F(SearchListTest, AnOfflineUserOfTheThirdIconSetIsOffline) {
    const int third = addUser("three", "삼번", 0, 2);
    const int second = addUser("two", "이번", 1, 1);
    ASSERT_EQ(list.GetRowImage(third), 16);
    ASSERT_EQ(list.GetRowImage(second), 9);
    EXPECT_TRUE(list.IsRowOffline(third));
    EXPECT_FALSE(list.IsRowOffline(second));

    select({third});
    for (const std::uintptr_t command :
         {contact_command::Chat, contact_command::VideoChat, contact_command::VoiceChat,
          contact_command::RemoteControl})
        EXPECT_TRUE(menuGreys(command)) << command;

    select({second});
    EXPECT_FALSE(menuGreys(contact_command::Chat)) << "an online user of the second set chats";

    // Going offline later counts as well, whatever the icon set.
    ASSERT_TRUE(list.UpdateUserStatus("two", 0));
    EXPECT_EQ(list.GetRowImage(second), 8);
    EXPECT_TRUE(menuGreys(contact_command::Chat));
    ASSERT_TRUE(list.UpdateUserStatus("three", 1));
    select({third});
    EXPECT_EQ(list.GetRowImage(third), 17);
    EXPECT_FALSE(menuGreys(contact_command::Chat));
}

TEST_F(SearchListTest, OwnPresenceOfflineGreysTheChatCommands) {
    addUser("hong", "홍길동", 1);
    select({0});
    EXPECT_FALSE(menuGreys(contact_command::Chat));
    CMyInfo_::SetMyState(0);
    for (const std::uintptr_t command :
         {contact_command::Chat, contact_command::VideoChat, contact_command::VoiceChat,
          contact_command::RemoteControl})
        EXPECT_TRUE(menuGreys(command)) << command;
    EXPECT_FALSE(menuGreys(contact_command::Note));
}

// --- the menu --------------------------------------------------------------------

TEST_F(SearchListTest, MenuForZeroOneAndTwoRows) {
    addUser("a", "가", 1);
    addUser("b", "나", 1);
    struct Case {
        std::vector<int> rows;
        bool pictureRows;
        std::vector<std::uintptr_t> greyed;
    };
    using namespace contact_command;
    const std::vector<Case> cases = {
        {{},
         false,
         {PastConversations, Chat, VideoChat, VoiceChat, RemoteControl, Note, File, AddToMyList,
          UserInfo}},
        {{0}, true, {}},
        {{0, 1}, false, {PastConversations, VideoChat, VoiceChat, RemoteControl, UserInfo}},
    };
    for (const Case& c : cases) {
        list.clearSelection();
        for (const int row : c.rows)
            list.SetRowSelected(row, true);
        const MenuItems items = list.ComposeContextMenu();
        EXPECT_EQ(menuHasCommand(items, PictureCaption), c.pictureRows) << c.rows.size();
        EXPECT_EQ(menuHasCommand(items, Picture), c.pictureRows) << c.rows.size();
        for (const std::uintptr_t command : {PastConversations, Chat, VideoChat, VoiceChat,
                                             RemoteControl, Note, File, AddToMyList, UserInfo}) {
            const bool greyed =
                std::find(c.greyed.begin(), c.greyed.end(), command) != c.greyed.end();
            EXPECT_EQ(menuCommandGrayed(items, command), greyed)
                << c.rows.size() << " rows, command " << command;
        }
    }
}

TEST_F(SearchListTest, MenuOptionsComeFromTheServerAndTheSettingsFile) {
    addUser("a", "가", 1);
    select({0});
    using namespace contact_command;
    EXPECT_FALSE(menuHasCommand(list.ComposeContextMenu(), Sms));
    EXPECT_FALSE(menuHasCommand(list.ComposeContextMenu(), CallOffice));
    EXPECT_TRUE(menuHasCommand(list.ComposeContextMenu(), UserInfo));

    CDBEmulator& directory = CDBEmulator::Instance();
    directory.AddConfigurationInfo("USE_SMS:Y");
    directory.AddConfigurationInfo("USE_UC:Y");
    directory.AddConfigurationInfo("PHONELABEL:사내 전화");
    ASSERT_NO_FATAL_FAILURE(writeSettings("[MessengerAppInfo]\r\nHIDE_USER_INFO=1\r\n"));
    const QStringList lines = menuLines();
    EXPECT_TRUE(lines.contains("33028 문자(SMS) 보내기(&P)\tCtrl+P"))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("> 전화 걸기(&C)\tCtrl+C")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("  33046 사내 전화")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("  33048 사내 전화")) << lines.join('\n').toStdString();
    EXPECT_FALSE(lines.join('\n').contains("33049"));
    EXPECT_FALSE(menuHasCommand(list.ComposeContextMenu(), UserInfo));

    directory.AddConfigurationInfo("USE_SMS:N");
    directory.AddConfigurationInfo("USE_UC:y");
    ASSERT_NO_FATAL_FAILURE(writeSettings("[MessengerAppInfo]\r\nHIDE_USER_INFO=0\r\n"));
    EXPECT_FALSE(menuHasCommand(list.ComposeContextMenu(), Sms));
    EXPECT_FALSE(menuHasCommand(list.ComposeContextMenu(), CallOffice)) << "only \"Y\" turns it on";
    EXPECT_TRUE(menuHasCommand(list.ComposeContextMenu(), UserInfo));
}

TEST_F(SearchListTest, TheShownMenuSendsTheChosenCommandToTheSearchView) {
    addUser("a", "가", 1);
    ASSERT_NO_FATAL_FAILURE(show());
    select({0});
    QStringList shown;
    bool boundWhileOpen = false;
    menutest::WhenAMenuOpens(
        [&] { list.ShowContextMenu(list.viewport()->mapToGlobal(rowCentre(0))); },
        [&](QMenu& menu) {
            boundWhileOpen = CUserPictureAgent::Instance().BoundMenu() == &menu;
            shown = menutest::ItemTexts(menu);
            menutest::Choose(menu, contact_command::Note);
        },
        kBoundMs);
    EXPECT_TRUE(shown.contains("쪽지 전송(&M)\tCtrl+M")) << shown.join('\n').toStdString();
    ASSERT_TRUE(pumpUntil([&] { return !commandWindow.commands.empty(); }));
    EXPECT_EQ(commandWindow.commands, std::vector<std::uintptr_t>{contact_command::Note});
    EXPECT_TRUE(boundWhileOpen) << "the one selected user's picture is shown while it is open";
    EXPECT_EQ(CUserPictureAgent::Instance().BoundMenu(), nullptr) << "and released when it closes";
}

// --- sorting and the id column ----------------------------------------------------

TEST_F(SearchListTest, ColumnClicksSortAscendingThenDescendingAndANewColumnAscending) {
    addUser("b", "나", 1);
    addUser("c", "다", 1);
    addUser("a", "가", 1);
    list.SetItemText(0, 3, "2");
    list.SetItemText(1, 3, "3");
    list.SetItemText(2, 3, "1");
    ASSERT_NO_FATAL_FAILURE(show());
    select({1});
    QHeaderView* header = list.header();
    const auto clickColumn = [&](int column) {
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    };
    const auto ids = [&] {
        QStringList order;
        for (int row = 0; row < list.GetItemCount(); ++row)
            order << list.GetItemText(row, 1);
        return order;
    };

    clickColumn(0);
    EXPECT_EQ(ids(), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(list.GetSelectedRows().empty()) << "the one selected row is deselected";
    clickColumn(0);
    EXPECT_EQ(ids(), (QStringList{"c", "b", "a"}));
    clickColumn(3);
    EXPECT_EQ(ids(), (QStringList{"a", "b", "c"})) << "another column starts ascending";
    clickColumn(3);
    EXPECT_EQ(ids(), (QStringList{"c", "b", "a"}));
    EXPECT_EQ(list.GetSortedColumn(), 3);

    select({0, 1});
    clickColumn(0);
    EXPECT_EQ(list.GetSelectedRows().size(), 2u) << "several selected rows stay selected";
    EXPECT_EQ(list.FindUserRow("a"), 0) << "column 0 starts ascending again";
}

TEST_F(SearchListTest, TheIdColumnCannotBeWidenedEvenUnderAnotherHeader) {
    ASSERT_NO_FATAL_FAILURE(show());
    for (const bool replaced : {false, true}) {
        if (replaced) {
            list.setHeader(new CHeaderCtrlEx(&list));
            list.setColumnWidth(0, 130);
            list.setColumnWidth(1, 0);
            QCoreApplication::processEvents();
        }
        QHeaderView* header = list.header();
        ASSERT_EQ(header->sectionSize(1), 0);
        QWidget* bar = header->viewport();
        const int divider = header->sectionViewportPosition(2);
        const QPoint at(divider, header->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, at);
        QTest::mouseMove(bar, at + QPoint(60, 0));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, at + QPoint(60, 0));
        EXPECT_EQ(header->sectionSize(1), 0) << "dragged, replaced header " << replaced;
        QTest::mouseDClick(bar, Qt::LeftButton, {}, at);
        EXPECT_EQ(header->sectionSize(1), 0) << "double-clicked, replaced header " << replaced;
    }
}

// --- double-clicks ---------------------------------------------------------------

// The view runs its double-click command on the list's doubleClicked signal,
// whichever way the row was selected before.
TEST_F(SearchListTest, ADoubleClickOnARowReportsItHoweverTheRowWasSelected) {
    for (const char* id : {"a", "b", "c"})
        addUser(QString::fromLatin1(id), QString::fromLatin1(id), 1);
    ASSERT_NO_FATAL_FAILURE(show());
    QWidget* viewport = list.viewport();
    const auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
        const QPoint at = viewport->mapToGlobal(rowCentre(row));
        mouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
        mouse(viewport, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
    };
    struct Case {
        const char* how;
        std::function<void()> selectBefore;
        int row;
    };
    const std::vector<Case> cases = {
        {"clicked", [&] { click(1, {}); }, 1},
        {"moved to with the arrow key",
         [&] {
             click(0, {});
             QTest::keyClick(&list, Qt::Key_Down);
         },
         1},
        {"one of several selected",
         [&] {
             click(0, {});
             click(2, Qt::ControlModifier);
         },
         0},
        {"selected by the program", [&] { select({1}); }, 1},
    };
    for (const Case& c : cases) {
        list.clearSelection();
        c.selectBefore();
        std::vector<int> reported;
        const QMetaObject::Connection connection =
            QObject::connect(&list, &QAbstractItemView::doubleClicked,
                             [&](const QModelIndex& index) { reported.push_back(index.row()); });
        const QPoint at = viewport->mapToGlobal(rowCentre(c.row));
        mouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        mouse(viewport, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        mouse(viewport, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        mouse(viewport, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QObject::disconnect(connection);
        EXPECT_EQ(reported, std::vector<int>{c.row}) << c.how;
        EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{c.row}) << c.how;
    }
}

// --- tooltip ----------------------------------------------------------------------

TEST_F(SearchListTest, TheTooltipDescribesTheUserUnderThePointerAsTheTreesDo) {
    addUser("hong", "홍길동", 1);
    ASSERT_EQ(list.AppendUserRow(SearchUserRow{"ghost", "유령", "전화없음", "", 1, 1}), 1);
    ASSERT_NO_FATAL_FAILURE(show());
    QWidget* viewport = list.viewport();
    const auto hover = [&](const QPoint& at) {
        mouse(viewport, QEvent::MouseMove, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton);
    };

    hover(rowCentre(0));
    usertree::UserToolTipSource source;
    source.userId = "hong";
    source.name = "홍길동#사원";
    source.presence = 1;
    EXPECT_EQ(list.GetToolTipText(), usertree::userToolTipText(source));
    EXPECT_EQ(list.GetToolTipRow(), 0);

    hover(rowCentre(1));
    EXPECT_EQ(list.GetToolTipRow(), 1);
    EXPECT_TRUE(list.GetToolTipText().isEmpty()) << "an unknown user shows no tooltip";

    hover(QPoint(5, viewport->height() - 3));
    EXPECT_EQ(list.GetToolTipRow(), -1);
    EXPECT_TRUE(list.GetToolTipText().isEmpty());

    hover(rowCentre(0));
    list.ResetToolTip();
    EXPECT_EQ(list.GetToolTipRow(), -1);
    EXPECT_TRUE(list.GetToolTipText().isEmpty());
}

// --- dragging users out ------------------------------------------------------------

TEST_F(SearchListTest, UsersDroppedOnAChatViewArriveOneMessageEachAndUnknownUsersAreLeftOut) {
    addUser("a", "가", 1);
    ASSERT_EQ(list.AppendUserRow(SearchUserRow{"ghost", "유령", "전화없음", "", 1, 1}), 1);
    addUser("b", "나", 1);
    RecordingWindow chat(QStringLiteral("Tessaly_WhisperView"), QStringLiteral("Chat"));
    RecordingWindow other(QStringLiteral("메모"), QStringLiteral("Note"));
    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_NO_FATAL_FAILURE(showWindow(chat, 500));
    ASSERT_NO_FATAL_FAILURE(showWindow(other, 650));

    select({0, 1, 2});
    ASSERT_NO_FATAL_FAILURE(dragSelectionTo(2, chat.inner.mapToGlobal(QPoint(40, 40))));
    EXPECT_EQ(chat.addedUsers, (std::vector<QStringList>{{"a"}, {"b"}}));
    EXPECT_EQ(cursorAtDrop, Qt::DragMoveCursor);
    EXPECT_EQ(list.GetSelectedRows().size(), 3u);

    ASSERT_NO_FATAL_FAILURE(dragSelectionTo(0, other.inner.mapToGlobal(QPoint(40, 40))));
    EXPECT_TRUE(other.addedUsers.empty()) << "a window of another title takes no users";
    EXPECT_EQ(cursorAtDrop, Qt::ForbiddenCursor);

    list.clearSelection();
    EXPECT_FALSE(list.BeginDrag(list.viewport()->mapToGlobal(rowCentre(0))))
        << "nothing selected, nothing to drag";
    select({0, 1, 2});
    EXPECT_FALSE(list.IsAcceptedDropWindow(&other.inner));
    EXPECT_TRUE(list.IsAcceptedDropWindow(&chat.inner));
    EXPECT_FALSE(list.IsAcceptedDropWindow(nullptr));

    RecordingWindow users(QStringLiteral("UserList"), QStringLiteral("Picker"));
    list.DropSelectedUsersOn(&users.inner);
    EXPECT_EQ(users.addedUsers, (std::vector<QStringList>{{"a"}, {"b"}}));
}

TEST_F(SearchListTest, ThreeUsersDroppedOnTheCallAgentSendOneCallIdForTheFirstKnownUser) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QString folder = runtime.path() + QStringLiteral("/run/");
    ProgramBus clientBus(folder, QStringLiteral("client"));
    ProgramBus agentBus(folder, QStringLiteral("agent"));
    ASSERT_TRUE(clientBus.isListening());
    ASSERT_TRUE(agentBus.isListening());
    agentBus.acceptFromOtherPrograms({WM_COPYDATA});
    RecordingWindow agent(QStringLiteral("전화"), QStringLiteral("Ondrel Agent"), &agentBus);
    RecordingWindow stranger(QStringLiteral("전화"), QStringLiteral("Other Agent"), &agentBus);
    list.SetProgramBus(&clientBus);

    ASSERT_EQ(list.AppendUserRow(SearchUserRow{"ghost", "유령", "전화없음", "", 1, 1}), 0);
    addUser("hong", "홍길동", 1);
    addUser("kim", "김철수", 1);
    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_NO_FATAL_FAILURE(showWindow(agent, 500));
    ASSERT_NO_FATAL_FAILURE(showWindow(stranger, 650));
    select({0, 1, 2});

    ASSERT_NO_FATAL_FAILURE(dragSelectionTo(1, agent.inner.mapToGlobal(QPoint(40, 40))));
    ASSERT_EQ(agent.copies.size(), 1u);
    EXPECT_EQ(agent.copies[0].code, CD_DROP_CALL_ID);
    EXPECT_EQ(agent.copies[0].data, QByteArray("CALL_ID:hong:\xC8\xAB\xB1\xE6\xB5\xBF"))
        << "code page 949 text without a closing zero";
    EXPECT_TRUE(agent.addedUsers.empty());

    ASSERT_NO_FATAL_FAILURE(dragSelectionTo(1, stranger.inner.mapToGlobal(QPoint(40, 40))));
    EXPECT_TRUE(stranger.copies.empty());
    EXPECT_TRUE(stranger.addedUsers.empty());

    list.SetProgramBus(nullptr);
    ASSERT_NO_FATAL_FAILURE(dragSelectionTo(1, agent.inner.mapToGlobal(QPoint(40, 40))));
    EXPECT_EQ(agent.copies.size(), 1u) << "without the bus the agent is not known";
}

// --- files from the desktop ------------------------------------------------------------

class SearchListFileDropTest : public SearchListTest {
protected:
    void SetUp() override {
        SearchListTest::SetUp();
        ASSERT_TRUE(files.isValid());
        addUser("a", "가", 1);
        addUser("b", "나", 1);
        ASSERT_NO_FATAL_FAILURE(show());
    }
    QString make(const QString& relative) {
        const QString path = files.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        return path;
    }
    bool drop(QMimeData& data, const QPoint& at) {
        QWidget* viewport = list.viewport();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, {});
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, {});
        QApplication::sendEvent(viewport, &move);
        QDropEvent dropEvent(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, {});
        QApplication::sendEvent(viewport, &dropEvent);
        return dropEvent.isAccepted();
    }
    QTemporaryDir files;
};

TEST_F(SearchListFileDropTest, AFolderDroppedOnARowSendsEveryFileBelowItToThatUser) {
    const QString single = make("single.txt");
    const QString a = make("folder/a.txt");
    const QString b = make("folder/sub/b.txt");
    select({0, 1});
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(files.filePath("folder")), QUrl::fromLocalFile(single)});
    EXPECT_TRUE(drop(data, rowCentre(1)));
    EXPECT_EQ(list.GetSelectedUserIds(), QStringList{"b"}) << "the row under the drop alone";
    EXPECT_EQ(frame.fileRecipients, std::vector<QStringList>{{"b"}});
    EXPECT_EQ(frame.window.added, (std::vector<QStringList>{{a, b, single}}));
}

TEST_F(SearchListFileDropTest, DropsWithoutARowOrFilesOrWindow) {
    const QString file = make("one.txt");
    QMimeData outside;
    outside.setUrls({QUrl::fromLocalFile(file)});
    const QPoint below(5, list.viewport()->height() - 3);
    ASSERT_EQ(list.RowAt(below), -1);
    EXPECT_FALSE(drop(outside, below)) << "no row under the point";
    EXPECT_TRUE(frame.fileRecipients.empty());

    QMimeData text;
    text.setText("not files");
    EXPECT_TRUE(drop(text, rowCentre(0))) << "data without files is taken and ignored";
    EXPECT_TRUE(frame.fileRecipients.empty());

    frame.openWindow = false;
    QMimeData again;
    again.setUrls({QUrl::fromLocalFile(file)});
    EXPECT_TRUE(drop(again, rowCentre(0)));
    EXPECT_EQ(frame.fileRecipients, std::vector<QStringList>{{"a"}});
    EXPECT_TRUE(frame.window.added.empty()) << "no window opened: nothing to attach to";

    list.SetMainFrameActions(nullptr);
    EXPECT_TRUE(drop(again, rowCentre(0)));
    EXPECT_EQ(frame.fileRecipients.size(), 1u);
}
