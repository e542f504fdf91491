// Files of in-chat offers once the receiver has accepted them: the sending
// side connects them, never more than a few at a time, the longest-waiting
// first; both sides follow their sockets' events (progress, success,
// failure) in the files' controls and words, and sum an offer up once none
// of its files is active any more.
#include <memory>
#include <vector>

#include "client/chat/ActionLinkRegistry.h"
#include "client/chat/CWhisperView.h"
#include "client/chat/ChatConstants.h"
#include "client/transfer/CTFOWAgent.h"
#include "client/transfer/CTFOWFileMDAsyncSocket.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/TransferConstants.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CServerInfo_.h"
#include "core/CUtil.h"
#include "core/TreeData.h"

namespace {

const char* const kBatchDoneText = "파일 전송이 완료되었습니다.";
const char* const kBatchFailedText =
    "파일 전송의 일부 또는 전체가 사용자의 요청으로 취소(중단)되었거나, 파일을 "
    "전송(수신)할 수 없는 상태입니다.";
// The sending side ended the file (TFOW_Exit).
constexpr int kSenderEndedKind = 9;
// The control shows a file done with 1; any other value is its failure.
constexpr int kCompletedWell = 1;
constexpr int kFirstOnlineState = 1;
constexpr int kLastOnlineState = 5;

// What an event of the sending socket does to its file.
enum class SendOutcome { None, Succeeded, Failed };

SendOutcome SendOutcomeOf(std::uintptr_t code) {
    switch (code) {
        case transfer::event::kDone:
            return SendOutcome::Succeeded;
        case transfer::event::kRelayConnectFailed:
        case transfer::event::kFailed:
        case transfer::event::kFailedOrCancelled:
        case transfer::event::kConsentRefused:
            return SendOutcome::Failed;
        default:
            // Connected, a direct attempt that the relay takes over, the
            // manager's time-out (its disconnect reports the end) and the
            // rest change nothing.
            return SendOutcome::None;
    }
}

bool IsReceiveFailure(std::uintptr_t code) {
    return code == transfer::progress::kChatFileSenderClosed ||
           code == transfer::progress::kChatFileFailed ||
           code == transfer::progress::kChatFileCancelled;
}

QString WithSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

// An offer that has ended leaves no words to click: its batch words go
// from the text with their records, as when its files are cancelled.
void DeleteBatchWords(CWhisperView& view, int kind, int batchId) {
    for (const chat::ActionLink& link : view.GetActionLinks().Records()) {
        if (link.kind == kind && link.value == batchId) {
            view.ReplaceLinks(kind, link.user, link.id, QString(), QString(), QString());
            view.RemoveLink(kind, link.user, link.id);
        }
    }
}

}  // namespace

// A peer may name only a file this view offered to it and not yet accepted;
// anything else is a stale or forged answer and changes nothing.
void CWhisperView::OnFileTransferAccepted(const QString& peerId, int number, int sequence) {
    if (!IsParticipant(peerId)) {
        CLogFile::Instance().Write(
            "[ WARNING ] CWhisperView::OnFileTransferAccepted() - an acceptance from a user "
            "outside the chat is ignored.");
        return;
    }
    _tagTFOWFileData entry;
    if (!m_tfowAgent->GetTransfer3(TfowRole::Sending, peerId, number, sequence, entry) ||
        entry.bWaiting || entry.HasConnection()) {
        CLogFile::Instance().Write(
            "[ WARNING ] CWhisperView::OnFileTransferAccepted() - no open offer of file %d "
            "(sequence %d) to that user.",
            number, sequence);
        return;
    }
    if (entry.pControl)
        entry.pControl->StartTransmission(sequence);
    m_tfowAgent->StampWaiting3(peerId, number, sequence);
    if (m_tfowAgent->GetConnectedTransferCount() < chat::kMaxConnectedTfowSends)
        StartNextTfowSend();
    CClientSocketIOAgent::Instance().SendActLogWhisperTFOW(GetChatKey(), peerId, entry.strFileName,
                                                           static_cast<qint64>(entry.nFileSize));
}

// A file that cannot be connected is ended right away; the next waiting one
// then gets its turn, since no socket event would come to start it.
bool CWhisperView::StartNextTfowSend() {
    while (m_tfowAgent->GetConnectedTransferCount() < chat::kMaxConnectedTfowSends) {
        _tagTFOWFileData entry;
        if (!m_tfowAgent->GetOldestWaitingTransfer(entry, true))
            return false;
        _tagTreeData peer;
        if (CDBEmulator::Instance().GetUserInfoAtOrganization(entry.strPeerId, peer) &&
            peer.nState >= kFirstOnlineState && peer.nState <= kLastOnlineState) {
            const QString path = WithSeparator(entry.strFolder) + entry.strFileName;
            const std::uint32_t id =
                CreateTfowSendSocket(peer, peer.strAddress, entry.nFileNumber, entry.nSequenceIndex,
                                     path, entry.nFileSize);
            if (id != 0) {
                m_tfowAgent->SetClientSocketId(entry.strPeerId, entry.nFileNumber,
                                               entry.nSequenceIndex, TransferSide::Client, id);
                return true;
            }
        }
        EndTfowTransfers(CMyInfo_::GetUserId(), entry.strPeerId, kSenderEndedKind,
                         entry.nFileNumber, {entry.nSequenceIndex}, QString());
        _tagTFOWFileData still;
        if (m_tfowAgent->GetTransfer3(TfowRole::Sending, entry.strPeerId, entry.nFileNumber,
                                      entry.nSequenceIndex, still) &&
            still.bWaiting && !still.HasConnection()) {
            // Ending it failed; trying it again would never end.
            return false;
        }
    }
    return false;
}

