// The main frame as the contact trees and the search list reach it, logged
// in against the local messenger server: chats and compose windows arrive at
// the main view, the SMS page, the user information dialog and the phone
// requests start from the frame, and the display settings reach the trees.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include "client/compose/ComposeWindow.h"
#include "client/contacts/CGroupListTreeCtrl.h"
#include "client/contacts/CMyListTreeCtrl.h"
#include "client/contacts/CSearchUserListCtrl.h"
#include "client/contacts/CSearchUserView.h"
#include "client/contacts/CUserInfoDlg.h"
#include "client/contacts/GroupDialogs.h"
#include "client/contacts/MainFrameActions.h"
#include "client/contacts/UserTreeRules.h"
#include "client/mainwnd/BrowserWindows.h"
#include "client/mainwnd/CLoginView.h"
#include "client/mainwnd/CMainFrame.h"
#include "client/mainwnd/CMainView.h"
#include "core/CDBEmulator.h"
#include "core/CIniReader.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/MessageDispatcher.h"
#include "platform/WindowMessages.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/client/mainwnd/RecordingComposeWindow.h"
#include "tests/client/mainwnd/RecordingWhisperFrame.h"
#include "tests/servers/web/WebDouble.h"

using namespace platform;
using Kind = ComposeWindow::Kind;

namespace {

constexpr int kWaitMs = 20000;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

TreeItem childShowing(const CCustomTreeCtrl& tree, TreeItem parent, const QString& userId) {
    for (TreeItem item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item)) {
        const _tagTreeData* record = tree.GetItemData(item);
        if (record && record->strID == userId)
            return item;
    }
    return 0;
}

class RecordingBrowserWindows : public BrowserWindows {
public:
    bool Open(const BrowserWindowRequest& request) override {
        opened.push_back(request);
        return true;
    }
    std::vector<BrowserWindowRequest> opened;
};

// Answers every send-options question with all members, and records it.
class RecordingGroupDialogs : public GroupDialogs {
public:
    std::optional<std::uint32_t> ChooseGroup(PickerMode, const QStringList&) override {
        return std::nullopt;
    }
    std::optional<SendOptions> AskSendOptions(bool note) override {
        asked.push_back(note);
        return SendOptions{true, true, true};
    }
    std::vector<bool> asked;
};

// The user information dialogs that show, by user, each closed at once.
class UserInfoDialogWatch : public QObject {
public:
    UserInfoDialogWatch() { qApp->installEventFilter(this); }
    ~UserInfoDialogWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = dynamic_cast<CUserInfoDlg*>(object)) {
                shownFor.append(dialog->UserId());
                modal.push_back(dialog->isModal());
                QTimer::singleShot(0, dialog, &QDialog::reject);
            }
        }
        return false;
    }
    QStringList shownFor;
    std::vector<bool> modal;
};

class CMainFrameActionsTest : public clienttest::MainFrameServerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpMainFrameServer());
        parts.whisperFrames = &chats;
        parts.composeWindows = &windows;
        parts.browserWindows = &browsers;
        parts.groupDialogs = &dialogs;
        ASSERT_NO_FATAL_FAILURE(makeFrame(nullptr, &parts));
        ASSERT_NO_FATAL_FAILURE(logInThroughPage(QStringLiteral("kimmj"), kWaitMs));
    }
    void TearDown() override {
        delete frame.data();
        TearDownMainFrameServer();
    }

    MainFrameActions& actions() { return *frame; }
    CMainView& view() { return *frame->GetMainView(); }
    void serverValue(const QString& key, const QString& value) {
        CDBEmulator::Instance().AddConfigurationInfo(key + u':' + value);
    }
    void resetPrompts() { promptMark = prompts.requests().size(); }
    QList<PromptRequest> asked() const { return prompts.requests().mid(promptMark); }
    bool showInOrganisation(const QStringList& departments, const QString& userId) {
        CGroupListTreeCtrl& tree = view().GroupListTree();
        for (const QString& department : departments) {
            if (!QTest::qWaitFor([&] { return tree.FindItem(department) != 0; }, kWaitMs))
                return false;
            tree.Expand(tree.FindItem(department), CCustomTreeCtrl::TVE_EXPAND);
        }
        return QTest::qWaitFor([&] { return tree.FindItem(userId) != 0; }, kWaitMs);
    }

    RecordingWhisperFrameFactory chats;
    RecordingComposeWindowFactory windows;
    RecordingBrowserWindows browsers;
    RecordingGroupDialogs dialogs;
    ClientCollaborators parts;
    qsizetype promptMark = 0;
};

