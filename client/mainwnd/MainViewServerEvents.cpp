#include "client/mainwnd/MainViewServerEvents.h"

#include <cstdint>
#include <limits>
#include <mutex>

#include <QStringList>

#include "client/calls/RemoteControl.h"
#include "client/calls/VoiceVideoCalls.h"
#include "client/mainwnd/CMainView.h"
#include "client/mainwnd/ClientCollaborators.h"
#include "client/mainwnd/WhisperRegistry.h"
#include "client/popups/PopupFactory.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CUserConfigurationAgent.h"
#include "core/CUtil.h"
#include "core/FormatUserDisplayName.h"
#include "core/LeadingDecimal.h"
#include "core/ServerPacket.h"
#include "core/TextCipher.h"

namespace {

using Event = MainViewServerEvents::Event;

const char* const kInputStart = "INPUTSTART";
const char* const kPartSeparator = "::";
const char* const kOfferSeparator = "|";
const char* const kChainedChunk = "RTFCHAIN";
const char* const kNextChunk = "RTFNEXT";

constexpr int kPresenceAway = 2;
constexpr int kPresenceBusy = 5;

// The main view itself as the events' target.
class ViewTargets final : public MainViewEventTargets {
public:
    explicit ViewTargets(CMainView& view) : m_view(view) {}
    void SetMyInfo(const QString& text) override { m_view.SetMyInfo(text); }
    void UpdateUserStatus(const QString& userId, const QString& stateText,
                          const QString& presenceText) override {
        m_view.UpdateUserStatus(userId, stateText, presenceText);
    }
    void UpdateUserNickName(const QString& userId, const QString& nickName) override {
        m_view.UpdateUserNickName(userId, nickName);
    }
    void SetUserPhoneState(const QString& userId, int phoneState) override {
        m_view.SetUserPhoneState(userId, phoneState);
    }
    void CompleteLogin() override { m_view.OnLoginCompletionEvent(); }
    void OnUserLogin(const QString& userId) override { m_view.OnUserLogin(userId); }

private:
    CMainView& m_view;
};

// A file size: leading white space, an optional "+", then the digits up to
// the first other character; 0 without digits or after a "-", the largest
// value when the digits go beyond it.
std::uint64_t LeadingUnsigned64(QStringView text) {
    qsizetype at = 0;
    while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r')))
        ++at;
    if (at < text.size() && text[at] == u'+')
        ++at;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        const unsigned digit = text[at].unicode() - u'0';
        if (value > (kMax - digit) / 10)
            return kMax;
        value = value * 10 + digit;
    }
    return value;
}

QStringList SplitKeepingEmpty(const QString& text, const char* separator) {
    QStringList parts;
    CUtil::SplitString(text, QString::fromLatin1(separator), parts, true);
    return parts;
}

// A deciphered chat text; what could be deciphered of a damaged one is kept.
QString Deciphered(const QString& cipherText, const char* what) {
    QString plain;
    if (!SeedDecryptString(cipherText, plain)) {
        CLogFile::Instance().Write(
            "[ WARNING ] MainViewServerEvents - %s could not be deciphered whole.", what);
    }
    return plain;
}

// The sender's name as the directory gives it; empty when the directory does
// not know the sender.
QString DirectoryDisplayName(const QString& userId) {
    _tagTreeData entry;
    if (!CDBEmulator::Instance().GetUserInfoAtOrganization(userId, entry))
        return {};
    return FormatUserDisplayName(entry.strName, 1);
}

const char* NewChatPopupFormat(std::uintptr_t event) {
    switch (event) {
        case Event::kVideoChatRequest:
            return "%1 님으로부터 화상대화 요청을 받았습니다.";
        case Event::kVoiceChatRequest:
            return "%1 님으로부터 음성대화 요청을 받았습니다.";
        case Event::kRCRequest:
            return "%1 님이 원격제어를 요청했습니다.";
        case Event::kTFOWRequest:
            return "%1 님이 파일을 보내려고 합니다.";
        default:
            return "%1 님으로부터 대화 요청을 받았습니다.";
    }
}

