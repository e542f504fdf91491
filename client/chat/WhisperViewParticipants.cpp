// The chat's participants: who takes part, how each is labelled, users who
// join, are invited or leave, what the view tells the others when it
// invites, and the bar that warns that some participants may not answer.
//
// Nothing here waits for the server: a participant the directory does not
// know yet gets a row with what is known (no name, state 0) and is asked
// for; the row is relabelled when the directory stores the user.

#include <algorithm>
#include <memory>

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QIcon>
#include <QPixmap>
#include <QScrollBar>
#include <QThreadPool>
#include <QTreeWidgetItem>

#include "client/chat/CInviteUserDrawManage.h"
#include "client/chat/CInviteUserListView.h"
#include "client/chat/COutputChatEditView.h"
#include "client/chat/CWhisperFrameWnd.h"
#include "client/chat/CWhisperView.h"
#include "client/chat/ChatConstants.h"
#include "client/chat/ParticipantDirectoryFetch.h"
#include "client/chat/ParticipantLabels.h"
#include "client/chat/WhisperIdList.h"
#include "client/contacts/MainFrameActions.h"
#include "client/mainwnd/CMainView.h"
#include "controls/CCtrlMessageBar.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/FormatUserDisplayName.h"
#include "platform/MessageDispatcher.h"

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

constexpr int kStateOnline = 1;
constexpr int kStateAway = 2;
constexpr int kStateBusy = 5;
// The row's picture index in the user-state image list.
constexpr int kImageRole = Qt::UserRole;

bool asksAbsenceMessage(int state) {
    return state == kStateAway || state == kStateBusy;
}

// The participant's first name part, as rows and the drawing show it.
QString detailName(const ParticipantEntry& entry) {
    QString name;
    GetUserDetailName(entry.nameText, name);
    return name;
}

void setRowImage(QTreeWidgetItem& item, const std::vector<QImage>& images, int image) {
    item.setData(0, kImageRole, image);
    if (image >= 0 && static_cast<std::size_t>(image) < images.size())
        item.setIcon(0, QIcon(QPixmap::fromImage(images[static_cast<std::size_t>(image)])));
    else
        item.setIcon(0, QIcon());
}

// The activity log names every invitee with the directory's name, which the
// link fetches for users it does not know; that wait never happens on the
// user-interface thread.
void sendInviteActivityLog(const QString& chatKey, const QStringList& ids) {
    CDBEmulator& directory = CDBEmulator::Instance();
    const bool allKnown = std::all_of(ids.begin(), ids.end(),
                                      [&](const QString& id) { return directory.HasEntry(id); });
    if (allKnown) {
        CClientSocketIOAgent::Instance().SendActLogWhisperInvite(chatKey, ids);
        return;
    }
    QThreadPool::globalInstance()->start(
        [chatKey, ids] { CClientSocketIOAgent::Instance().SendActLogWhisperInvite(chatKey, ids); });
}

}  // namespace

// ---- The participants ----

void CWhisperView::GetParticipants(QStringList& userIds) {
    Lock guard(m_csUserList);
    userIds = m_saUserList;
}

bool CWhisperView::IsParticipant(const QString& userId) {
    QStringList participants;
    GetParticipants(participants);
    return participants.contains(userId);
}

QString CWhisperView::GetOtherParticipantsText(const QString& userId) {
    Lock guard(m_csUserList);
    QStringList others;
    for (const QString& id : std::as_const(m_saUserList)) {
        if (id != userId && !id.isEmpty())
            others.append(id);
    }
    return others.join(u' ');
}

void CWhisperView::ReadParticipantIds(const QString& idsText, QStringList& ids) const {
    ids = ReadWhisperIdList(idsText);
}

// ---- Labels and rows ----

QString CWhisperView::GetUserPresentationText(const QString& userId, const QString& name) {
    return ParticipantLabel(ReadParticipantEntry(userId), name);
}

