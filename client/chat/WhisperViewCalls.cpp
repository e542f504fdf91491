// CWhisperView: the dialogue around voice and video calls. The view checks
// that no second call can start anywhere in the client, writes the prompts
// and results into the output with their answer words, sends the signalling
// packets and tells the process-wide call manager what to start or stop.
// The two media follow the same rules with their own links, states, button
// and texts.

#include <mutex>

#include "client/calls/CV2ChatManager.h"
#include "client/calls/VoiceVideoCalls.h"
#include "client/chat/ActionLinkRegistry.h"
#include "client/chat/CInviteUserDrawManage.h"
#include "client/chat/COutputChatEditView.h"
#include "client/chat/CWhisperView.h"
#include "client/chat/CallDialogueTexts.h"
#include "client/chat/ChatConstants.h"
#include "client/chat/ParticipantLabels.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/FormatUserDisplayName.h"

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;
using calls::CallMedium;

const char* const kUseCallsKey = "IS_USE_V2CHAT";
constexpr std::uintptr_t kConnected = 1;
constexpr std::uintptr_t kFailed = 2;

// What differs between the two media.
struct Medium {
    CallMedium medium;
    int myLink;        // kind of my request's "취소"
    int incomingLink;  // kind of a received request's "수락"/"거절"
    int requested;
    int listening;
    int connected;
    int managerMedium;  // what RequestListen and ConnectToPeer take
    int connection;     // what RequestConnect starts
};

const Medium kVideo{CallMedium::Video,
                    chat::kLinkMyVideoCall,
                    chat::kLinkIncomingVideoCall,
                    VoiceVideoCalls::kVideoRequested,
                    VoiceVideoCalls::kVideoListening,
                    VoiceVideoCalls::kVideoConnected,
                    CV2ChatManager::kVideo,
                    CV2ChatManager::kVideoWithVoice};
const Medium kVoice{CallMedium::Voice,
                    chat::kLinkMyVoiceCall,
                    chat::kLinkIncomingVoiceCall,
                    VoiceVideoCalls::kVoiceRequested,
                    VoiceVideoCalls::kVoiceListening,
                    VoiceVideoCalls::kVoiceConnected,
                    CV2ChatManager::kVoice,
                    CV2ChatManager::kVoiceOnly};

// The call manager as the view asks it; with none installed there is no
// call and none can start.
struct CallManager {
    static int CurrentChat(QString& chatKey) {
        chatKey.clear();
        CV2ChatManager* manager = CV2ChatManager::Instance();
        return manager != nullptr ? manager->GetCurrentChat(chatKey) : VoiceVideoCalls::kNoCall;
    }
    static int Status() {
        CV2ChatManager* manager = CV2ChatManager::Instance();
        return manager != nullptr ? manager->GetStatus() : VoiceVideoCalls::kServiceClosed;
    }
    static void SetCurrentChat(int state, const QString& chatKey) {
        if (CV2ChatManager* manager = CV2ChatManager::Instance())
            manager->SetCurrentChat(state, chatKey);
    }
    static bool IsListening(const Medium& medium) {
        CV2ChatManager* manager = CV2ChatManager::Instance();
        if (manager == nullptr)
            return false;
        return medium.medium == CallMedium::Video ? manager->IsVideoListening()
                                                  : manager->IsVoiceListening();
    }
    static bool RequestListen(const QString& peerId, const Medium& medium, const QString& chatKey) {
        CV2ChatManager* manager = CV2ChatManager::Instance();
        return manager != nullptr && manager->RequestListen(peerId, medium.managerMedium, chatKey);
    }
    static bool RequestConnect(const QString& peerId, const Medium& medium) {
        CV2ChatManager* manager = CV2ChatManager::Instance();
        return manager != nullptr && manager->RequestConnect(peerId, medium.connection);
    }
    static void ConnectToPeer(const QString& peerId, const Medium& medium, const QString& address,
                              const QString& chatKey) {
        if (CV2ChatManager* manager = CV2ChatManager::Instance())
            manager->ConnectToPeer(peerId, medium.managerMedium, address, chatKey);
    }
    static void StopThreads() {
        if (CV2ChatManager* manager = CV2ChatManager::Instance())
            manager->StopThreads();
    }
};