TEST_F(CMainFrameActionsTest, ChatsAndComposeWindowsAreOpenedByTheMainView) {
    const QString online = QStringLiteral("jungdh");
    actions().StartWhisper({online});
    ASSERT_EQ(chats.made.size(), 1u);
    EXPECT_EQ(chats.made[0].participants, QStringList({online, QStringLiteral("kimmj")}));
    actions().StartWhisperCommand({online}, 11);
    ASSERT_EQ(chats.made.size(), 1u) << "the open one-to-one chat takes the request";
    EXPECT_TRUE(chats.made[0].frame->calls.contains(QStringLiteral("RequestVoiceChat")));

    const QStringList files = {QStringLiteral("/tmp/a.txt")};
    const struct {
        const char* name;
        std::function<ComposeWindow*()> call;
        Kind kind;
        QStringList recipients;
        QString text;
        int number;
        std::vector<QStringList> files;
    } cases[] = {
        {"note",
         [&] {
             return actions().SendMessageToUsers({"leesy", "limsa"});
         },
         Kind::Note,
         {"leesy", "limsa"},
         {},
         0,
         {}},
        {"file",
         [&] { return actions().SendFileToUsers({"leesy"}); },
         Kind::File,
         {"leesy"},
         {},
         0,
         {}},
        {"group message",
         [&] { return actions().SendGroupMessageToUsers({"leesy"}, QStringLiteral("공지"), 1); },
         Kind::GroupMessage,
         {"leesy"},
         QStringLiteral("공지"),
         1,
         {}},
        {"group message with files",
         [&] { return actions().SendGroupMessageWithFiles(files); },
         Kind::GroupMessage,
         {},
         {},
         0,
         {files}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        windows.made.clear();
        ComposeWindow* window = c.call();
        ASSERT_EQ(windows.made.size(), 1u);
        EXPECT_EQ(window, windows.made[0].window.data());
        EXPECT_EQ(windows.made[0].kind, c.kind);
        EXPECT_EQ(windows.made[0].recipients, c.recipients);
        EXPECT_EQ(windows.made[0].text, c.text);
        EXPECT_EQ(windows.made[0].number, c.number);
        EXPECT_EQ(windows.made[0].files, c.files);
        ASSERT_NE(window, nullptr);
        window->Close();
    }
    resetPrompts();
    EXPECT_EQ(actions().SendFileToUsers({QStringLiteral("kimmj")}), nullptr);
    ASSERT_EQ(asked().size(), 1);
    EXPECT_EQ(asked()[0].text, text("자신에게는 파일을 보낼 수 없습니다."));
}

TEST_F(CMainFrameActionsTest, TheSmsPageOpensOnlyWhenTheServerAllowsSms) {
    serverValue(
        QStringLiteral("SMS_URL"),
        QStringLiteral("http://sms.example/send?from=<SENDER_ID>&to=<RECEIVER_ID>&t=<TYPE>"));
    serverValue(QStringLiteral("USE_SMS"), QStringLiteral("N"));
    actions().SendSmsIfAvailable(2, {QStringLiteral("leesy")});
    EXPECT_TRUE(browsers.opened.empty());

    serverValue(QStringLiteral("USE_SMS"), QStringLiteral("Y"));
    actions().SendSmsIfAvailable(2, {QStringLiteral("leesy"), QStringLiteral("limsa")});
    ASSERT_EQ(browsers.opened.size(), 1u);
    EXPECT_EQ(browsers.opened[0].url,
              QUrl(QStringLiteral("http://sms.example/send?from=kimmj&to=leesy&t=2")));

    // The main view's SMS button reaches the page through the frame.
    CMyListTreeCtrl& buddies = view().MyListTree();
    view().TabButton(0).click();
    const TreeItem colleagues = buddies.GetGroupItem(QStringLiteral("M1"));
    ASSERT_NE(colleagues, 0u);
    buddies.SelectItem(childShowing(buddies, colleagues, QStringLiteral("leesy")));
    ASSERT_EQ(buddies.GetSelectedUserId(), QStringLiteral("leesy"));
    EXPECT_EQ(sendMessage(view().handle(), WM_COMMAND, CMainView::kCommandSendSms, 0), 1);
    ASSERT_EQ(browsers.opened.size(), 2u);
    EXPECT_EQ(browsers.opened[1].url,
              QUrl(QStringLiteral("http://sms.example/send?from=kimmj&to=leesy&t=1")));
}

TEST_F(CMainFrameActionsTest, UserInformationIsShownForTheFirstUserOrTheUserIsAskedToChoose) {
    resetPrompts();
    actions().ShowUserInfo({});
    ASSERT_EQ(asked().size(), 1);
    EXPECT_EQ(asked()[0].text, text("사용자가 선택되지 않았습니다. 사용자를 선택해 주세요."));
    EXPECT_EQ(asked()[0].caption, QStringLiteral("Tessaly"));
    EXPECT_EQ(asked()[0].icon, PromptIcon::Error);

    UserInfoDialogWatch watch;
    actions().ShowUserInfo({QStringLiteral("leesy"), QStringLiteral("limsa")});
    EXPECT_EQ(watch.shownFor, QStringList({QStringLiteral("leesy")}));
    ASSERT_EQ(watch.modal.size(), 1u);
    EXPECT_TRUE(watch.modal[0]);
}

TEST_F(CMainFrameActionsTest, PhoneActionsAskTheTelephonyServiceForTheirNumber) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    webdouble::WebDouble web(root.path());
    ASSERT_TRUE(web.started()) << web.error().toStdString();
    serverValue(QStringLiteral("CALLING_URL"),
                web.url(QStringLiteral("/call?to=<CALLED>&from=<CALLING>")));
    serverValue(QStringLiteral("TRANSFER_URL"),
                web.url(QStringLiteral("/transfer?to=<TODEVICE>&from=<FROMDEVICE>")));
    // A colleague whose name text has all six parts, the mobile number last.
    CDBEmulator::Instance().AddOrganization(
        QStringLiteral("hanjw"), QStringLiteral("D110"), QString(), QStringLiteral("1"),
        text("한지우#대리#인사팀#내선 1103#hanjw@example.com#010-1234-1103"));
    const auto encoded = [](const char* value) {
        return QUrl::toPercentEncoding(QString::fromUtf8(value));
    };
    const QByteArray own = encoded("내선 1101");
    const QByteArray office = encoded("내선 1103");
    const QByteArray mobile = encoded("010-1234-1103");
    const QStringList selected = {QStringLiteral("hanjw"), QStringLiteral("leesy")};
    const struct {
        const char* name;
        std::function<void()> call;
        QByteArray path;
    } cases[] = {
        {"office call", [&] { actions().CallOfficePhone(selected); },
         "/call?to=" + office + "&from=" + own},
        {"mobile call", [&] { actions().CallMobilePhone(selected); },
         "/call?to=" + mobile + "&from=" + own},
        {"office transfer", [&] { actions().TransferToOfficePhone(selected); },
         "/transfer?to=" + office + "&from=" + own},
        {"mobile transfer", [&] { actions().TransferToMobilePhone(selected); },
         "/transfer?to=" + mobile + "&from=" + own},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = web.requests().size();
        c.call();
        ASSERT_TRUE(QTest::qWaitFor([&] { return web.requests().size() > before; }, kWaitMs));
        const webdouble::RecordedRequest request = web.requests().last();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, c.path);
    }
}

