// Remote control asked for and answered inside a chat of two: the request,
// the prompt with its warning and the answers are written into the output
// as questions, the signalling goes through the messenger server and the
// programs are started by the remote-control launcher of the call family.
//
// A request lives only as its question: kind 5 on the side that asked, kind
// 6 on the side asked; nothing else is kept.
#include <QTextDocument>

#include "client/calls/CRemoteControlManager.h"
#include "client/chat/ActionLinkRegistry.h"
#include "client/chat/COutputChatEditView.h"
#include "client/chat/CWhisperView.h"
#include "client/chat/ChatConstants.h"
#include "client/chat/ParticipantLabels.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

const char* const kSettingKey = "IS_USE_REMOTECONTROL";
const char* const kRequestSent =
    "%1 님에게 원격제어를 요청했습니다. 응답을 기다리거나 요청을 %2(Ctrl+N)할 수 있습니다.";
const char* const kTooManyParticipants =
    "원격제어에 참여 가능한 인원을 초과했습니다. 원격제어 기능은 최대 1인 까지만 초대 가능합니다.";
const char* const kRequestReceived =
    "%1 님이 원격제어를 요청했습니다. 요청을 %2(Ctrl+Y)하거나 %3(Ctrl+N)할 수 있습니다.";
const char* const kRequestWarning =
    "원격제어를 수락하면 상대방이 내 컴퓨터 화면을 보면서 마우스나 키보드를 움직일 수 있습니다.";
const char* const kAccepted = "원격제어 요청을 수락했습니다.";
const char* const kServerNotStarted = "원격제어 프로그램을 시작할 수 없습니다....";
const char* const kPeerAccepted = "%1 님이 원격제어 요청을 수락했습니다.";
const char* const kPeerBusy = "%1 님은 원격제어를 이미 이용하고 계십니다.";
const char* const kPeerNotStarted = "%1 님의 원격제어 프로그램을 시작할 수 없습니다.";
const char* const kPeerRefused = "%1 님이 원격제어 요청을 거절했습니다.";
const char* const kPeerCancelled = "%1 님이 원격제어 요청을 취소했습니다.";
const char* const kOwnRefused = "원격제어 요청을 거절했습니다.";
const char* const kOwnCancelled = "원격제어 요청을 취소했습니다.";

// The reasons of an "RCExit" refusal: the peer uses remote control already,
// or its server program could not be started.
constexpr int kReasonBusy = 1;
constexpr int kReasonNotStarted = 2;

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The reason's decimal value; 0 for an empty or unreadable text.
int ReasonValue(const QString& reason) {
    return reason.trimmed().toInt();
}

// The launcher keeps which chats have sessions, for the main window; without
// one nothing can start, so there is nobody to tell.
void ReportRequested(const QString& chatKey, const QString& peerId) {
    if (CRemoteControlManager* launcher = CRemoteControlManager::Instance())
        launcher->SessionRequested(chatKey, peerId);
}

void ReportEnded(const QString& chatKey, const QString& peerId) {
    if (CRemoteControlManager* launcher = CRemoteControlManager::Instance())
        launcher->SessionEnded(chatKey, peerId);
}

// The sender's kind is its own side of the request: 6 refuses the request
// this side made (kind 5 here), 5 withdraws the one it made (kind 6 here).
void PeerStoppedRemoteControl(CWhisperView& view, const QString& senderId, int kind,
                              const QString& reason) {
    const QString name = ParticipantNoticeName(senderId);
    if (kind == chat::kLinkIncomingRemoteControl) {
        if (view.RemoveLinks(chat::kLinkMyRemoteControl, senderId) == 0)
            return;
        ReportEnded(view.GetChatKey(), senderId);
        const char* text = kPeerRefused;
        switch (ReasonValue(reason)) {
            case kReasonBusy:
                text = kPeerBusy;
                break;
            case kReasonNotStarted:
                text = kPeerNotStarted;
                break;
            default:
                break;
        }
        view.WriteErrorNotice(Text(text).arg(name), chat::kWithNoticePrefix,
                              chat::kNoticeSeparator);
        return;
    }
    if (view.RemoveLinks(chat::kLinkIncomingRemoteControl, senderId) == 0)
        return;
    ReportEnded(view.GetChatKey(), senderId);
    view.WriteErrorNotice(Text(kPeerCancelled).arg(name), chat::kWithNoticePrefix,
                          chat::kNoticeSeparator);
}

// An empty peer answers every pending question of the kind, one peer after
// the other.
void StopOwnRemoteControl(CWhisperView& view, const QString& peerId, int kind,
                          const QString& reason) {
    CClientSocketIOAgent& agent = CClientSocketIOAgent::Instance();
    const QString key = view.GetChatKey();
    if (kind == chat::kLinkIncomingRemoteControl) {
        if (!peerId.isEmpty()) {
            view.RemoveLinks(kind, peerId);
            ReportEnded(key, peerId);
            agent.SendRCExit(peerId, kind, key, reason);
        } else {
            bool any = false;
            for (QString peer = view.TakeLinks(kind); !peer.isEmpty();
                 peer = view.TakeLinks(kind)) {
                ReportEnded(key, peer);
                agent.SendRCExit(peer, kind, key, reason);
                any = true;
            }
            if (!any)
                return;
        }
        const int value = ReasonValue(reason);
        if (value != kReasonBusy && value != kReasonNotStarted)
            view.WriteErrorNotice(Text(kOwnRefused), chat::kWithNoticePrefix,
                                  chat::kNoticeSeparator);
        return;
    }
    if (!peerId.isEmpty()) {
        view.WriteErrorNotice(Text(kOwnCancelled), chat::kWithNoticePrefix, chat::kNoticeSeparator);
        view.RemoveLinks(kind, peerId);
        ReportEnded(key, peerId);
        agent.SendRCExit(peerId, kind, key, reason);
        return;
    }
    bool any = false;
    for (QString peer = view.TakeLinks(kind); !peer.isEmpty(); peer = view.TakeLinks(kind)) {
        ReportEnded(key, peer);
        agent.SendRCExit(peer, kind, key, reason);
        any = true;
    }
    if (any)
        view.WriteErrorNotice(Text(kOwnCancelled), chat::kWithNoticePrefix, chat::kNoticeSeparator);
}