QString displayName(const QString& userId) {
    if (userId.isEmpty())
        return {};
    return FormatUserDisplayName(ReadParticipantEntry(userId).nameText, 1);
}

void sendExit(const Medium& medium, const QString& peerId, const QString& chatKey,
              const QString& reason) {
    CClientSocketIOAgent& agent = CClientSocketIOAgent::Instance();
    if (medium.medium == CallMedium::Video)
        agent.SendVideoExit(peerId, chatKey, reason);
    else
        agent.SendVoiceExit(peerId, chatKey, reason);
}

// The length of the output, where the words just written end.
int outputLength(CWhisperView& view) {
    COutputChatEditView* output = view.GetOutputView();
    return output != nullptr ? int(output->document()->characterCount() - 1) : 0;
}

CSkinSelectBitmapButton& buttonOf(CWhisperView& view, const Medium& medium) {
    return medium.medium == CallMedium::Video ? view.GetVideoButton() : view.GetVoiceButton();
}

void writeError(CWhisperView& view, const QString& text) {
    view.WriteErrorNotice(text, chat::kWithNoticePrefix, chat::kNoticeSeparator);
}

void writeNotice(CWhisperView& view, const QString& text) {
    view.WriteNotifyNotice(text, chat::kWithNoticePrefix, chat::kNoticeSeparator);
}

// A video call shows the pictures in the participant area.
void showVideoArea(CWhisperView& view) {
    if (!view.IsParticipantAreaShown())
        view.OnToggleParticipantArea();
    view.GetParticipantDrawing().SetVideoMode(true);
    view.update();
}

// Call packets name a chat by its key only; the view acts on those of its
// own participants. Ids are no chat text and may be logged.
bool fromParticipant(CWhisperView& view, const QString& userId, const char* where) {
    if (!userId.isEmpty() && userId != CMyInfo_::GetUserId() && view.IsParticipant(userId))
        return true;
    CLogFile::Instance().Write("[ WARNING ] CWhisperView::%s() - %s is no participant of the chat.",
                               where, qUtf8Printable(userId));
    return false;
}

void requestCall(CWhisperView& view, const Medium& medium) {
    if (CDBEmulator::Instance().GetConfigurationInfo(QString::fromLatin1(kUseCallsKey)) == u"N")
        return;
    const calls::CallTexts& texts = calls::TextsFor(medium.medium);
    const QString ownId = CMyInfo_::GetUserId();
    if (buttonOf(view, medium).IsSelected()) {
        if (medium.medium == CallMedium::Video)
            view.StopVideoChat(ownId, {});
        else
            view.StopVoiceChat(ownId, {});
        return;
    }
    QString peerId;
    {
        Lock guard(view.m_csUserList);
        const QStringList& participants = view.m_saUserList;
        if (participants.size() == 2 && participants.contains(ownId))
            peerId = participants.at(0) == ownId ? participants.at(1) : participants.at(0);
    }
    if (peerId.isEmpty() || peerId == ownId) {
        writeError(view, texts.oneToOneOnly);
        return;
    }
    const QString chatKey = view.GetChatKey();
    QString callChatKey;
    const int state = CallManager::CurrentChat(callChatKey);
    if (state >= VoiceVideoCalls::kVideoRequested && state <= VoiceVideoCalls::kVoiceConnected) {
        calls::HeldCallLinks links;
        links.myVideo = view.HasLink(chat::kLinkMyVideoCall);
        links.myVoice = view.HasLink(chat::kLinkMyVoiceCall);
        links.incomingVideo = view.HasLink(chat::kLinkIncomingVideoCall);
        links.incomingVoice = view.HasLink(chat::kLinkIncomingVoiceCall);
        const bool sameWindow = !callChatKey.isEmpty() && callChatKey == chatKey;
        writeError(view, calls::RequestRefusalText(state, medium.medium, sameWindow, links));
        return;
    }
    if (CallManager::Status() == VoiceVideoCalls::kServiceStopped) {
        writeError(view, texts.devicesClosing);
        return;
    }
    if (!CallManager::RequestListen(peerId, medium, chatKey)) {
        writeError(view, texts.unavailable);
        return;
    }
    buttonOf(view, medium).SetSelected(true);
    writeNotice(view, calls::FillIn(texts.requesting, {displayName(peerId), chat::kWordCancel}));
    view.AddLinks(medium.myLink, peerId, outputLength(view), -1, chat::kWordCancel);
    CClientSocketIOAgent& agent = CClientSocketIOAgent::Instance();
    if (medium.medium == CallMedium::Video)
        agent.SendVideoChatRequest(peerId, chatKey);
    else
        agent.SendVoiceChatRequest(peerId, chatKey);
}