// The organisation tree was handed the frame: a click on a user's phone
// picture calls from the own phone, or transfers while the own phone is busy.
TEST_F(CMainFrameActionsTest, APhoneClickInTheOrganisationTreeGoesThroughTheFrame) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    webdouble::WebDouble web(root.path());
    ASSERT_TRUE(web.started()) << web.error().toStdString();
    serverValue(QStringLiteral("CALLING_URL"), web.url(QStringLiteral("/call?to=<CALLED>")));
    serverValue(QStringLiteral("TRANSFER_URL"), web.url(QStringLiteral("/transfer?to=<CALLED>")));
    view().TabButton(1).click();
    const QString jangmh = QStringLiteral("jangmh");
    ASSERT_TRUE(showInOrganisation({QStringLiteral("D300"), QStringLiteral("D310")}, jangmh));
    CGroupListTreeCtrl& organisation = view().GroupListTree();
    const TreeItem member = organisation.FindItem(jangmh);
    ASSERT_EQ(organisation.GetItemData(member)->nPhoneState, 1) << "a phone that takes calls";
    const QByteArray office = QUrl::toPercentEncoding(text("내선 3101"));
    for (const auto& [ownState, path] :
         {std::pair{1, "/call?to=" + office}, std::pair{3, "/transfer?to=" + office}}) {
        SCOPED_TRACE(ownState);
        CMyInfo_::SetOwnPhoneState(ownState);
        const QPoint at = usertree::phoneSquareOf(organisation.GetItemTextRect(member)).center();
        const QPoint global = organisation.viewport()->mapToGlobal(at);
        const qsizetype before = web.requests().size();
        for (const auto& [type, buttons] :
             {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
              std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)}}) {
            QMouseEvent event(type, QPointF(at), QPointF(global), Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(organisation.viewport(), &event);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return web.requests().size() > before; }, kWaitMs));
        EXPECT_EQ(web.requests().last().path, path);
    }
}

