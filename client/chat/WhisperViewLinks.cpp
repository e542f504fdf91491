// The answer words of the chat's questions in its output, the links of chat
// text, the keys the view keeps from its controls, a participant's logout and
// what the chat does when it ends.
#include <map>
#include <optional>
#include <set>
#include <vector>

#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QTextCursor>
#include <QTreeWidgetItem>
#include <QUrl>

#include "client/calls/CV2ChatManager.h"
#include "client/chat/ActionLinkRegistry.h"
#include "client/chat/CInviteUserDrawManage.h"
#include "client/chat/CWhisperFrameWnd.h"
#include "client/chat/CWhisperView.h"
#include "client/chat/ChatBackupRecord.h"
#include "client/chat/ChatConstants.h"
#include "client/chat/ParticipantLabels.h"
#include "client/chat/WhisperViewSkinViews.h"
#include "client/contacts/CSelectUserDialog.h"
#include "client/transfer/CTFOWAgent.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CMyInfo_.h"
#include "core/ClientSettings.h"
#include "platform/UrlOpener.h"

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

const char* const kLogoutNotice = "%1 님이 메신저를 로그아웃하셨습니다.";
// The participant list keeps a row's picture index under this role.
constexpr int kImageRole = Qt::UserRole;
constexpr int kLoggedOut = 0;

// The sequences under which a file of this number is offered to the peer.
std::vector<int> offeredSequences(const CTFOWAgent& files, const QString& peer, int number) {
    std::vector<int> sequences;
    files.CollectSequences(TfowRole::Sending, peer, number, sequences);
    return sequences;
}

std::map<QString, std::set<int>> receivedBatchLinks(const CTFOWAgent& files, int batchId) {
    std::map<QString, std::set<int>> links;
    files.CollectLinkIdsByPeer(batchId, links);
    return links;
}

// "수락" of a call prompt accepts the call the call manager holds for this
// chat; without one the prompt's request is withdrawn.
void acceptCallOrWithdraw(CWhisperView& view, int kind) {
    int state = VoiceVideoCalls::kNoCall;
    QString callKey;
    if (CV2ChatManager* manager = CV2ChatManager::Instance())
        state = manager->GetCurrentChat(callKey);
    const bool thisChat = !callKey.isEmpty() && callKey == view.GetChatKey();
    if (thisChat && state == VoiceVideoCalls::kVideoListening) {
        view.AcceptCall(chat::kLinkIncomingVideoCall);
    } else if (thisChat && state == VoiceVideoCalls::kVoiceListening) {
        view.AcceptCall(chat::kLinkIncomingVoiceCall);
    } else if (kind == chat::kLinkIncomingVideoCall) {
        view.StopVideoChat(CMyInfo_::GetUserId(), {});
    } else if (kind == chat::kLinkIncomingVoiceCall) {
        view.StopVoiceChat(CMyInfo_::GetUserId(), {});
    }
}

void cancelOfferedBatch(CWhisperView& view, int batchId) {
    const QString ownId = CMyInfo_::GetUserId();
    std::map<QString, std::set<int>> numbers;
    view.GetTfowAgent().CollectFileNumbersByPeer(batchId, numbers);
    for (const auto& [peer, peerNumbers] : numbers) {
        for (const int number : peerNumbers)
            view.EndTfowTransfers(ownId, peer, chat::kLinkOfferedFile, number,
                                  offeredSequences(view.GetTfowAgent(), peer, number), {});
    }
}