void onCallRequested(CWhisperView& view, const Medium& medium, const QString& peerId) {
    if (!fromParticipant(
            view, peerId,
            medium.medium == CallMedium::Video ? "OnVideoChatRequested" : "OnVoiceChatRequested"))
        return;
    const QString chatKey = view.GetChatKey();
    QString callChatKey;
    const int state = CallManager::CurrentChat(callChatKey);
    // A busy client answers at once; the requester shows why.
    if (state != VoiceVideoCalls::kNoCall) {
        sendExit(medium, peerId, chatKey, QString::number(state));
        return;
    }
    const int status = CallManager::Status();
    if (status != VoiceVideoCalls::kServiceClosed) {
        sendExit(medium, peerId, chatKey, QString::number(status));
        return;
    }
    const calls::CallTexts& texts = calls::TextsFor(medium.medium);
    writeNotice(view, calls::FillIn(texts.requested,
                                    {displayName(peerId), chat::kWordAccept, chat::kWordRefuse}));
    view.AddLinks(medium.incomingLink, peerId, outputLength(view), -1, chat::kWordAccept,
                  chat::kWordRefuse);
    CallManager::SetCurrentChat(medium.listening, chatKey);
}

// The prompt's words stay until the call is connected: when it cannot be,
// ending the request finds them and tells the requester, also when the
// manager no longer holds the request for this chat. A request another chat
// is listening for is that chat's to accept, not this one's.
void acceptCall(CWhisperView& view, const Medium& medium) {
    const calls::CallTexts& texts = calls::TextsFor(medium.medium);
    QString peerId;
    if (!view.HasLink(medium.incomingLink, &peerId) || peerId.isEmpty())
        peerId = view.GetCallPeer(medium.incomingLink);
    QString callChatKey;
    CallManager::CurrentChat(callChatKey);
    const bool listensHere = !callChatKey.isEmpty() && callChatKey == view.GetChatKey() &&
                             CallManager::IsListening(medium);
    if (listensHere && CallManager::RequestConnect(peerId, medium)) {
        view.TakeLinks(medium.incomingLink);
        writeNotice(view, calls::FillIn(texts.started, {displayName(peerId)}));
        buttonOf(view, medium).SetSelected(true);
        if (medium.medium == CallMedium::Video)
            showVideoArea(view);
        return;
    }
    writeError(view, texts.unavailable);
    const QString ownId = CMyInfo_::GetUserId();
    if (medium.medium == CallMedium::Video)
        view.StopVideoChat(ownId, {});
    else
        view.StopVoiceChat(ownId, {});
}