TEST_F(CMainFrameActionsTest, DisplaySettingsReachBothTreesAndTheOwnPhoneStateIsTheUsers) {
    ASSERT_TRUE(showInOrganisation({QStringLiteral("D100"), QStringLiteral("D110")},
                                   QStringLiteral("leesy")));
    actions().SetUserSortMethod(1, true);
    EXPECT_EQ(view().MyListTree().GetSortMethod(), 1);
    EXPECT_EQ(view().GroupListTree().GetSortMethod(), 1);
    EXPECT_EQ(
        CIniReader(configPath)
            .GetInt(QStringLiteral("MessengerAppInfo"), QStringLiteral("USER_SORT_METHOD"), -1),
        1);

    // The organisation's and the buddy tree's items of the same user.
    CGroupListTreeCtrl& organisation = view().GroupListTree();
    CMyListTreeCtrl& buddies = view().MyListTree();
    const QString leesy = QStringLiteral("leesy");
    const TreeItem member = organisation.FindItem(leesy);
    const TreeItem buddy = childShowing(buddies, buddies.GetGroupItem(QStringLiteral("M1")), leesy);
    ASSERT_NE(member, 0u);
    ASSERT_NE(buddy, 0u);
    const _tagTreeData& entry = *organisation.GetItemData(member);
    ASSERT_FALSE(entry.strNickName.isEmpty());
    for (const int method : {2, 3, 0}) {
        SCOPED_TRACE(method);
        actions().SetUserPresentationMethod(method, false);
        EXPECT_EQ(organisation.GetItemLabel(member),
                  usertree::userLabel(entry.strDisplayName, entry.strNickName, method));
        const _tagTreeData& buddyEntry = *buddies.GetItemData(buddy);
        EXPECT_EQ(buddies.GetItemLabel(buddy),
                  usertree::userLabel(buddyEntry.strDisplayName, buddyEntry.strNickName, method));
    }

    for (const int state : {3, 1}) {
        CMyInfo_::SetOwnPhoneState(state);
        EXPECT_EQ(actions().OwnPhoneState(), state);
    }
}

