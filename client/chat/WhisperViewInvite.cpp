// Inviting users into a running chat: whether inviting is refused now, the
// chat's user picker, and what each invited user brings (row, notice, the
// server's packets, the title). Users arrive picked (by id) or dropped from
// a contact tree, the search list or the participant list (directory
// entries).

#include <optional>

#include "client/calls/CV2ChatManager.h"
#include "client/chat/ActionLinkRegistry.h"
#include "client/chat/CWhisperFrameWnd.h"
#include "client/chat/CWhisperView.h"
#include "client/chat/ChatConstants.h"
#include "client/chat/InviteRefusal.h"
#include "client/chat/ParticipantLabels.h"
#include "client/contacts/CSelectUserDialog.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/DroppedUsers.h"
#include "core/TreeData.h"
#include "platform/Prompt.h"

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

constexpr int kStateOffline = 0;
constexpr int kStateAway = 2;
constexpr int kStateBusy = 5;
// The picker's title names what it picks for.
const QString kPickerTitle = QStringLiteral("대화창");
// The picker's answers carry no request to report a result.
constexpr int kPickerAnswerFlag = 0;

// An invitee's presence state and the name the messages give him; a user
// still without a name is named by his id.
struct Invitee {
    int state = kStateOffline;
    QString name;
};

Invitee readInvitee(const QString& userId) {
    const ParticipantEntry entry = ReadParticipantEntry(userId);
    return {entry.known ? entry.state : kStateOffline, ParticipantNoticeName(userId, entry)};
}

void showBox(QObject* owner, const QString& text, platform::PromptIcon icon) {
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = text;
    request.icon = icon;
    request.owner = owner;
    platform::prompt().ask(request);
}

}  // namespace

bool CWhisperView::CanInviteUsers(QString& refusal) {
    // A call request still waiting for its answer is the oldest action link;
    // the call manager knows about running calls.
    std::optional<int> oldestLinkKind;
    if (const std::vector<chat::ActionLink> links = GetActionLinks().Records(); !links.empty())
        oldestLinkKind = links.front().kind;
    int callState = 0;
    QString callChatKey;
    if (CV2ChatManager* calls = CV2ChatManager::Instance())
        callState = calls->GetCurrentChat(callChatKey);
    refusal = InviteRefusalText(oldestLinkKind, callState, callChatKey, GetChatKey());
    return refusal.isEmpty();
}

CSelectUserDialog* CWhisperView::GetSelectUserDialog() const {
    return m_pSelectUserDlg.data();
}

void CWhisperView::ReportInviteRefusal(const QString& refusal) {
    showBox(this, refusal, platform::PromptIcon::Error);
}

void CWhisperView::OnInviteButton() {
    QString refusal;
    if (!CanInviteUsers(refusal)) {
        ReportInviteRefusal(refusal);
        return;
    }
    OnShowInviteDialog();
}

void CWhisperView::OnAddUser() {
    // The picker checks for itself.
    OnShowInviteDialog();
}

void CWhisperView::OnShowInviteDialog() {
    QString refusal;
    if (!CanInviteUsers(refusal)) {
        ReportInviteRefusal(refusal);
        return;
    }
    SelectUserDialogRequest request;
    request.target = handle();
    request.titleSuffix = kPickerTitle;
    request.answerFlag = kPickerAnswerFlag;
    request.forOtherProgram = false;
    request.parent = this;
    OpenSelectUserDialog(m_pSelectUserDlg, request);
}

void CWhisperView::OnDroppedUsers(std::uintptr_t wParam, std::intptr_t lParam) {
    if (wParam == 0)
        return;
    if (lParam == 0) {
        OnInviteUser(reinterpret_cast<const _tagTreeData*>(wParam));
        return;
    }
    const DroppedUsers* users = droppedUsersOf(wParam, lParam);
    if (users == nullptr || users->empty())
        return;
    if (users->size() == 1) {
        OnInviteUser(&users->front());
        return;
    }
    const QStringList ids = droppedUserIds(*users);
    OnInviteUsers(&ids);
}

void CWhisperView::TakeInInvitedUser(const QString& userId, int state, const QString& name) {
    AddParticipantRow(userId, state);
    WriteNotifyNotice(QStringLiteral("%1 님이 대화에 참여했습니다.").arg(name),
                      chat::kWithNoticePrefix, chat::kNoticeSeparator);
    CClientSocketIOAgent& link = CClientSocketIOAgent::Instance();
    link.SendActLogWhisperInvite(m_strChatKey, QStringList{userId});
    if (state == kStateAway || state == kStateBusy) {
        // The absence message goes to everybody in the chat so far.
        QStringList participants;
        GetParticipants(participants);
        link.SendWhisperOutMessageRQ(userId, participants, m_strChatKey);
    }
    Lock guard(m_csUserList);
    m_saUserList.append(userId);
    m_saAllUserList.append(userId);
}

void CWhisperView::OnInviteUser(const _tagTreeData* user) {
    QString refusal;
    if (!CanInviteUsers(refusal)) {
        ReportInviteRefusal(refusal);
        return;
    }
    if (user == nullptr)
        return;
    const QString userId = user->strID;
    const Invitee invitee = readInvitee(userId);
    if (invitee.state == kStateOffline) {
        showBox(
            this,
            QStringLiteral("%1 님은 오프라인이므로 대화에 참여할수 없습니다.").arg(invitee.name),
            platform::PromptIcon::Warning);
        return;
    }
    if (userId.isEmpty() || IsParticipant(userId) || userId == CMyInfo_::GetUserId())
        return;
    TakeInInvitedUser(userId, invitee.state, invitee.name);
    BroadcastInvitation(userId, QStringList{userId});
    if (m_pFrame != nullptr)
        m_pFrame->UpdateTitle();
}

void CWhisperView::OnInviteUsers(const QStringList* userIds) {
    QString refusal;
    if (!CanInviteUsers(refusal)) {
        ReportInviteRefusal(refusal);
        return;
    }
    if (userIds == nullptr)
        return;
    const QString ownId = CMyInfo_::GetUserId();
    QStringList offlineNames;
    QStringList invitedIds;
    for (const QString& userId : *userIds) {
        const Invitee invitee = readInvitee(userId);
        if (invitee.state == kStateOffline) {
            offlineNames.append(invitee.name);
            continue;
        }
        if (userId.isEmpty() || IsParticipant(userId) || userId == ownId)
            continue;
        TakeInInvitedUser(userId, invitee.state, invitee.name);
        invitedIds.append(userId);
    }
    if (!invitedIds.isEmpty())
        BroadcastInvitation(invitedIds.join(u' '), invitedIds);
    if (m_pFrame != nullptr)
        m_pFrame->UpdateTitle();
    if (!offlineNames.isEmpty()) {
        showBox(this,
                QStringLiteral("%1 님(들)은 오프라인이므로 대화에 참여할수 없습니다.")
                    .arg(offlineNames.join(QStringLiteral(", "))),
                platform::PromptIcon::Warning);
    }
}
