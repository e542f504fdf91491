// The main view's compose windows: who may be sent to, where the recipients
// come from on each tab, and how a window is made, skinned, placed and shown.
#include <utility>

#include <QStringList>

#include "client/compose/ComposeWindow.h"
#include "client/contacts/CGroupListTreeCtrl.h"
#include "client/contacts/CMyListTreeCtrl.h"
#include "client/contacts/CSearchUserView.h"
#include "client/mainwnd/CMainView.h"
#include "client/mainwnd/MainViewHost.h"
#include "client/mainwnd/StoredWindowRect.h"
#include "core/CDBEmulator.h"
#include "core/CIniReader.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientSettings.h"
#include "core/LeadingDecimal.h"
#include "platform/Prompt.h"

namespace {

using Kind = ComposeWindow::Kind;

constexpr int kBuddyTab = 0;
constexpr int kGroupTab = 1;
constexpr int kSearchTab = 2;
constexpr int kNoSendingTab = -1;

// Directory states above this are departments and groups, not people.
constexpr int kLastPersonState = 5;

const char* const kSkinErrorText = "스킨을 초기화할 수 없습니다.\r\n\r\n%1";
const char* const kSkinErrorCaption = "스킨 초기화 오류";
const char* const kNoteToSelfText = "자신에게는 쪽지를 보낼 수 없습니다.";
const char* const kFileToSelfText = "자신에게는 파일을 보낼 수 없습니다.";
const char* const kTooManyForNoteText =
    "쪽지를 전송하실 수 있는 최대 사용자 수를 초과하였습니다.\r\n"
    "한번에 전송 가능한 최대 사용자 수는 %1명입니다.";
const char* const kTooManyForFileText =
    "파일을 전송하실 수 있는 최대 사용자 수를 초과하였습니다.\r\n"
    "한번에 전송 가능한 최대 사용자 수는 %1명입니다.";
const char* const kNoteTabText = "쪽지 전송이 가능한 탭으로 이동합니다.";
const char* const kSmsTabText = "대화가 가능한 탭으로 이동합니다.";
const char* const kNoUserSelectedText = "사용자가 선택되지 않았습니다. 사용자를 선택하여 주세요.";

// Where each kind of compose window keeps its rectangle.
struct PlacementKeys {
    const char* section;
    const char* left;
    const char* top;
    const char* right;
    const char* bottom;
};

PlacementKeys PlacementKeysOf(Kind kind) {
    switch (kind) {
        case Kind::Note:
            return {"MessageInfo", "SEND_MESSAGE_LEFT", "SEND_MESSAGE_TOP", "SEND_MESSAGE_RIGHT",
                    "SEND_MESSAGE_BOTTOM"};
        case Kind::File:
            return {"FileInfo", "SEND_FILE_LEFT", "SEND_FILE_TOP", "SEND_FILE_RIGHT",
                    "SEND_FILE_BOTTOM"};
        case Kind::GroupMessage:
            break;
    }
    return {"GroupMessageInfo", "SEND_GROUP_MESSAGE_LEFT", "SEND_GROUP_MESSAGE_TOP",
            "SEND_GROUP_MESSAGE_RIGHT", "SEND_GROUP_MESSAGE_BOTTOM"};
}

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

void Tell(QObject* owner, const QString& text, platform::PromptIcon icon) {
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = text;
    request.icon = icon;
    request.owner = owner;
    platform::prompt().ask(request);
}

// The reason the recipients may not get a note or a file, or "" when they
// may: the own user alone, or more users than the server allows at once
// (MAX_SEND_USER_COUNT; empty or 0 sets no limit).
std::pair<QString, platform::PromptIcon> RefusalOf(Kind kind, const QStringList& recipients) {
    const bool note = kind == Kind::Note;
    if (recipients.size() == 1 && recipients.front() == CMyInfo_::GetUserId())
        return {Utf8(note ? kNoteToSelfText : kFileToSelfText), platform::PromptIcon::Warning};
    const QString limit =
        CDBEmulator::Instance().GetConfigurationInfo(QStringLiteral("MAX_SEND_USER_COUNT"));
    const int most = leadingDecimal(limit);
    if (!limit.isEmpty() && most != 0 && most < recipients.size())
        return {Utf8(note ? kTooManyForNoteText : kTooManyForFileText).arg(limit),
                platform::PromptIcon::Error};
    return {QString(), platform::PromptIcon::None};
}

bool IsPerson(const QString& userId) {
    if (userId.isEmpty())
        return false;
    const int state = CDBEmulator::Instance().GetUserState(userId);
    return state >= 0 && state <= kLastPersonState;
}

}  // namespace

ComposeWindow* CMainView::SendMessageToUsers(const QStringList& recipients) {
    if (const auto [refusal, icon] = RefusalOf(Kind::Note, recipients); !refusal.isEmpty()) {
        Tell(this, refusal, icon);
        return nullptr;
    }
    return OpenComposeWindow(Kind::Note, recipients, QString(), 0, {});
}

ComposeWindow* CMainView::SendFileToUsers(const QStringList& recipients) {
    if (const auto [refusal, icon] = RefusalOf(Kind::File, recipients); !refusal.isEmpty()) {
        Tell(this, refusal, icon);
        return nullptr;
    }
    return OpenComposeWindow(Kind::File, recipients, QString(), 0, {});
}