// On the search tab every selected row is a recipient; the list's own
// commands reach the frame it was handed.
TEST_F(CMainFrameActionsTest, TheSearchTabSendsToEverySelectedRow) {
    serverValue(QStringLiteral("USE_SMS"), QStringLiteral("Y"));
    serverValue(QStringLiteral("SMS_URL"),
                QStringLiteral("http://sms.example/send?to=<RECEIVER_ID>"));
    view().SearchKeyCombo().setCurrentIndex(1);
    view().SearchWordEdit().setText(QStringLiteral("서버파트"));
    ASSERT_TRUE(view().HandleCommand(CMainView::kCommandSearch));
    ASSERT_TRUE(view().TabButton(2).IsSelected());
    CSearchUserListCtrl& list = view().SearchUserView().ResultList();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return list.GetItemCount() == 2 && !view().SearchUserView().IsSearching(); },
        kWaitMs));
    list.selectAll();
    const QStringList rows = list.GetSelectedUserIds();
    ASSERT_EQ(QSet<QString>(rows.begin(), rows.end()),
              QSet<QString>({QStringLiteral("chosw"), QStringLiteral("kanghn")}));

    const struct {
        const char* name;
        bool selected;
        std::uintptr_t command;
        bool toList;  // sent to the list's window rather than the view's
        std::optional<Kind> opened;
        QStringList recipients;
    } cases[] = {
        {"note button", true, CMainView::kCommandSendMessage, false, Kind::Note, rows},
        {"file button", true, CMainView::kCommandSendFile, false, Kind::File, rows},
        {"note command of the list", true, 32903, true, Kind::Note, rows},
        {"file command of the list", true, 32904, true, Kind::File, rows},
        {"SMS button", true, CMainView::kCommandSendSms, false, {}, {}},
        {"note button, nothing selected",
         false,
         CMainView::kCommandSendMessage,
         false,
         Kind::Note,
         {}},
        {"file button, nothing selected",
         false,
         CMainView::kCommandSendFile,
         false,
         Kind::File,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.selected)
            list.selectAll();
        else
            list.clearSelection();
        windows.made.clear();
        browsers.opened.clear();
        resetPrompts();
        const WindowHandle target = c.toList ? view().SearchUserView().handle() : view().handle();
        sendMessage(target, WM_COMMAND, c.command, 0);
        EXPECT_TRUE(asked().isEmpty());
        if (c.opened) {
            ASSERT_EQ(windows.made.size(), 1u);
            EXPECT_EQ(windows.made[0].kind, *c.opened);
            EXPECT_EQ(windows.made[0].recipients, c.recipients);
            windows.made[0].window->Close();
        } else {
            EXPECT_TRUE(windows.made.empty());
            ASSERT_EQ(browsers.opened.size(), 1u);
            EXPECT_EQ(browsers.opened[0].url,
                      QUrl(QStringLiteral("http://sms.example/send?to=") + rows.front()));
        }
    }
}

// The buddy tree sends to a selected group through the frame it was handed.
TEST_F(CMainFrameActionsTest, TheButtonsSendToABuddyGroupThroughTheTree) {
    CMyListTreeCtrl& buddies = view().MyListTree();
    view().TabButton(0).click();
    const TreeItem colleagues = buddies.GetGroupItem(QStringLiteral("M1"));
    ASSERT_NE(colleagues, 0u);
    buddies.SelectItem(colleagues);
    const struct {
        std::uintptr_t button;
        Kind kind;
        bool note;
    } cases[] = {{CMainView::kCommandSendMessage, Kind::Note, true},
                 {CMainView::kCommandSendFile, Kind::File, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note ? "note" : "file");
        windows.made.clear();
        dialogs.asked.clear();
        EXPECT_EQ(sendMessage(view().handle(), WM_COMMAND, c.button, 0), 1);
        EXPECT_EQ(dialogs.asked, std::vector<bool>{c.note});
        ASSERT_EQ(windows.made.size(), 1u);
        EXPECT_EQ(windows.made[0].kind, c.kind);
        EXPECT_EQ(windows.made[0].recipients, QStringList({"choiyj", "leesy", "limsa"}));
        windows.made[0].window->Close();
    }
}

}  // namespace