// Events that a chat without a window ignores: the rest of a call, of a
// remote-control session, an absence answer or a transfer result.
bool IgnoredWithoutChat(std::uintptr_t event) {
    switch (event) {
        case Event::kVideoExit:
        case Event::kVoiceExit:
        case Event::kRequestConnectVideo:
        case Event::kRequestConnectVoice:
        case Event::kRCExit:
        case Event::kWhisperOutMessageRS:
        case Event::kTFOWExit:
            return true;
        default:
            return false;
    }
}

// Events that a newly opened chat receives as they are; every other one
// reaches it as a chat message.
bool DeliveredAsIsToNewChat(std::uintptr_t event) {
    switch (event) {
        case Event::kWhisperInvite:
        case Event::kWhisperJoin:
        case Event::kVideoChatRequest:
        case Event::kVoiceChatRequest:
        case Event::kRCRequest:
        case Event::kRCRequestAccept:
        case Event::kTFOWRequest:
        case Event::kTFOWRequestAccept:
            return true;
        default:
            return false;
    }
}

// The rest of a long chat message whose first part opened no window.
bool IsContinuationChunk(const QString& a) {
    return (a.size() > 8 && a.startsWith(QLatin1String(kChainedChunk))) ||
           (a.size() > 7 && a.startsWith(QLatin1String(kNextChunk)));
}

void LogMissing(const char* family, const char* action) {
    CLogFile::Instance().Write("[ WARNING ] MainViewServerEvents - no %s: %s skipped.", family,
                               action);
}

}  // namespace

MainViewServerEvents::MainViewServerEvents(CMainView& view, WhisperRegistry& registry,
                                           const ClientCollaborators& collaborators)
    : m_viewTargets(std::make_unique<ViewTargets>(view)),
      m_targets(*m_viewTargets),
      m_registry(registry),
      m_collaborators(collaborators) {}

MainViewServerEvents::MainViewServerEvents(MainViewEventTargets& targets, WhisperRegistry& registry,
                                           const ClientCollaborators& collaborators)
    : m_targets(targets), m_registry(registry), m_collaborators(collaborators) {}

MainViewServerEvents::~MainViewServerEvents() = default;

int MainViewServerEvents::MapPhoneState(int serverState) {
    switch (serverState) {
        case 1:
        case 4:
            return serverState;
        case 2:
        case 3:
            return 3;
        default:
            return 0;
    }
}

std::vector<WhisperOfferedFile> MainViewServerEvents::ParseOfferedFiles(const QString& text) {
    QStringList pieces;
    CUtil::SplitString(text, QString::fromLatin1(kOfferSeparator), pieces, false);
    std::vector<WhisperOfferedFile> files;
    for (const QString& piece : pieces) {
        const QStringList parts = SplitKeepingEmpty(piece, kPartSeparator);
        if (parts.size() != 4)
            continue;
        WhisperOfferedFile file;
        file.number = leadingDecimal(parts[0]);
        file.fileName = parts[1];
        file.size = LeadingUnsigned64(parts[2]);
        file.sequence = leadingDecimal(parts[3]);
        files.push_back(file);
    }
    return files;
}

std::intptr_t MainViewServerEvents::OnNotifyPacketWhisperInfo(std::uintptr_t event,
                                                              std::intptr_t lParam) {
    if (event == Event::kLoginCompleted) {
        m_targets.CompleteLogin();
        return 0;
    }
    if (event == Event::kLoginStarting) {
        OnLoginStarting();
        return 0;
    }
    if (lParam == 0)
        return 0;
    if (event == Event::kStatus) {
        m_targets.SetMyInfo(*reinterpret_cast<const QString*>(lParam));
        return 0;
    }
    if (event == Event::kCallDelivered) {
        OnIncomingCall(*reinterpret_cast<const QString*>(lParam));
        return 0;
    }
    // A user's login carries only the id text.
    if (event == Event::kConnect) {
        m_targets.OnUserLogin(*reinterpret_cast<const QString*>(lParam));
        return 0;
    }
    OnPacketEvent(event, *reinterpret_cast<const _tagServerPacket*>(lParam));
    return 0;
}