bool isEscape(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

// Y or N pressed with Ctrl (a press, or the override before it).
std::optional<int> answerKeyOf(QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return std::nullopt;
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    if (!keyEvent->modifiers().testFlag(Qt::ControlModifier))
        return std::nullopt;
    if (keyEvent->key() != Qt::Key_Y && keyEvent->key() != Qt::Key_N)
        return std::nullopt;
    return keyEvent->key();
}

// What Ctrl+Y or Ctrl+N answers, as the registry picked it.
void runKeyAction(CWhisperView& view, chat::ActionKeyAction action) {
    using K = chat::ActionKeyAction;
    const QString ownId = CMyInfo_::GetUserId();
    switch (action) {
        case K::AcceptVideoCall:
            view.AcceptCall(chat::kLinkIncomingVideoCall);
            break;
        case K::AcceptVoiceCall:
            view.AcceptCall(chat::kLinkIncomingVoiceCall);
            break;
        case K::AcceptRemoteControl: {
            QString peer;
            view.HasLink(chat::kLinkIncomingRemoteControl, &peer);
            view.AcceptRemoteControl(chat::kLinkIncomingRemoteControl, peer);
            break;
        }
        case K::StopVideoCall:
            view.StopVideoChat(ownId, {});
            break;
        case K::StopVoiceCall:
            view.StopVoiceChat(ownId, {});
            break;
        case K::StopRemoteControl:
            view.StopRemoteControl(ownId, {}, chat::kLinkMyRemoteControl, {});
            view.StopRemoteControl(ownId, {}, chat::kLinkIncomingRemoteControl, {});
            break;
        case K::None:
            break;
    }
}

// A logged-out peer can answer nothing any more: his calls (in a chat of
// two, where the call is his), his remote control and every file offered
// to him or by him end as if he had ended them or been refused.
void endQuestionsOf(CWhisperView& view, const QString& userId, bool twoParticipants) {
    const QString ownId = CMyInfo_::GetUserId();
    if (twoParticipants) {
        view.StopVideoChat(userId, {});
        view.StopVoiceChat(userId, {});
    }
    view.StopRemoteControl(userId, ownId, chat::kLinkMyRemoteControl, {});
    view.StopRemoteControl(userId, ownId, chat::kLinkIncomingRemoteControl, {});
    const CTFOWAgent& files = view.GetTfowAgent();
    std::set<int> sending;
    std::set<int> receiving;
    files.CollectBatchIdsOfPeer(userId, sending, receiving);
    for (const int batchId : sending) {
        std::set<int> numbers;
        files.CollectFileNumbers(batchId, userId, numbers);
        for (const int number : numbers)
            view.EndTfowTransfers(ownId, userId, chat::kLinkOfferedFile, number,
                                  offeredSequences(files, userId, number), {});
    }
    for (const int batchId : receiving) {
        std::set<int> linkIds;
        files.CollectLinkIds(batchId, userId, linkIds);
        for (const int linkId : linkIds)
            view.EndTfowTransfers(ownId, userId, chat::kLinkReceivingFile, linkId,
                                  {files.GetSequenceIndex(userId, linkId)}, {});
    }
}

}  // namespace

void CWhisperView::ConnectLinks() {
    COutputChatEditView& output = m_views->output;
    m_actionLinks = std::make_unique<chat::ActionLinkRegistry>(output.document());
    output.SetLinkHandler([this](int start, int end) { OnOutputLink(start, end); });
    output.installEventFilter(this);
    m_views->input.installEventFilter(this);
}

// --- the registry, with the output's selection put back at the end ---

int CWhisperView::AddLinks(int kind, const QString& user, int position, int value,
                           const QString& word1, const QString& word2, const QString& word3) {
    const int id = m_actionLinks->AddLinks(kind, user, position, value, {word1, word2, word3});
    m_views->output.moveCursor(QTextCursor::End);
    return id;
}

bool CWhisperView::ReplaceLinks(int kind, const QString& user, int id, const QString& word1,
                                const QString& word2, const QString& target) {
    const bool replaced = m_actionLinks->ReplaceLinks(kind, user, id, word1, word2, target);
    m_views->output.moveCursor(QTextCursor::End);
    return replaced;
}

int CWhisperView::RemoveLinks(int kind, const QString& user) {
    return m_actionLinks->RemoveLinks(kind, user);
}

int CWhisperView::RemoveLink(int kind, const QString& user, int id) {
    return m_actionLinks->RemoveLink(kind, user, id);
}

void CWhisperView::RemoveLinksByValue(int kind, int value) {
    m_actionLinks->RemoveLinksByValue(kind, value);
}

QString CWhisperView::TakeLinks(int kind) {
    return m_actionLinks->TakeLinks(kind);
}

bool CWhisperView::HasLink(int kind, QString* user) const {
    return m_actionLinks->HasLink(kind, user);
}