// The call manager no longer belongs to this chat: what is left of the
// dialogue are its links.
void stopByLinks(CWhisperView& view, const Medium& medium, bool byMe, const QString& chatKey) {
    const calls::CallTexts& texts = calls::TextsFor(medium.medium);
    QString peerId = view.TakeLinks(medium.myLink);
    if (!peerId.isEmpty()) {
        writeError(view, byMe ? texts.iCancelled
                              : calls::FillIn(texts.peerRefused, {displayName(peerId)}));
        sendExit(medium, peerId, chatKey, {});
    }
    peerId = view.TakeLinks(medium.incomingLink);
    if (!peerId.isEmpty()) {
        writeError(view, byMe ? texts.iRefused
                              : calls::FillIn(texts.peerCancelled, {displayName(peerId)}));
        sendExit(medium, peerId, chatKey, {});
    }
    buttonOf(view, medium).SetSelected(false);
}

void stopByPeer(CWhisperView& view, const Medium& medium, int state, const QString& senderId,
                const QString& reason) {
    const calls::CallTexts& texts = calls::TextsFor(medium.medium);
    if (state == medium.connected) {
        const QString name = displayName(senderId);
        writeError(view,
                   name.isEmpty() ? texts.peerEndedNoName : calls::FillIn(texts.peerEnded, {name}));
        buttonOf(view, medium).SetSelected(false);
        CallManager::StopThreads();
    } else if (state == medium.listening) {
        const QString peerId = view.GetCallPeer(medium.incomingLink);
        writeError(view, peerId.isEmpty()
                             ? texts.requesterCancelled
                             : calls::FillIn(texts.peerCancelled, {displayName(peerId)}));
        CallManager::SetCurrentChat(VoiceVideoCalls::kNoCall, {});
    } else if (state == medium.requested) {
        const QString peerId = view.GetCallPeer(medium.myLink);
        QString text;
        if (reason.isEmpty()) {
            text = peerId.isEmpty() ? texts.requesteeRefused
                                    : calls::FillIn(texts.peerRefused, {displayName(peerId)});
        } else {
            text =
                calls::FillIn(calls::PeerRefusalText(reason, medium.medium), {displayName(peerId)});
        }
        writeError(view, text);
        buttonOf(view, medium).SetSelected(false);
        CallManager::SetCurrentChat(VoiceVideoCalls::kNoCall, {});
    }
}

// The last participant other than me.
QString lastPeer(CWhisperView& view) {
    const QString ownId = CMyInfo_::GetUserId();
    Lock guard(view.m_csUserList);
    for (qsizetype at = view.m_saUserList.size() - 1; at >= 0; --at) {
        if (view.m_saUserList.at(at) != ownId)
            return view.m_saUserList.at(at);
    }
    return {};
}

void stopByMe(CWhisperView& view, const Medium& medium, int state, const QString& chatKey) {
    const calls::CallTexts& texts = calls::TextsFor(medium.medium);
    if (state == medium.connected) {
        const QString peerId = lastPeer(view);
        const QString name = displayName(peerId);
        writeNotice(view,
                    name.isEmpty() ? texts.iEndedNoName : calls::FillIn(texts.iEnded, {name}));
        buttonOf(view, medium).SetSelected(false);
        CallManager::StopThreads();
        if (!peerId.isEmpty())
            sendExit(medium, peerId, chatKey, {});
    } else if (state == medium.listening) {
        const QString peerId = view.GetCallPeer(medium.incomingLink);
        writeError(view, texts.iRefused);
        CallManager::SetCurrentChat(VoiceVideoCalls::kNoCall, {});
        if (!peerId.isEmpty())
            sendExit(medium, peerId, chatKey, {});
    } else if (state == medium.requested) {
        const QString peerId = view.GetCallPeer(medium.myLink);
        writeError(view, texts.iCancelled);
        buttonOf(view, medium).SetSelected(false);
        CallManager::SetCurrentChat(VoiceVideoCalls::kNoCall, {});
        if (!peerId.isEmpty())
            sendExit(medium, peerId, chatKey, {});
    }
}