void CWhisperView::AddParticipantRow(const QString& userId, int state) {
    CInviteUserListView* list = GetParticipantList();
    if (list == nullptr)
        return;
    const ParticipantEntry entry = ReadParticipantEntry(userId);
    const QString name = detailName(entry);
    const int image = ParticipantImageIndex(entry, state);
    auto* item = new QTreeWidgetItem(list);
    item->setText(0, ParticipantLabel(entry, name));
    item->setText(1, userId);
    setRowImage(*item, m_imageList, image);
    GetParticipantDrawing().AddUser(this, handle(), userId, name, image);
    update();
}

void CWhisperView::AddFirstParticipantRows() {
    CInviteUserListView* list = GetParticipantList();
    if (list == nullptr)
        return;
    const QString ownId = CMyInfo_::GetUserId();
    QStringList participants;
    GetParticipants(participants);
    QStringList shown;
    for (const QString& id : std::as_const(participants)) {
        // Two users of the same name are two rows; only the same id is one.
        if (id.isEmpty() || list->HasUser(id))
            continue;
        const ParticipantEntry entry = ReadParticipantEntry(id);
        AddParticipantRow(id, entry.state);
        shown.append(id);
        const bool other = id != ownId;
        if (!entry.known)
            FetchUnknownParticipant(id, other);
        else if (other && asksAbsenceMessage(entry.state))
            AskAbsenceMessage(id);
    }
    if (!ownId.isEmpty() && m_strChatKey.endsWith(ownId))
        sendInviteActivityLog(m_strChatKey, shown);
    if (!IsParticipant(ownId) && !list->HasUser(ownId))
        AddParticipantRow(ownId, CMyInfo_::GetMyState());
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
}

void CWhisperView::RelabelParticipants() {
    CInviteUserListView* list = GetParticipantList();
    if (list == nullptr)
        return;
    list->setColumnWidth(0, chat::kParticipantColumnWidth);
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        const QString userId = item->text(1);
        const ParticipantEntry entry = ReadParticipantEntry(userId);
        item->setText(0, ParticipantLabel(entry, FormatUserDisplayName(entry.nameText, 1)));
    }
    update();
}

void CWhisperView::OnPresentationMethod(int commandId) {
    if (commandId < chat::kFirstPresentationCommand || commandId > chat::kLastPresentationCommand)
        return;
    // The application tells every open chat, this one included, to relabel.
    CQuarrowMessengerApp::Instance().SetWhisperInviteUserPresentationMethod(
        commandId - chat::kFirstPresentationCommand, true);
    if (m_pFrame != nullptr)
        m_pFrame->UpdateTitle();
}

// ---- Users the directory does not know yet ----

void CWhisperView::FetchUnknownParticipant(const QString& userId, bool askAbsence) {
    if (!m_participantFetch) {
        m_participantFetch = std::make_shared<ParticipantDirectoryFetch>(
            [this](const QString& id, bool ask) { OnParticipantArrived(id, ask); });
    }
    if (!m_participantFetch->Request(userId, askAbsence)) {
        CLogFile::Instance().Write(
            "[ WARNING ] CWhisperView::FetchUnknownParticipant() - %s could not be asked for.",
            qUtf8Printable(userId));
    }
}

void CWhisperView::OnParticipantArrived(const QString& userId, bool askAbsence) {
    if (!IsParticipant(userId) && userId != CMyInfo_::GetUserId())
        return;
    const ParticipantEntry entry = ReadParticipantEntry(userId);
    if (!entry.known)
        return;
    const QString name = detailName(entry);
    const int image = ParticipantImageIndex(entry);
    if (CInviteUserListView* list = GetParticipantList()) {
        if (QTreeWidgetItem* item = list->FindUserRow(userId)) {
            item->setText(0, ParticipantLabel(entry, name));
            setRowImage(*item, m_imageList, image);
        }
    }
    GetParticipantDrawing().SetUserName(userId, name);
    GetParticipantDrawing().SetUserImage(userId, image);
    if (askAbsence && asksAbsenceMessage(entry.state))
        AskAbsenceMessage(userId);
    if (m_pFrame != nullptr)
        m_pFrame->UpdateTitle();
    UpdatePresenceNotice(true);
    update();
}