QString CWhisperView::FindLink(int kind, int& id) const {
    return m_actionLinks->FindLink(kind, id);
}

// --- clicks ---

void CWhisperView::OnOutputLink(int start, int end) {
    COutputChatEditView& output = m_views->output;
    QTextCursor cursor(output.document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    const QString word = cursor.selectedText();
    output.moveCursor(QTextCursor::End);
    if (const auto link = m_actionLinks->FindAt(start, end)) {
        RunLinkAction(*link, word);
        return;
    }
    // An answer word whose question is gone is plain text now.
    if (word == chat::kWordCancel || word == chat::kWordAccept || word == chat::kWordRefuse)
        return;
    OpenChatTextLink(word);
}

void CWhisperView::RunLinkAction(const chat::ActionLink& link, const QString& word) {
    using A = chat::ActionLinkAction;
    const QString ownId = CMyInfo_::GetUserId();
    const CTFOWAgent& files = GetTfowAgent();
    switch (chat::ActionLinkRegistry::ActionOf(word, link.kind)) {
        case A::StopVideoCall:
        case A::RefuseVideoCall:
            StopVideoChat(ownId, {});
            break;
        case A::StopVoiceCall:
        case A::RefuseVoiceCall:
            StopVoiceChat(ownId, {});
            break;
        case A::StopRemoteControl:
            StopRemoteControl(ownId, link.user, chat::kLinkMyRemoteControl, {});
            break;
        case A::RefuseRemoteControl:
            StopRemoteControl(ownId, link.user, chat::kLinkIncomingRemoteControl, {});
            break;
        case A::AcceptRemoteControl:
            AcceptRemoteControl(chat::kLinkIncomingRemoteControl, link.user);
            break;
        case A::EndOfferedFile:
            EndTfowTransfers(ownId, link.user, chat::kLinkOfferedFile, link.id,
                             offeredSequences(files, link.user, link.id), {});
            break;
        case A::EndReceivingFile:
        case A::RefuseFile:
            EndTfowTransfers(ownId, link.user, chat::kLinkReceivingFile, link.id,
                             {files.GetSequenceIndex(link.user, link.id)}, {});
            break;
        case A::AcceptFile:
            AcceptTfowFile(chat::kLinkReceivingFile, link.user, link.id, {});
            break;
        case A::SaveFileAs:
            SaveTfowFileAs(link.user, link.id);
            break;
        case A::AcceptCall:
            acceptCallOrWithdraw(*this, link.kind);
            break;
        case A::OpenTarget:
            if (!link.target.isEmpty())
                platform::UrlOpener::current().openUrl(QUrl::fromLocalFile(link.target));
            break;
        case A::CancelBatch:
            cancelOfferedBatch(*this, link.user.toInt());
            break;
        case A::AcceptBatch:
            for (const auto& [peer, linkIds] : receivedBatchLinks(files, link.user.toInt())) {
                for (const int linkId : linkIds)
                    AcceptTfowFile(chat::kLinkReceivingFile, peer, linkId, {});
            }
            break;
        case A::RefuseBatch:
            for (const auto& [peer, linkIds] : receivedBatchLinks(files, link.user.toInt())) {
                for (const int linkId : linkIds)
                    EndTfowTransfers(ownId, peer, chat::kLinkReceivingFile, linkId,
                                     {files.GetSequenceIndex(peer, linkId)}, {});
            }
            break;
        case A::None:
            break;
    }
}

// Chat text comes from peers: only a web page is opened, and through the
// desktop's opener, never as a command line.
void CWhisperView::OpenChatTextLink(const QString& word) {
    if (const auto url = chat::WebAddressOf(word))
        platform::UrlOpener::current().openUrl(*url);
}

// --- keys ---

// Esc would reach the frame from the input or the output; the chat keeps it.
// Ctrl+Y and Ctrl+N answer the pending questions and are kept only when
// they answered one.
bool CWhisperView::eventFilter(QObject* watched, QEvent* event) {
    if (isEscape(event)) {
        // Accepting the override keeps Esc from being a shortcut; the press
        // itself then goes nowhere.
        event->accept();
        return true;
    }
    const std::optional<int> key = m_actionLinks ? answerKeyOf(event) : std::nullopt;
    if (key) {
        const bool yes = *key == Qt::Key_Y;
        const chat::ActionKeyAction action =
            yes ? m_actionLinks->CtrlYAction() : m_actionLinks->CtrlNAction();
        if (action != chat::ActionKeyAction::None) {
            event->accept();
            // The override only claims the key; the press answers.
            if (event->type() == QEvent::KeyPress)
                runKeyAction(*this, action);
            return true;
        }
    }
    return CJSkinView::eventFilter(watched, event);
}

// --- presence ---

void CWhisperView::OnUserLogout(const QString& userId, int state) {
    CInviteUserListView* list = GetParticipantList();
    QTreeWidgetItem* row = list != nullptr ? list->FindUserRow(userId) : nullptr;
    if (row == nullptr)
        return;
    const ParticipantEntry entry = ReadParticipantEntry(userId);
    if (state != kLoggedOut) {
        const int image = ParticipantImageIndex(entry, state);
        row->setData(0, kImageRole, image);
        if (image >= 0 && static_cast<std::size_t>(image) < m_imageList.size())
            row->setIcon(0, QIcon(QPixmap::fromImage(m_imageList[std::size_t(image)])));
        GetParticipantDrawing().SetUserImage(userId, image);
        update();
    } else if (userId != CMyInfo_::GetUserId()) {
        bool participant = false;
        bool twoParticipants = false;
        {
            Lock guard(m_csUserList);
            participant = m_saUserList.contains(userId);
            twoParticipants = m_saUserList.size() == 2;
        }
        // The user is still a participant while his questions are ended, so
        // that they end as his own answers would.
        if (participant)
            endQuestionsOf(*this, userId, twoParticipants);
        {
            Lock guard(m_csUserList);
            for (qsizetype at = m_saUserList.size() - 1; at >= 0; --at) {
                if (m_saUserList.at(at) == userId)
                    m_saUserList.removeAt(at);
            }
        }
        if (m_pFrame != nullptr)
            m_pFrame->UpdateTitle();
        delete row;
        GetParticipantDrawing().RemoveUser(userId);
        update();
        WriteErrorNotice(QString::fromUtf8(kLogoutNotice).arg(ParticipantNoticeName(userId, entry)),
                         chat::kWithNoticePrefix, chat::kNoticeSeparator);
    }
    UpdatePresenceNotice(true);
}

// --- the end ---

void CWhisperView::OnDestroy() {
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    const QString shown = m_views->output.toPlainText().trimmed();
    const bool autoSave = ClientSettingsReader().GetBool(
        QStringLiteral("MessengerAppInfo"), QStringLiteral("AUTO_SAVE_CHAT_CONTENT"), true);
    if (autoSave && !shown.isEmpty() && shown != QString::fromUtf8(ChatBackupRecord::kStartNotice))
        SaveChatContent();
    // Every open question ends with the chat, and the peers are told.
    const QString ownId = CMyInfo_::GetUserId();
    StopVideoChat(ownId, {});
    StopVoiceChat(ownId, {});
    StopRemoteControl(ownId, {}, chat::kLinkMyRemoteControl, {});
    StopRemoteControl(ownId, {}, chat::kLinkIncomingRemoteControl, {});
    EndTfowTransfers(ownId, {}, chat::kLinkOfferedFile, -1, {}, {});
    EndTfowTransfers(ownId, {}, chat::kLinkReceivingFile, -1, {}, {});
    m_actionLinks->TakeLinks(chat::kLinkReceivedFile);
    // The picker answers into this view: it goes before the view does.
    delete m_pSelectUserDlg.data();

    CClientSocketIOAgent& agent = CClientSocketIOAgent::Instance();
    if (!agent.IsConnected())
        return;
    QString key;
    {
        Lock guard(m_csUserList);
        key = m_strChatKey;
        for (const QString& id : std::as_const(m_saUserList)) {
            if (id != ownId)
                agent.SendWhisperEnd(id, key);
        }
    }
    agent.SendActLogWhisperEnd(key);
}