// A peer with a plain IPv4 address is reached directly unless the server
// sends everything through the relay; any other address only through the
// relay. A relayed socket opens with the relay's own handshake at once.
std::uint32_t CWhisperView::CreateTfowSendSocket(const _tagTreeData& peer,
                                                 const QString& peerAddress, int number,
                                                 int sequence, const QString& path,
                                                 std::uint64_t size) {
    const bool relay = !CUtil::IsValidIPAddress(peerAddress) ||
                       CDBEmulator::Instance().GetConfigurationInfo(QStringLiteral("USE_RELAY")) ==
                           QLatin1String("Y");
    QString host = peerAddress;
    int port = CServerInfo_::GetP2PPort();
    if (relay) {
        host = CServerInfo_::GetRelayAddress();
        port = CServerInfo_::GetRelayPort();
    }
    auto sender = std::make_unique<CTFOWFileMDAsyncSocket>();
    if (!sender->SetTransferInfo(peer.strID, number, sequence, path, size, GetChatKey(), handle()))
        return 0;
    if (relay)
        sender->SetRelayMode(true, true);
    std::unique_ptr<CMDAsyncSocket> socket = std::move(sender);
    // On 0 the socket is still ours and goes with `socket`.
    return CUpDownManager::Instance().AddP2PClient(socket, host, port);
}

void CWhisperView::OnTfowSendEvent(std::uintptr_t code, std::intptr_t connectionId) {
    _tagTFOWFileData entry;
    if (!m_tfowAgent->GetTransferByClientSocket(TransferSide::Client,
                                                static_cast<std::uint32_t>(connectionId), entry))
        return;
    if (code <= static_cast<std::uintptr_t>(transfer::event::kDone) && entry.pControl)
        entry.pControl->UpdateTransmission(entry.nSequenceIndex, static_cast<int>(code));
    const SendOutcome outcome = SendOutcomeOf(code);
    if (outcome == SendOutcome::None)
        return;
    const bool succeeded = outcome == SendOutcome::Succeeded;
    if (entry.pControl)
        entry.pControl->TransmissionCompleted(entry.nSequenceIndex,
                                              succeeded ? kCompletedWell : static_cast<int>(code));
    m_tfowAgent->FinishTransfer3(TfowRole::Sending, entry.strPeerId, entry.nFileNumber,
                                 entry.nSequenceIndex, false, succeeded);
    if (!m_tfowAgent->IsFileNumberActive(TfowRole::Sending, entry.nFileNumber)) {
        ReplaceLinks(chat::kLinkOfferedFile, entry.strPeerId, entry.nFileNumber, QString(),
                     QString(), QString());
        RemoveLink(chat::kLinkOfferedFile, entry.strPeerId, entry.nFileNumber);
    }
    if (!m_tfowAgent->IsBatchActive(entry.nBatchId)) {
        WriteTfowBatchSummary(entry.nBatchId);
        DeleteBatchWords(*this, chat::kLinkOfferedFile, entry.nBatchId);
        m_tfowAgent->RemoveFinishedBatch(entry.nBatchId);
    }
    StartNextTfowSend();
}

// Only the receiving side's own codes fail a file; the others (above the
// progress range) mean the file arrived whole.
void CWhisperView::OnTfowReceiveEvent(std::uintptr_t code, std::intptr_t connectionId) {
    _tagTFOWFileData entry;
    if (!m_tfowAgent->GetTransferByClientSocket(TransferSide::Service,
                                                static_cast<std::uint32_t>(connectionId), entry))
        return;
    if (code == static_cast<std::uintptr_t>(transfer::progress::kChatFileStarted))
        return;
    if (IsReceiveFailure(code)) {
        if (entry.pControl)
            entry.pControl->TransmissionCompleted(entry.nSequenceIndex, static_cast<int>(code));
        m_tfowAgent->FinishTransfer(entry.strPeerId, entry.nLinkId, false, false);
        ReplaceLinks(chat::kLinkReceivingFile, entry.strPeerId, entry.nLinkId, QString(), QString(),
                     QString());
        RemoveLink(chat::kLinkReceivingFile, entry.strPeerId, entry.nLinkId);
    } else if (code < static_cast<std::uintptr_t>(transfer::progress::kDone)) {
        if (entry.pControl)
            entry.pControl->UpdateTransmission(entry.nSequenceIndex, static_cast<int>(code));
        return;
    } else {
        if (entry.pControl) {
            entry.pControl->UpdateTransmission(entry.nSequenceIndex, transfer::progress::kDone);
            entry.pControl->TransmissionCompleted(entry.nSequenceIndex, kCompletedWell);
        }
        m_tfowAgent->FinishTransfer(entry.strPeerId, entry.nLinkId, false, true);
        ReplaceLinks(chat::kLinkReceivingFile, entry.strPeerId, entry.nLinkId, chat::kWordOpen,
                     QString(), entry.strFolder);
    }
    if (m_tfowAgent->IsBatchActive(entry.nBatchId))
        return;
    int count = 0;
    std::map<QString, QStringList> failed;
    m_tfowAgent->PopFinishedBatch(entry.nBatchId, count, failed);
    DeleteBatchWords(*this, chat::kLinkReceivingFile, entry.nBatchId);
    if (failed.empty())
        WriteNotifyNotice(QString::fromUtf8(kBatchDoneText), chat::kWithNoticePrefix,
                          chat::kNoticeSeparator);
    else
        WriteErrorNotice(QString::fromUtf8(kBatchFailedText), chat::kWithNoticePrefix,
                         chat::kNoticeSeparator);
    m_tfowAgent->RemoveFinishedBatch(entry.nBatchId);
}