void CWhisperView::AskAbsenceMessage(const QString& userId) {
    CClientSocketIOAgent::Instance().SendWhisperOutMessageRQ(
        userId, QStringList{CMyInfo_::GetUserId()}, m_strChatKey);
}

// ---- Joining, inviting, leaving ----

// Only somebody in the chat may bring users into it. A packet for a chat
// that arrives first makes a frame holding its sender, so it passes.
bool CWhisperView::AcceptsParticipantsFrom(const QString& sender, const char* where) {
    if (sender.isEmpty() || IsParticipant(sender))
        return true;
    CLogFile::Instance().Write(
        "[ WARNING ] CWhisperView::%s() - users named by %s, who is not in this chat, are refused.",
        where, qUtf8Printable(sender));
    return false;
}

void CWhisperView::TakeInParticipant(const QString& userId, bool askAbsence) {
    const ParticipantEntry entry = ReadParticipantEntry(userId);
    // The own row may stand already (made for a view that did not list it).
    CInviteUserListView* list = GetParticipantList();
    if (list == nullptr || !list->HasUser(userId))
        AddParticipantRow(userId, entry.state);
    {
        Lock guard(m_csUserList);
        m_saUserList.append(userId);
        m_saAllUserList.append(userId);
    }
    if (!entry.known)
        FetchUnknownParticipant(userId, askAbsence);
    else if (askAbsence && asksAbsenceMessage(entry.state))
        AskAbsenceMessage(userId);
    if (m_pFrame != nullptr)
        m_pFrame->UpdateTitle();
}

void CWhisperView::UserJoined(const QString& idsText, const QString& sender) {
    if (!AcceptsParticipantsFrom(sender, "UserJoined"))
        return;
    QStringList ids;
    ReadParticipantIds(idsText, ids);
    for (const QString& id : std::as_const(ids)) {
        if (IsParticipant(id))
            continue;
        TakeInParticipant(id, false);
        WriteNotifyNotice(
            QStringLiteral("%1 님이 대화에 참여했습니다.").arg(ParticipantNoticeName(id)),
            chat::kWithNoticePrefix, chat::kNoticeSeparator);
    }
    UpdatePresenceNotice(true);
}

void CWhisperView::AddParticipants(const QString& idsText, const QString& sender) {
    if (!AcceptsParticipantsFrom(sender, "AddParticipants"))
        return;
    const QString ownId = CMyInfo_::GetUserId();
    QStringList ids;
    ReadParticipantIds(idsText, ids);
    for (const QString& id : std::as_const(ids)) {
        if (IsParticipant(id))
            continue;
        TakeInParticipant(id, id != ownId);
    }
    UpdatePresenceNotice(true);
}

void CWhisperView::UserLeft(const QString& userId) {
    // Pieces of the user's messages still being collected ("<id>-<number>"):
    // only keys whose rest is a number, so that "a" leaving keeps the
    // pieces of "ab" and of "a-b".
    RtfChains().DropSender(userId);
    qsizetype participantCount = 0;
    {
        Lock guard(m_csUserList);
        participantCount = m_saUserList.size();
    }
    if (participantCount <= 2) {
        // The other side opens the chat again with the next message.
        m_bJoinSent = false;
        return;
    }
    if (CInviteUserListView* list = GetParticipantList()) {
        if (QTreeWidgetItem* item = list->FindUserRow(userId)) {
            delete item;
            GetParticipantDrawing().RemoveUser(userId);
            update();
            WriteNotifyNotice(
                QStringLiteral("%1 님이 대화창을 나가셨습니다.").arg(ParticipantNoticeName(userId)),
                chat::kWithNoticePrefix, chat::kNoticeSeparator);
        }
    }
    {
        Lock guard(m_csUserList);
        const qsizetype at = m_saUserList.lastIndexOf(userId);
        if (at >= 0)
            m_saUserList.removeAt(at);
    }
    if (m_pFrame != nullptr)
        m_pFrame->UpdateTitle();
    UpdatePresenceNotice(true);
    m_strLastSpeaker.clear();
}