// The worker sends each event only with enough fields; a missing one reads
// as empty all the same.
void MainViewServerEvents::OnPacketEvent(std::uintptr_t event, const _tagServerPacket& packet) {
    const QStringList& p = packet.parameters;
    const auto field = [&p](qsizetype index) { return p.value(index); };
    switch (event) {
        case Event::kIcon:
            m_targets.UpdateUserStatus(field(0), field(1), QString());
            break;
        case Event::kWhisper:
            RouteWhisperEvent(field(3), field(0), Deciphered(field(1), "A chat message"),
                              Deciphered(field(2), "A chat message"), Event::kChatMessage);
            break;
        case Event::kWhisperInvite:
        case Event::kWhisperJoin:
            RouteWhisperEvent(field(2), field(0), QString(), field(1), event);
            break;
        case Event::kWhisperInfo:
            OnWhisperInfo(field(0), field(1), field(2));
            break;
        case Event::kWhisperEnd:
            OnWhisperEnd(field(0), field(1));
            break;
        case Event::kVideoChatRequest:
        case Event::kVoiceChatRequest:
        case Event::kRCRequest:
        case Event::kRCRequestAccept:
            RouteWhisperEvent(field(1), field(0), QString(), QString(), event);
            break;
        case Event::kVideoExit:
        case Event::kVoiceExit:
            OnExit(packet, event);
            break;
        case Event::kRequestConnectVideo:
        case Event::kRequestConnectVoice:
            // The relay's pairing number is the last of the three fields for
            // voice as for video.
            RouteWhisperEvent(field(0), field(1), QString(), field(2), event);
            break;
        case Event::kNickName:
            m_targets.UpdateUserNickName(field(0), field(1));
            break;
        case Event::kRCExit:
            RouteWhisperEvent(field(2), field(0), field(1), field(3), event);
            break;
        case Event::kRequestConnectRC:
            OnRequestConnectRC(packet);
            break;
        case Event::kPhoneStatus:
            OnPhoneStatus(field(0), field(1));
            break;
        case Event::kWhisperOutMessageRQ:
            OnAbsenceRequest(packet);
            break;
        case Event::kWhisperOutMessageRS:
            RouteWhisperEvent(field(3), field(0), Deciphered(field(1), "An absence font"),
                              Deciphered(field(2), "An absence message"), event);
            break;
        case Event::kTFOWRequest:
            RouteWhisperEvent(field(2), field(0), field(1), QString(), event);
            break;
        case Event::kTFOWRequestAccept:
            RouteWhisperEvent(field(3), field(0), field(1), field(2), event);
            break;
        case Event::kTFOWExit:
            RouteWhisperEvent(field(2), field(0), field(1), field(3), event);
            break;
        default:
            break;
    }
}

void MainViewServerEvents::OnWhisperInfo(const QString& sender, const QString& key,
                                         const QString& info) {
    const auto hold = m_registry.Hold();
    WhisperFrame* frame = m_registry.FindWhisperFrame(key);
    if (!frame)
        return;
    if (info == QLatin1String(kInputStart)) {
        frame->OnUserTyping(sender, 0);
        return;
    }
    CLogFile::Instance().Write(
        "[ ERROR ] CMainView::OnNotifyPacketWhisperInfo() - Invalid packet. Parameter3(%s)",
        qUtf8Printable(info));
}

void MainViewServerEvents::OnWhisperEnd(const QString& sender, const QString& key) {
    const auto hold = m_registry.Hold();
    if (WhisperFrame* frame = m_registry.FindWhisperFrame(key))
        frame->UserLeft(sender);
}

// "key::reason" in field 1; without the reason the packet is refused.
// A plain refusal or hang-up carries the chat key alone: the reason and its
// "::" come only when there is a reason.
void MainViewServerEvents::OnExit(const _tagServerPacket& packet, std::uintptr_t event) {
    const QStringList parts = SplitKeepingEmpty(packet.parameters.value(1), kPartSeparator);
    if (parts.isEmpty() || parts[0].isEmpty()) {
        CLogFile::Instance().Write(
            "[ ERROR ] MainViewServerEvents - Invalid %s packet: no chat key (%s).",
            qUtf8Printable(packet.command), qUtf8Printable(packet.parameters.value(1)));
        return;
    }
    RouteWhisperEvent(parts[0], packet.parameters.value(0), QString(), parts.value(1), event);
}

