// Files offered inside the chat: choosing and dropping them, the offer with
// its progress controls and answer words, the answers of the receiving user,
// the ends of files on either side and the summary of a finished offer.
#include <algorithm>
#include <atomic>
#include <map>
#include <optional>
#include <set>

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QTextDocument>

#include "client/chat/ActionLinkRegistry.h"
#include "client/chat/COutputChatEditView.h"
#include "client/chat/CWhisperView.h"
#include "client/chat/ChatConstants.h"
#include "client/chat/ParticipantLabels.h"
#include "client/chat/TfowControlFactory.h"
#include "client/chat/TfowOfferText.h"
#include "client/chat/WhisperRtfChains.h"
#include "client/transfer/CTFOWAgent.h"
#include "client/transfer/CTfowFileConfirmDlg.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/FormatUserDisplayName.h"
#include "platform/Cp949Codec.h"
#include "platform/FolderWalk.h"
#include "platform/Prompt.h"

namespace {

constexpr int kSendingMode = 1;
constexpr int kReceivingMode = 0;
constexpr int kEndedBySender = chat::kLinkOfferedFile;
constexpr int kEndedByReceiver = chat::kLinkReceivingFile;
constexpr int kCancelled = 0;
// The file name pattern of the dialogs: every file. "*.*" would hide the
// names without a dot here.
const QString kAllFilesFilter = QStringLiteral("모든 파일(*)");

const char* const kOfferHeader =
    "%1 님이 파일을 전송합니다. 대화중 발송한 파일은 메시지 사서함에 남지 않습니다.\r\n";
const char* const kTooLarge =
    "다음 파일(들)은 한번에 전송 가능한 최대 파일 용량을 초과하여 전송하실 수 "
    "없습니다.\r\n\r\n%1";
const char* const kTooMany = "보내는 파일이 너무 많습니다. 나누어서 보내십시오.";
const char* const kBadNames =
    "다음 파일(들)은 이름에 ':', '|' 또는 제어 문자가 있어 전송하실 수 없습니다.\r\n%1";
const char* const kNoReceiveFolder =
    "받은 파일을 저장할 폴더(%1)를 만들 수 없어 파일을 받지 못했습니다.";

QString DisplayNameOf(const QString& userId) {
    const QString name = FormatUserDisplayName(ReadParticipantEntry(userId).nameText);
    return name.isEmpty() ? userId : name;
}

QString DetailNameOf(const QString& userId) {
    QString name;
    GetUserDetailName(ReadParticipantEntry(userId).nameText, name);
    return name.isEmpty() ? userId : name;
}

// The folder of a path up to and including its last separator, and the rest.
void SplitPath(const QString& path, QString& folder, QString& fileName) {
    const qsizetype cut = path.lastIndexOf(u'/') + 1;
    folder = path.left(cut);
    fileName = path.mid(cut);
}

QString WithoutTrailingSlash(const QString& folder) {
    return folder.size() > 1 && folder.endsWith(u'/') ? folder.chopped(1) : folder;
}

// A file that can be read, as one item; none for anything else.
std::optional<CWhisperView::OfferItem> OfferItemOf(const QFileInfo& info) {
    if (!info.isFile())
        return std::nullopt;
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    CWhisperView::OfferItem item;
    SplitPath(info.absoluteFilePath(), item.folder, item.fileName);
    item.size = static_cast<std::uint64_t>(file.size());
    return item;
}

CWhisperView::FileDialogs StandardFileDialogs() {
    CWhisperView::FileDialogs dialogs;
    dialogs.chooseFilesToSend = [](QWidget* parent) {
        return QFileDialog::getOpenFileNames(parent, QString(), QString(), kAllFilesFilter);
    };
    dialogs.chooseSavePath = [](QWidget* parent, const QString& folder, const QString& fileName) {
        return QFileDialog::getSaveFileName(parent, QString(), QDir(folder).filePath(fileName),
                                            kAllFilesFilter);
    };
    dialogs.confirmOverwrite = [](QWidget* parent, const QString& folder, const QString& fileName,
                                  bool& overwrite, QString& path) {
        CTfowFileConfirmDlg dialog(folder, fileName, parent);
        const int answer = dialog.DoModal();
        path = dialog.GetResult(overwrite);
        return answer;
    };
    return dialogs;
}

using OfferItem = CWhisperView::OfferItem;

QStringList OtherParticipants(CWhisperView& view) {
    const QString ownId = CMyInfo_::GetUserId();
    QStringList others;
    std::lock_guard lock(view.m_csUserList);
    for (const QString& id : std::as_const(view.m_saUserList)) {
        if (id != ownId)
            others.append(id);
    }
    return others;
}

CWhisperView::FileDialogs& Dialogs(CWhisperView& view) {
    CWhisperView::FileDialogs& dialogs = view.m_fileDialogs;
    const CWhisperView::FileDialogs standard = StandardFileDialogs();
    if (!dialogs.chooseFilesToSend)
        dialogs.chooseFilesToSend = standard.chooseFilesToSend;
    if (!dialogs.chooseSavePath)
        dialogs.chooseSavePath = standard.chooseSavePath;
    if (!dialogs.confirmOverwrite)
        dialogs.confirmOverwrite = standard.confirmOverwrite;
    return dialogs;
}

// The chat is announced to its participants before its first offer, as
// before its first message.
void AnnounceChat(CWhisperView& view) {
    if (view.m_bJoinSent)
        return;
    WhisperPacketSender& sender = view.m_pPacketSender != nullptr
                                      ? *view.m_pPacketSender
                                      : ServerWhisperPacketSender::Instance();
    const QString chatKey = view.GetChatKey();
    const QString ownId = CMyInfo_::GetUserId();
    std::lock_guard lock(view.m_csUserList);
    for (const QString& id : std::as_const(view.m_saUserList)) {
        if (id != ownId && !sender.SendWhisperJoin(id, view.GetOtherParticipantsText(id), chatKey))
            return;
    }
    view.m_bJoinSent = true;
}

void RemoveUnofferableFiles(CWhisperView& view, std::vector<OfferItem>& items) {
    QStringList refused;
    std::erase_if(items, [&](const OfferItem& item) {
        if (chat::IsOfferableName(item.fileName))
            return false;
        refused.append(item.folder + item.fileName);
        return true;
    });
    if (!refused.isEmpty())
        view.WriteErrorNotice(
            QString::fromUtf8(kBadNames).arg(refused.join(QStringLiteral("\r\n"))),
            chat::kWithNoticePrefix, chat::kNoticeSeparator);
}

void RemoveOversizeFiles(CWhisperView& view, std::vector<OfferItem>& items) {
    const auto limit = chat::TfowSizeLimit(
        CDBEmulator::Instance().GetConfigurationInfo(QStringLiteral("MAX_FILE")));
    if (!limit)
        return;
    QStringList removed;
    std::erase_if(items, [&](const OfferItem& item) {
        if (item.size <= *limit)
            return false;
        removed.append(item.folder + item.fileName);
        return true;
    });
    if (removed.isEmpty())
        return;
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = QString::fromUtf8(kTooLarge).arg(removed.join(QStringLiteral("\r\n")));
    request.icon = platform::PromptIcon::Error;
    request.owner = &view;
    platform::prompt().ask(request);
}

// The output's length: the position right after what was just written.
int OutputLength(const CWhisperView& view) {
    const COutputChatEditView* output = view.GetOutputView();
    return output != nullptr ? int(output->document()->characterCount() - 1) : 0;
}

std::shared_ptr<ITFOWCtrl> InsertFileControl(CWhisperView& view, int rows) {
    COutputChatEditView* output = view.GetOutputView();
    return output != nullptr ? chat::MakeTfowControl(*output, rows) : nullptr;
}

int NextTfowSequence(CWhisperView& view) {
    return int(std::atomic_ref(view.m_nTfowFileSeq).fetch_add(1) + 1);
}

void WriteItemStart(CWhisperView& view, bool first) {
    view.WriteFormattedText(first ? QStringLiteral("  ") : QStringLiteral("\r\n  "),
                            view.NotifyFormat());
}

void AddBatchLink(CWhisperView& view, int kind, int batchId, const QString& format,
                  const QString& word1, const QString& word2 = QString()) {
    view.WriteNotifyNotice(word2.isEmpty() ? format.arg(word1) : format.arg(word1, word2), 0,
                           QString());
    view.AddLinks(kind, QString::number(batchId), OutputLength(view), batchId, word1, word2);
}

void OfferToOne(CWhisperView& view, const QString& recipient, int batchId,
                const std::vector<OfferItem>& items) {
    const QString detailName = DetailNameOf(recipient);
    QStringList payload;
    for (std::size_t at = 0; at < items.size(); ++at) {
        const OfferItem& item = items[at];
        WriteItemStart(view, at == 0);
        const int sequence = NextTfowSequence(view);
        std::shared_ptr<ITFOWCtrl> control = InsertFileControl(view, 2);
        if (control)
            control->Initialize(detailName, kSendingMode,
                                chat::TfowControlPart(item.fileName, item.size, sequence));
        view.WriteNotifyNotice(QStringLiteral("  %1 ").arg(chat::kWordCancel), 0, QString());
        const int number = view.AddLinks(chat::kLinkOfferedFile, recipient, OutputLength(view), -1,
                                         chat::kWordCancel);
        view.GetTfowAgent().AddTransfer(batchId, recipient, number, -1, item.folder, item.fileName,
                                        item.size, sequence, false, control);
        payload.append(chat::TfowRequestPart(number, item.fileName, item.size, sequence));
    }
    if (items.size() > 1)
        AddBatchLink(view, chat::kLinkOfferedFile, batchId, QStringLiteral("\r\n  %1 "),
                     chat::kWordCancelAll);
    CClientSocketIOAgent::Instance().SendTFOWRequest(
        recipient, payload.join(chat::kTfowRequestJoin), view.GetChatKey());
}

void OfferToSeveral(CWhisperView& view, const QStringList& recipients, int batchId,
                    const std::vector<OfferItem>& items) {
    for (qsizetype at = 0; at < recipients.size(); ++at) {
        const QString& recipient = recipients[at];
        WriteItemStart(view, at == 0);
        std::shared_ptr<ITFOWCtrl> control = InsertFileControl(view, items.size() == 1 ? 2 : 1);
        view.WriteNotifyNotice(QStringLiteral(" %1 ").arg(chat::kWordCancel), 0, QString());
        const int number = view.AddLinks(chat::kLinkOfferedFile, recipient, OutputLength(view), -1,
                                         chat::kWordCancel);
        QStringList description;
        QStringList payload;
        for (const OfferItem& item : items) {
            const int sequence = NextTfowSequence(view);
            description.append(chat::TfowControlPart(item.fileName, item.size, sequence));
            view.GetTfowAgent().AddTransfer(batchId, recipient, number, -1, item.folder,
                                            item.fileName, item.size, sequence, false, control);
            payload.append(chat::TfowRequestPart(number, item.fileName, item.size, sequence));
        }
        if (control)
            control->Initialize(DetailNameOf(recipient), kSendingMode,
                                description.join(chat::kTfowControlJoin));
        CClientSocketIOAgent::Instance().SendTFOWRequest(
            recipient, payload.join(chat::kTfowRequestJoin), view.GetChatKey());
    }
    AddBatchLink(view, chat::kLinkOfferedFile, batchId, QStringLiteral("\r\n  %1 "),
                 chat::kWordCancelAll);
}

// Some file of the batch offered to me still waits for my answer.
bool BatchWaitsForAnswers(CWhisperView& view, int batchId) {
    std::map<QString, std::set<int>> links;
    view.GetTfowAgent().CollectLinkIdsByPeer(batchId, links);
    for (const auto& [peer, ids] : links) {
        for (const int linkId : ids) {
            _tagTFOWFileData entry;
            if (linkId != -1 && view.GetTfowAgent().GetTransfer(peer, linkId, entry) &&
                !entry.bWaiting)
                return true;
        }
    }
    return false;
}

// The words of a question go from the text, and the question with them.
void DeleteLinkWords(CWhisperView& view, int kind, const QString& user, int id) {
    view.ReplaceLinks(kind, user, id, QString(), QString(), QString());
    view.RemoveLink(kind, user, id);
}

void DeleteBatchWords(CWhisperView& view, int kind, int batchId) {
    for (const chat::ActionLink& link : view.GetActionLinks().Records()) {
        if (link.kind == kind && link.value == batchId)
            DeleteLinkWords(view, kind, link.user, link.id);
    }
}

std::optional<chat::ActionLink> FirstItemLink(const CWhisperView& view, int kind) {
    for (const chat::ActionLink& link : view.GetActionLinks().Records()) {
        if (link.kind == kind && link.value == -1)
            return link;
    }
    return std::nullopt;
}

void ShowCancelled(const _tagTFOWFileData& entry) {
    if (entry.pControl)
        entry.pControl->TransmissionCompleted(entry.nSequenceIndex, kCancelled);
}

// A file offered to me that I refuse or cancel; true when its offer has no
// file left.
bool EndReceivingFile(CWhisperView& view, const QString& peerId, int linkId,
                      const std::vector<int>& sequences) {
    CTFOWAgent& agent = view.GetTfowAgent();
    _tagTFOWFileData entry;
    const bool known = linkId != -1 && agent.GetTransfer(peerId, linkId, entry);
    DeleteLinkWords(view, chat::kLinkReceivingFile, peerId, linkId);
    if (!known)
        return false;
    ShowCancelled(entry);
    const std::vector<int> told =
        sequences.empty() ? std::vector<int>{entry.nSequenceIndex} : sequences;
    for (const int sequence : told)
        CClientSocketIOAgent::Instance().SendTFOWExit(peerId, kEndedByReceiver, entry.nFileNumber,
                                                      sequence, view.GetChatKey(), QString());
    agent.FinishTransfer(peerId, linkId, true, false);
    if (agent.IsBatchActive(entry.nBatchId))
        return false;
    DeleteBatchWords(view, chat::kLinkReceivingFile, entry.nBatchId);
    agent.RemoveFinishedBatch(entry.nBatchId);
    return true;
}

// Offers of mine whose last file ended: the summary, then the words go.
void EndEmptiedSendingBatches(CWhisperView& view, const std::set<int>& batches) {
    for (const int batchId : batches) {
        if (view.GetTfowAgent().IsBatchActive(batchId))
            continue;
        view.WriteTfowBatchSummary(batchId);
        DeleteBatchWords(view, chat::kLinkOfferedFile, batchId);
        view.GetTfowAgent().RemoveFinishedBatch(batchId);
    }
}

// Ends my files to the peer under the number; `tellPeer`: I ended them, so
// the peer is told and their connections go.
void EndOfferedFiles(CWhisperView& view, const QString& peerId, int number,
                     const std::vector<int>& sequences, bool tellPeer) {
    CTFOWAgent& agent = view.GetTfowAgent();
    std::set<int> batches;
    for (const int sequence : sequences) {
        _tagTFOWFileData entry;
        if (!agent.GetTransfer3(TfowRole::Sending, peerId, number, sequence, entry))
            continue;
        ShowCancelled(entry);
        if (tellPeer)
            CClientSocketIOAgent::Instance().SendTFOWExit(peerId, kEndedBySender, number, sequence,
                                                          view.GetChatKey(), QString());
        agent.FinishTransfer3(TfowRole::Sending, peerId, number, sequence, tellPeer, false);
        batches.insert(entry.nBatchId);
    }
    if (batches.empty())
        return;
    std::vector<int> left;
    agent.CollectSequences(TfowRole::Sending, peerId, number, left);
    if (left.empty())
        DeleteLinkWords(view, chat::kLinkOfferedFile, peerId, number);
    EndEmptiedSendingBatches(view, batches);
}

// The peer withdrew files it offered me; true when an offer has no file
// left.
bool OnPeerEndedReceivingFiles(CWhisperView& view, const QString& peerId, int number,
                               const std::vector<int>& sequences) {
    CTFOWAgent& agent = view.GetTfowAgent();
    bool emptied = false;
    for (const int sequence : sequences) {
        const int linkId = agent.GetLinkId(peerId, number, sequence);
        _tagTFOWFileData entry;
        if (linkId == -1 || !agent.GetTransfer(peerId, linkId, entry))
            continue;
        ShowCancelled(entry);
        DeleteLinkWords(view, chat::kLinkReceivingFile, peerId, linkId);
        agent.FinishTransfer(peerId, linkId, true, false);
        if (!agent.IsBatchActive(entry.nBatchId)) {
            DeleteBatchWords(view, chat::kLinkReceivingFile, entry.nBatchId);
            agent.RemoveFinishedBatch(entry.nBatchId);
            emptied = true;
        }
    }
    return emptied;
}

}  // namespace