// The chat key names the chat, not who may speak in it: remote-control
// packets count only from another participant.
bool IsRemoteControlPeer(CWhisperView& view, const QString& userId) {
    return !userId.isEmpty() && userId != CMyInfo_::GetUserId() && view.IsParticipant(userId);
}

// Where words just written end: the position their question is found from.
int OutputLength(const CWhisperView& view) {
    COutputChatEditView* output = view.GetOutputView();
    return output != nullptr ? output->document()->characterCount() - 1 : 0;
}

}  // namespace

void CWhisperView::RequestRemoteControl() {
    if (CDBEmulator::Instance().GetConfigurationInfo(QString::fromLatin1(kSettingKey)) ==
        QLatin1String("N"))
        return;
    const QString ownId = CMyInfo_::GetUserId();
    QString peer;
    QString key;
    qsizetype count = 0;
    {
        Lock guard(m_csUserList);
        count = m_saUserList.size();
        key = m_strChatKey;
        for (const QString& id : std::as_const(m_saUserList)) {
            if (id != ownId)
                peer = id;
        }
    }
    if (count != 2 || peer.isEmpty()) {
        WriteErrorNotice(Text(kTooManyParticipants), chat::kWithNoticePrefix,
                         chat::kNoticeSeparator);
        return;
    }
    WriteNotifyNotice(Text(kRequestSent).arg(ParticipantNoticeName(peer), chat::kWordCancel),
                      chat::kWithNoticePrefix, chat::kNoticeSeparator);
    AddLinks(chat::kLinkMyRemoteControl, peer, OutputLength(*this), -1, chat::kWordCancel);
    ReportRequested(key, peer);
    CClientSocketIOAgent::Instance().SendRCRequest(peer, key);
}

void CWhisperView::OnRemoteControlRequested(const QString& peerId) {
    if (!IsRemoteControlPeer(*this, peerId))
        return;
    WriteNotifyNotice(Text(kRequestReceived)
                          .arg(ParticipantNoticeName(peerId), chat::kWordAccept, chat::kWordRefuse),
                      chat::kWithNoticePrefix, chat::kNoticeSeparator);
    WriteWarningNotice(Text(kRequestWarning), chat::kWithNoticePrefix, chat::kNoticeSeparator);
    AddLinks(chat::kLinkIncomingRemoteControl, peerId, OutputLength(*this), -1, chat::kWordAccept,
             chat::kWordRefuse);
    ReportRequested(GetChatKey(), peerId);
}

void CWhisperView::AcceptRemoteControl(int kind, const QString& peerId) {
    RemoveLinks(kind, peerId);
    CRemoteControlManager* launcher = CRemoteControlManager::Instance();
    const QString key = GetChatKey();
    // Without a launcher no server program can run: the peer is told as for
    // one that failed to start.
    if (launcher == nullptr || !launcher->StartServer(peerId, key)) {
        WriteErrorNotice(Text(kServerNotStarted), chat::kWithNoticePrefix, chat::kNoticeSeparator);
        StopRemoteControl(CMyInfo_::GetUserId(), peerId, kind, QString::number(kReasonNotStarted));
        return;
    }
    WriteNotifyNotice(Text(kAccepted), chat::kWithNoticePrefix, chat::kNoticeSeparator);
    CClientSocketIOAgent::Instance().SendRCRequestAccept(peerId, key);
}

void CWhisperView::OnRemoteControlAccepted(const QString& peerId) {
    // Only an answer to a request of ours starts the viewer: an acceptance
    // nobody asked for must not make this client run a program.
    if (!IsRemoteControlPeer(*this, peerId) || RemoveLinks(chat::kLinkMyRemoteControl, peerId) == 0)
        return;
    WriteNotifyNotice(Text(kPeerAccepted).arg(ParticipantNoticeName(peerId)),
                      chat::kWithNoticePrefix, chat::kNoticeSeparator);
    const QString key = GetChatKey();
    if (CRemoteControlManager* launcher = CRemoteControlManager::Instance())
        launcher->StartViewer(peerId, key);
    else
        CLogFile::Instance().Write(
            "[ INFO ] CWhisperView::OnRemoteControlAccepted() - no remote-control viewer is "
            "installed.");
    CClientSocketIOAgent::Instance().SendActLogRCStarted(peerId);
}

void CWhisperView::StopRemoteControl(const QString& senderId, const QString& peerId, int kind,
                                     const QString& reason) {
    if (kind != chat::kLinkMyRemoteControl && kind != chat::kLinkIncomingRemoteControl)
        return;
    if (senderId == CMyInfo_::GetUserId())
        StopOwnRemoteControl(*this, peerId, kind, reason);
    else if (IsRemoteControlPeer(*this, senderId))
        PeerStoppedRemoteControl(*this, senderId, kind, reason);
}