void MainViewServerEvents::OnPhoneStatus(const QString& userId, const QString& stateText) {
    const int state = MapPhoneState(leadingDecimal(stateText));
    if (userId == CMyInfo_::GetUserId())
        CMyInfo_::SetOwnPhoneState(state);
    m_targets.SetUserPhoneState(userId, state);
}

// Fields 2 and on are the users who wrote to us while we are away; field 1
// their chat's key.
void MainViewServerEvents::OnAbsenceRequest(const _tagServerPacket& packet) {
    CUserConfigurationAgent& options = CUserConfigurationAgent::Instance();
    const int presence = CMyInfo_::GetMyState();
    const QString text = options.GetText();
    const bool reply = (presence == kPresenceAway && options.GetFlagB()) ||
                       (presence == kPresenceBusy && options.GetFlagA() && !text.isEmpty());
    if (!reply)
        return;
    const QString font = options.FormatFontInfo();
    const QStringList& p = packet.parameters;
    CClientSocketIOAgent& link = CClientSocketIOAgent::Instance();
    for (qsizetype i = 2; i < p.size(); ++i)
        link.SendWhisperOutMessageRS(p[i], font, text, p.value(1));
}

// The relay's details for a remote-control session go to the remote-control
// program only while the chat of field 0 has one pending or accepted: the
// packet alone must not make the program connect anywhere.
void MainViewServerEvents::OnRequestConnectRC(const _tagServerPacket& packet) {
    RemoteControl* remoteControl = m_collaborators.remoteControl;
    if (!remoteControl) {
        LogMissing("remote-control manager", "RequestConnectRC");
        return;
    }
    const QStringList& p = packet.parameters;
    if (!remoteControl->HasSession(p.value(0))) {
        CLogFile::Instance().Write(
            "[ WARNING ] MainViewServerEvents - RequestConnectRC for chat %s without a "
            "remote-control session, dropped.",
            qUtf8Printable(p.value(0)));
        return;
    }
    remoteControl->SendToRemoteProgram(p.value(1), p.value(2), p.value(0));
}

void MainViewServerEvents::OnIncomingCall(const QString& userId) {
    const QString name = DirectoryDisplayName(userId);
    if (name.isEmpty())
        return;
    PopupFactory* popups = m_collaborators.popups;
    if (!popups) {
        LogMissing("popup factory", "the incoming-call popup");
        return;
    }
    popups->ShowLoginPopup(QString::fromUtf8("%1 님으로부터 걸려온 전화입니다.").arg(name), userId);
}

void MainViewServerEvents::OnLoginStarting() {
    if (PopupFactory* popups = m_collaborators.popups)
        popups->Initialize();
    else
        LogMissing("popup factory", "the popup preparation");
}

void MainViewServerEvents::RouteWhisperEvent(const QString& key, const QString& sender,
                                             const QString& a, const QString& b,
                                             std::uintptr_t event) {
    std::unique_lock hold = m_registry.Hold();
    if (WhisperFrame* frame = m_registry.FindWhisperFrame(key)) {
        DeliverToFrame(*frame, sender, a, b, event);
        return;
    }
    if (IgnoredWithoutChat(event))
        return;
    if (event == Event::kVideoChatRequest || event == Event::kVoiceChatRequest) {
        const QString busy = BusyAnswer(event);
        if (!busy.isEmpty()) {
            hold.unlock();
            SendBusyAnswer(event, sender, key, busy);
            return;
        }
    }
    if (IsContinuationChunk(a))
        return;
    // Opening may ask the user about a skin that fails, and no box is shown
    // with the register locked: the call managers' threads look chats up in
    // it. The chat is looked up again once the lock is back, in case it
    // closed while the box was up.
    hold.unlock();
    bool reused = false;
    WhisperFrame* frame = m_registry.OpenWhisper(key, QStringList{sender}, false, &reused);
    hold.lock();
    if (frame && m_registry.FindWhisperFrame(key) != frame)
        frame = nullptr;
    if (!frame) {
        CLogFile::Instance().Write(
            "[ ERROR ] MainViewServerEvents - no chat window could be opened for %s (key %s).",
            qUtf8Printable(sender), qUtf8Printable(key));
        return;
    }
    if (DeliveredAsIsToNewChat(event))
        DeliverToFrame(*frame, sender, a, b, event);
    else
        frame->ReceiveChatMessage(a, b, sender, 0);
    if (!reused)
        AnnounceNewChat(*frame, sender, event);
}