// --- choosing files ---

void CWhisperView::SetFileDialogs(FileDialogs dialogs) {
    m_fileDialogs = std::move(dialogs);
}

void CWhisperView::OnSendFileButton() {
    const QStringList paths = Dialogs(*this).chooseFilesToSend(this);
    if (paths.isEmpty())
        return;
    std::vector<OfferItem> items;
    for (const QString& path : paths) {
        if (auto item = OfferItemOf(QFileInfo(path)))
            items.push_back(std::move(*item));
    }
    OfferFiles(OtherParticipants(*this), std::move(items));
}

void CWhisperView::dragEnterEvent(QDragEnterEvent* event) {
    if (platform::FolderWalk::LocalPaths(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void CWhisperView::dropEvent(QDropEvent* event) {
    const QStringList paths = platform::FolderWalk::LocalPaths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    OnDropFiles(paths);
}

void CWhisperView::OnDropFiles(const QStringList& droppedPaths) {
    SendDroppedFiles(OtherParticipants(*this), droppedPaths);
}

void CWhisperView::SendDroppedFiles(const QStringList& recipientIds,
                                    const QStringList& droppedPaths) {
    if (recipientIds.isEmpty())
        return;
    std::vector<OfferItem> items;
    platform::FolderWalk::ForEachDroppedFile(droppedPaths, [&items](const QFileInfo& file) {
        if (auto item = OfferItemOf(file))
            items.push_back(std::move(*item));
    });
    OfferFiles(recipientIds, std::move(items));
}

// --- the offer ---

void CWhisperView::OfferFiles(const QStringList& recipientIds, std::vector<OfferItem> items) {
    RemoveUnofferableFiles(*this, items);
    RemoveOversizeFiles(*this, items);
    if (items.size() > std::size_t(chat::kMaxOfferedFiles)) {
        WriteErrorNotice(QString::fromUtf8(kTooMany), chat::kWithNoticePrefix,
                         chat::kNoticeSeparator);
        return;
    }
    if (items.empty() || recipientIds.isEmpty())
        return;
    AnnounceChat(*this);
    WriteSenderLine(QString::fromUtf8(kOfferHeader).arg(DisplayNameOf(CMyInfo_::GetUserId())));
    const int batchId = m_tfowAgent->NewBatchId();
    if (recipientIds.size() == 1)
        OfferToOne(*this, recipientIds.front(), batchId, items);
    else
        OfferToSeveral(*this, recipientIds, batchId, items);
    update();
}

// --- an offer received ---

void CWhisperView::OnFileTransferOffered(const QString& peerId,
                                         const std::vector<WhisperOfferedFile>& files) {
    if (peerId == CMyInfo_::GetUserId() || !IsParticipant(peerId))
        return;
    // A client offers at most this many files at once; more would each take
    // a control, words and an answer. Only the count goes to the log.
    if (files.size() > std::size_t(chat::kMaxOfferedFiles)) {
        CLogFile::Instance().Write(
            "[ WARNING ] CWhisperView::OnFileTransferOffered() - an offer of %llu files from %s is "
            "refused.",
            static_cast<unsigned long long>(files.size()),
            platform::Cp949Codec::encode(peerId.left(64)).constData());
        return;
    }
    const QString folder = CQuarrowMessengerApp::Instance().GetReceivedFilesFolder();
    std::vector<WhisperOfferedFile> shown;
    for (const WhisperOfferedFile& file : files) {
        // A name that is no plain name inside the save folder is refused at
        // once, as the user would refuse it.
        if (chat::ReceivedTargetPath(folder, file.fileName).isEmpty())
            CClientSocketIOAgent::Instance().SendTFOWExit(peerId, kEndedByReceiver, file.number,
                                                          file.sequence, GetChatKey(), QString());
        else
            shown.push_back(file);
    }
    if (shown.empty())
        return;
    WriteSenderLine(QString::fromUtf8(kOfferHeader).arg(DisplayNameOf(peerId)));
    const int batchId = m_tfowAgent->NewBatchId();
    const QString detailName = DetailNameOf(peerId);
    for (std::size_t at = 0; at < shown.size(); ++at) {
        const WhisperOfferedFile& file = shown[at];
        WriteItemStart(*this, at == 0);
        std::shared_ptr<ITFOWCtrl> control = InsertFileControl(*this, 2);
        if (control)
            control->Initialize(detailName, kReceivingMode,
                                chat::TfowControlPart(file.fileName, file.size, file.sequence));
        WriteNotifyNotice(QStringLiteral("  %1  %2  %3 ")
                              .arg(chat::kWordAccept, chat::kWordSaveAs, chat::kWordRefuse),
                          0, QStringLiteral("\r\n"));
        const int linkId = AddLinks(chat::kLinkReceivingFile, peerId, OutputLength(*this), -1,
                                    chat::kWordAccept, chat::kWordSaveAs, chat::kWordRefuse);
        m_tfowAgent->AddTransfer(batchId, peerId, file.number, linkId, folder, file.fileName,
                                 file.size, file.sequence, false, control);
    }
    if (shown.size() > 1)
        AddBatchLink(*this, chat::kLinkReceivingFile, batchId, QStringLiteral("\r\n  %1 %2 "),
                     chat::kWordAcceptAll, chat::kWordRefuseAll);
    update();
}

// --- the receiving user's answers ---

void CWhisperView::AcceptTfowFile(int kind, const QString& peerId, int linkId,
                                  const QString& path) {
    if (kind != chat::kLinkReceivingFile || linkId < 0)
        return;
    const QString ownId = CMyInfo_::GetUserId();
    _tagTFOWFileData entry;
    if (!m_tfowAgent->GetTransfer(peerId, linkId, entry)) {
        EndTfowTransfers(ownId, peerId, kEndedByReceiver, linkId, {}, QString());
        return;
    }
    if (entry.bWaiting)
        return;
    QString folder;
    QString fileName;
    if (path.isEmpty()) {
        folder = entry.strFolder.endsWith(u'/') ? entry.strFolder : entry.strFolder + u'/';
        fileName = entry.strFileName;
    } else {
        SplitPath(path, folder, fileName);
    }
    // The folder is made now, so one removed since the offer comes back.
    // One that cannot be made ends the file as refused, which the sender is
    // told.
    if (!CQuarrowMessengerApp::MakeReceiveFolder(folder)) {
        WriteErrorNotice(QString::fromUtf8(kNoReceiveFolder).arg(WithoutTrailingSlash(folder)),
                         chat::kWithNoticePrefix, chat::kNoticeSeparator);
        EndTfowTransfers(ownId, peerId, kEndedByReceiver, linkId, {entry.nSequenceIndex},
                         QString());
        return;
    }
    bool confirmed = entry.bConfirmed;
    const QFileInfo target(folder + fileName);
    if (target.exists() || target.isSymLink()) {
        bool overwrite = false;
        QString chosen;
        if (Dialogs(*this).confirmOverwrite(this, folder, fileName, overwrite, chosen) !=
            CTfowFileConfirmDlg::kIdOk)
            return;
        if (!overwrite)
            SplitPath(chosen, folder, fileName);
        confirmed = true;
    }
    if (fileName.isEmpty() ||
        !m_tfowAgent->SetTransferFile(peerId, linkId, confirmed, folder, fileName)) {
        EndTfowTransfers(ownId, peerId, kEndedByReceiver, linkId, {entry.nSequenceIndex},
                         QString());
        return;
    }
    m_tfowAgent->StampWaiting(peerId, linkId);
    if (entry.pControl) {
        entry.pControl->Update(entry.nSequenceIndex, fileName);
        entry.pControl->StartTransmission(entry.nSequenceIndex);
    }
    ReplaceLinks(chat::kLinkReceivingFile, peerId, linkId, chat::kWordCancel, QString(), QString());
    if (!BatchWaitsForAnswers(*this, entry.nBatchId))
        DeleteBatchWords(*this, chat::kLinkReceivingFile, entry.nBatchId);
    CClientSocketIOAgent::Instance().SendTFOWRequestAccept(peerId, entry.nFileNumber,
                                                           entry.nSequenceIndex, GetChatKey());
    update();
}

void CWhisperView::SaveTfowFileAs(const QString& peerId, int linkId) {
    _tagTFOWFileData entry;
    if (linkId < 0 || !m_tfowAgent->GetTransfer(peerId, linkId, entry) || entry.bWaiting)
        return;
    const QString path = Dialogs(*this).chooseSavePath(
        this, CQuarrowMessengerApp::Instance().GetReceivedFilesFolder(), entry.strFileName);
    if (!path.isEmpty())
        AcceptTfowFile(chat::kLinkReceivingFile, peerId, linkId, path);
}

// --- ends ---

void CWhisperView::EndTfowTransfers(const QString& senderId, const QString& peerId, int kind,
                                    int numberOrLinkId, const std::vector<int>& sequences,
                                    const QString& reason) {
    Q_UNUSED(reason);
    const QString ownId = CMyInfo_::GetUserId();
    bool emptiedReceiving = false;
    if (senderId == ownId && kind == kEndedByReceiver) {
        if (!peerId.isEmpty()) {
            emptiedReceiving = EndReceivingFile(*this, peerId, numberOrLinkId, sequences);
        } else {
            while (const auto link = FirstItemLink(*this, chat::kLinkReceivingFile)) {
                if (EndReceivingFile(*this, link->user, link->id, {}))
                    emptiedReceiving = true;
            }
        }
    } else if (senderId == ownId && kind == kEndedBySender) {
        if (!peerId.isEmpty()) {
            std::vector<int> ended = sequences;
            if (ended.empty())
                m_tfowAgent->CollectSequences(TfowRole::Sending, peerId, numberOrLinkId, ended);
            EndOfferedFiles(*this, peerId, numberOrLinkId, ended, true);
        } else {
            while (const auto link = FirstItemLink(*this, chat::kLinkOfferedFile)) {
                std::vector<int> ended;
                m_tfowAgent->CollectSequences(TfowRole::Sending, link->user, link->id, ended);
                EndOfferedFiles(*this, link->user, link->id, ended, true);
                // A link whose files were gone already goes too.
                DeleteLinkWords(*this, chat::kLinkOfferedFile, link->user, link->id);
            }
        }
        // A cancelled file's connection reports no end here any more: its
        // slot goes to the next waiting file now.
        StartNextTfowSend();
    } else if (!senderId.isEmpty() && senderId != ownId && peerId == ownId &&
               IsParticipant(senderId)) {
        // A peer's packet: only files of an offer between this view and that
        // peer are touched.
        if (kind == kEndedByReceiver) {
            EndOfferedFiles(*this, senderId, numberOrLinkId, sequences, false);
            StartNextTfowSend();
        } else if (kind == kEndedBySender)
            emptiedReceiving =
                OnPeerEndedReceivingFiles(*this, senderId, numberOrLinkId, sequences);
    }
    if (emptiedReceiving)
        WriteErrorNotice(chat::kTfowGenericFailure, chat::kWithNoticePrefix,
                         chat::kNoticeSeparator);
    update();
}

void CWhisperView::WriteTfowBatchSummary(int batchId) {
    int count = 0;
    std::map<QString, QStringList> failed;
    m_tfowAgent->PopFinishedBatch(batchId, count, failed);
    for (const chat::TfowSummaryLine& line : chat::TfowBatchSummary(count, failed, DetailNameOf)) {
        if (line.error)
            WriteErrorNotice(line.text, chat::kWithNoticePrefix, chat::kNoticeSeparator);
        else
            WriteNotifyNotice(line.text, chat::kWithNoticePrefix, chat::kNoticeSeparator);
    }
}