ComposeWindow* CMainView::OpenSendFileWindow() {
    return OpenComposeWindow(Kind::File, {}, QString(), 0, {});
}

ComposeWindow* CMainView::SendGroupMessageToUsers(const QStringList& receivers, const QString& text,
                                                  int number) {
    return OpenComposeWindow(Kind::GroupMessage, receivers, text, number, {});
}

ComposeWindow* CMainView::SendGroupMessageWithFiles(const QStringList& paths) {
    return OpenComposeWindow(Kind::GroupMessage, {}, QString(), 0, paths);
}

ComposeWindow* CMainView::OpenComposeWindow(Kind kind, const QStringList& recipients,
                                            const QString& text, int number,
                                            const QStringList& files) {
    ComposeWindowFactory* factory = m_collaborators.composeWindows;
    if (factory == nullptr) {
        CLogFile::Instance().Write("[ ERROR ] CMainView: no compose windows in this program.");
        return nullptr;
    }
    const QSize screen = PrimaryScreenSize();
    const PlacementKeys keys = PlacementKeysOf(kind);
    const StoredWindowRect stored =
        ReadStoredWindowRect(CIniReader(m_configFilePath), Utf8(keys.section), Utf8(keys.left),
                             Utf8(keys.top), Utf8(keys.right), Utf8(keys.bottom));

    ComposeWindow* window = factory->Create(kind, recipients, text, number);
    if (window == nullptr) {
        CLogFile::Instance().Write("[ ERROR ] CMainView: the compose window was not made.");
        return nullptr;
    }
    QString errorText;
    if (!window->InitializeSkin(SkinNameSetting(CIniReader(m_configFilePath)), errorText)) {
        platform::PromptRequest request;
        request.caption = Utf8(kSkinErrorCaption);
        request.text = Utf8(kSkinErrorText).arg(errorText);
        request.icon = platform::PromptIcon::Error;
        request.owner = this;
        platform::prompt().ask(request);
        // A half-made window takes no files and is nobody's to use.
        window->Close();
        return nullptr;
    }
    if (IsStoredWindowRectOffScreen(stored, screen))
        window->Centre();
    else
        window->Place(stored.ToRect());
    if (!files.isEmpty())
        window->AddFiles(files);
    window->Show();
    return window;
}

int CMainView::SendingTab() const {
    for (const int tab : {kBuddyTab, kGroupTab, kSearchTab}) {
        if (m_tabButtons[tab].IsSelected())
            return tab;
    }
    return kNoSendingTab;
}

QStringList CMainView::SelectedUsersOfTab(int tab, bool peopleOnly) const {
    QStringList ids;
    if (tab == kBuddyTab)
        ids.append(m_myListTree->GetSelectedUserId());
    else if (tab == kGroupTab)
        ids.append(m_groupListTree->GetSelectedUserId());
    else if (tab == kSearchTab)
        ids = m_searchUserView->GetSelectedUserIds();
    if (peopleOnly)
        ids.removeIf([](const QString& id) { return !IsPerson(id); });
    return ids;
}

void CMainView::SendMessageToSelection() {
    const int tab = SendingTab();
    if (tab == kNoSendingTab) {
        Tell(this, Utf8(kNoteTabText), platform::PromptIcon::Information);
        m_tabButtons[kBuddyTab].click();
        return;
    }
    SendMessageToUsers(SelectedUsersOfTab(tab, true));
}

ComposeWindow* CMainView::SendFileToSelection() {
    const QStringList recipients = SelectedUsersOfTab(SendingTab(), true);
    if (recipients.isEmpty())
        return OpenSendFileWindow();
    return SendFileToUsers(recipients);
}

void CMainView::OnSendMessage() {
    const int tab = SendingTab();
    if (tab == kBuddyTab && m_myListTree->GetSelectedUserId().isEmpty()) {
        m_myListTree->OnGroupMessage();
        return;
    }
    if (tab == kGroupTab && m_groupListTree->GetSelectedUserId().isEmpty()) {
        Tell(this, Utf8(kNoUserSelectedText), platform::PromptIcon::Information);
        return;
    }
    SendMessageToSelection();
}

void CMainView::OnSendFile() {
    const int tab = SendingTab();
    if (tab == kBuddyTab && m_myListTree->GetSelectedUserId().isEmpty()) {
        m_myListTree->OnGroupFile();
        return;
    }
    if (tab == kGroupTab && m_groupListTree->GetSelectedUserId().isEmpty()) {
        Tell(this, Utf8(kNoUserSelectedText), platform::PromptIcon::Warning);
        return;
    }
    // Off the three sending tabs there is nobody to take: an empty window.
    if (tab == kNoSendingTab) {
        OpenSendFileWindow();
        return;
    }
    SendFileToSelection();
}

void CMainView::OnSendSms() {
    if (CDBEmulator::Instance().GetConfigurationInfo(QStringLiteral("USE_SMS")) !=
        QLatin1String("Y"))
        return;
    const int tab = SendingTab();
    // As with the note button, off the sending tabs the user is only moved
    // to the buddy tab to choose the receivers there; no page opens yet.
    if (tab == kNoSendingTab) {
        Tell(this, Utf8(kSmsTabText), platform::PromptIcon::Information);
        m_tabButtons[kBuddyTab].click();
        return;
    }
    m_host.sendSmsIfAvailable(1, SelectedUsersOfTab(tab, false));
}