void CWhisperView::BroadcastInvitation(const QString& invitedText, const QStringList& invitedIds) {
    if (!m_bJoinSent) {
        // The invited users hear of the chat with its first message.
        SetFocusToInput();
        return;
    }
    CClientSocketIOAgent& link = CClientSocketIOAgent::Instance();
    const QString ownId = CMyInfo_::GetUserId();
    {
        Lock guard(m_csUserList);
        for (const QString& id : std::as_const(m_saUserList)) {
            if (id != ownId && !invitedIds.contains(id))
                link.SendWhisperInvite(id, invitedText, m_strChatKey);
        }
    }
    for (const QString& id : invitedIds) {
        if (id != ownId)
            link.SendWhisperJoin(id, GetOtherParticipantsText(id), m_strChatKey);
    }
    SetFocusToInput();
}

// ---- The presence bar ----

void CWhisperView::UpdatePresenceNotice(bool keepAtBottom) {
    const QString ownId = CMyInfo_::GetUserId();
    QStringList away;
    int awayState = 0;
    int ownState = kStateOnline;
    {
        Lock guard(m_csUserList);
        for (const QString& id : std::as_const(m_saUserList)) {
            const ParticipantEntry entry = ReadParticipantEntry(id);
            if (id == ownId) {
                ownState = entry.known ? entry.state : CMyInfo_::GetMyState();
            } else if (entry.state != kStateOnline) {
                away.append(id);
                awayState = entry.state;
            }
        }
    }
    QString text;
    if (away.size() == 1) {
        const ParticipantEntry entry = ReadParticipantEntry(away.front());
        text = QStringLiteral("%1 님이 [%2]이므로 응답하지 않을 수도 있습니다.")
                   .arg(FormatUserDisplayName(entry.nameText, 0),
                        CDBEmulator::GetStatusText(awayState));
    } else if (away.size() > 1) {
        text = QStringLiteral("일부 대화상대는 응답하지 않을수도 있습니다.");
    }
    if (ownState != kStateOnline) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += QStringLiteral("회원님은 현재 [%1]으로 설정되어 있습니다.")
                    .arg(CDBEmulator::GetStatusText(ownState));
    }

    bool locked = false;
    COutputChatEditView* output = GetOutputView();
    if (keepAtBottom && output != nullptr) {
        const QScrollBar* bar = output->verticalScrollBar();
        if (bar->maximum() - bar->value() <= 1) {
            output->setUpdatesEnabled(false);
            locked = true;
        }
    }
    if (CCtrlMessageBar* bar = GetMessageBar()) {
        if (text.isEmpty())
            bar->Show(false);
        else
            bar->SetMessage(text, -1, true);
    }
    // The timer scrolls the output back to its end and unlocks it.
    if (locked)
        platform::setTimer(handle(), chat::kScrollToBottomTimer, chat::kScrollToBottomMs);
}

// ---- The participant menu over the drawing ----

void CWhisperView::OnContextMenu(const QPoint& screenPoint) {
    CInviteUserListView* list = GetParticipantList();
    if (list == nullptr || list->isVisible())
        return;
    const QRect area(list->mapToGlobal(QPoint(0, 0)), list->size());
    if (!area.contains(screenPoint))
        return;
    m_menuPoint = mapFromGlobal(screenPoint);
    const QString userId = GetParticipantDrawing().GetUserAt(m_menuPoint);
    list->ShowContextMenu(!userId.isEmpty(), !userId.isEmpty() && userId == CMyInfo_::GetUserId());
}

void CWhisperView::OnUserInfo() {
    const QString userId = GetParticipantDrawing().GetUserAt(m_menuPoint);
    // No user under the point: the main frame says that none is selected.
    const QStringList userIds = userId.isEmpty() ? QStringList() : QStringList{userId};
    auto* actions =
        m_pMainView != nullptr ? dynamic_cast<MainFrameActions*>(m_pMainView->window()) : nullptr;
    if (actions == nullptr) {
        CLogFile::Instance().Write(
            "[ WARNING ] CWhisperView::OnUserInfo() - no main frame shows user information.");
        return;
    }
    actions->ShowUserInfo(userIds);
}

void CWhisperView::contextMenuEvent(QContextMenuEvent* event) {
    OnContextMenu(event->globalPos());
    event->accept();
}