void stopCall(CWhisperView& view, const Medium& medium, const QString& senderId,
              const QString& reason) {
    const QString ownId = CMyInfo_::GetUserId();
    const bool byMe = senderId == ownId;
    if (!byMe &&
        !fromParticipant(view, senderId,
                         medium.medium == CallMedium::Video ? "StopVideoChat" : "StopVoiceChat"))
        return;
    const QString chatKey = view.GetChatKey();
    QString callChatKey;
    const int state = CallManager::CurrentChat(callChatKey);
    if (callChatKey.isEmpty() || callChatKey != chatKey)
        stopByLinks(view, medium, byMe, chatKey);
    else if (byMe)
        stopByMe(view, medium, state, chatKey);
    else
        stopByPeer(view, medium, state, senderId, reason);
    if (medium.medium == CallMedium::Video)
        view.GetParticipantDrawing().SetVideoMode(false);
    view.update();
}

void startCall(CWhisperView& view, const Medium& medium, const QString& peerId,
               const QString& address) {
    if (!fromParticipant(view, peerId,
                         medium.medium == CallMedium::Video ? "StartVideoChat" : "StartVoiceChat"))
        return;
    CallManager::ConnectToPeer(peerId, medium, address, view.GetChatKey());
}

}  // namespace

void CWhisperView::RequestVideoChat() {
    requestCall(*this, kVideo);
}

void CWhisperView::RequestVoiceChat() {
    requestCall(*this, kVoice);
}

void CWhisperView::OnVideoChatRequested(const QString& peerId) {
    onCallRequested(*this, kVideo, peerId);
}

void CWhisperView::OnVoiceChatRequested(const QString& peerId) {
    onCallRequested(*this, kVoice, peerId);
}

void CWhisperView::AcceptCall(int kind) {
    if (kind == chat::kLinkIncomingVideoCall)
        acceptCall(*this, kVideo);
    else if (kind == chat::kLinkIncomingVoiceCall)
        acceptCall(*this, kVoice);
}

void CWhisperView::OnV2ChatStatus(std::uintptr_t wParam, std::intptr_t lParam) {
    if (wParam == kConnected) {
        CClientSocketIOAgent& agent = CClientSocketIOAgent::Instance();
        QString peerId = TakeLinks(chat::kLinkMyVideoCall);
        if (!peerId.isEmpty()) {
            writeNotice(*this, calls::FillIn(calls::TextsFor(CallMedium::Video).started,
                                             {displayName(peerId)}));
            agent.SendActLogVideoStarted(peerId);
            showVideoArea(*this);
            return;
        }
        peerId = TakeLinks(chat::kLinkMyVoiceCall);
        if (!peerId.isEmpty()) {
            writeNotice(*this, calls::FillIn(calls::TextsFor(CallMedium::Voice).started,
                                             {displayName(peerId)}));
            agent.SendActLogVoiceStarted(peerId);
        }
    } else if (wParam == kFailed) {
        // The call goes on without the failed part; the user decides.
        const QString text = calls::CallFailureText(lParam);
        if (!text.isEmpty())
            writeError(*this, text);
    }
}

void CWhisperView::StopVideoChat(const QString& senderId, const QString& reason) {
    stopCall(*this, kVideo, senderId, reason);
}

void CWhisperView::StopVoiceChat(const QString& senderId, const QString& reason) {
    stopCall(*this, kVoice, senderId, reason);
}

void CWhisperView::StartVideoChat(const QString& peerId, const QString& address) {
    startCall(*this, kVideo, peerId, address);
}

void CWhisperView::StartVoiceChat(const QString& peerId, const QString& address) {
    startCall(*this, kVoice, peerId, address);
}

QString CWhisperView::GetCallPeer(int kind) {
    const QString linked = TakeLinks(kind);
    if (!linked.isEmpty())
        return linked;
    const QString ownId = CMyInfo_::GetUserId();
    Lock guard(m_csUserList);
    for (const QString& id : std::as_const(m_saUserList)) {
        if (id != ownId)
            return id;
    }
    return {};
}