void MainViewServerEvents::DeliverToFrame(WhisperFrame& frame, const QString& sender,
                                          const QString& a, const QString& b,
                                          std::uintptr_t event) {
    switch (event) {
        case Event::kWhisperInvite:
            frame.UserJoined(b, sender);
            break;
        case Event::kWhisperJoin:
            frame.AddParticipants(b, sender);
            break;
        case Event::kVideoChatRequest:
            frame.OnVideoChatRequested(sender);
            break;
        case Event::kVoiceChatRequest:
            frame.OnVoiceChatRequested(sender);
            break;
        case Event::kVideoExit:
            frame.StopVideoChat(sender, b);
            break;
        case Event::kVoiceExit:
            frame.StopVoiceChat(sender, b);
            break;
        case Event::kRequestConnectVideo:
            frame.StartVideoChat(sender, b);
            break;
        case Event::kRequestConnectVoice:
            frame.StartVoiceChat(sender, b);
            break;
        case Event::kRCRequest:
            frame.OnRemoteControlRequested(sender);
            break;
        case Event::kRCRequestAccept:
            frame.OnRemoteControlAccepted(sender);
            break;
        case Event::kRCExit:
            frame.OnRemoteControlRefused(sender, leadingDecimal(a), b);
            break;
        case Event::kWhisperOutMessageRS:
            frame.ReceiveAbsenceMessage(a, b, sender);
            break;
        case Event::kTFOWRequest:
            frame.OnFileTransferOffered(sender, ParseOfferedFiles(a));
            break;
        case Event::kTFOWRequestAccept:
            frame.OnFileTransferAccepted(sender, leadingDecimal(a), leadingDecimal(b));
            break;
        case Event::kTFOWExit: {
            const QStringList parts = SplitKeepingEmpty(a, kPartSeparator);
            if (parts.size() < 3) {
                CLogFile::Instance().Write(
                    "[ ERROR ] MainViewServerEvents - Invalid TFOW_Exit packet: %s.",
                    qUtf8Printable(a));
                break;
            }
            frame.OnTfowTransferResult(sender, leadingDecimal(parts[0]), leadingDecimal(parts[1]),
                                       leadingDecimal(parts[2]), b);
            break;
        }
        default:
            frame.ReceiveChatMessage(a, b, sender, 0);
            break;
    }
}

QString MainViewServerEvents::BusyAnswer(std::uintptr_t event) const {
    VoiceVideoCalls* calls = m_collaborators.calls;
    if (!calls) {
        LogMissing("call manager", event == Event::kVideoChatRequest ? "the video call check"
                                                                     : "the voice call check");
        return {};
    }
    QString peer;
    const int call = calls->GetCurrentChat(peer);
    if (call != VoiceVideoCalls::kNoCall)
        return QString::number(call);
    const int status = calls->GetStatus();
    if (status != VoiceVideoCalls::kServiceClosed)
        return QString::number(status);
    return {};
}

void MainViewServerEvents::SendBusyAnswer(std::uintptr_t event, const QString& sender,
                                          const QString& key, const QString& reason) const {
    CClientSocketIOAgent& link = CClientSocketIOAgent::Instance();
    if (event == Event::kVideoChatRequest)
        link.SendVideoExit(sender, key, reason);
    else
        link.SendVoiceExit(sender, key, reason);
}

void MainViewServerEvents::AnnounceNewChat(WhisperFrame& frame, const QString& sender,
                                           std::uintptr_t event) {
    frame.Minimize();
    frame.StartFlash();
    const QString name = DirectoryDisplayName(sender);
    if (name.isEmpty())
        return;
    PopupFactory* popups = m_collaborators.popups;
    if (!popups) {
        LogMissing("popup factory", "the chat request popup");
        return;
    }
    const QString text = QString::fromUtf8(NewChatPopupFormat(event)).arg(name);
    frame.SetPopupId(popups->ShowWhisperPopup(text, frame.GetWindowHandle()));
}
