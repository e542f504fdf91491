// Sending an item: the checks of Send, the sending and idle states, and
// the send engine the view owns, with what it asks of the view.

#include "client/messages/CFileListView.h"
#include "client/messages/CSendItemView.h"
#include "client/messages/CUserListView.h"
#include "client/messages/SendTransferSide.h"
#include "client/messages/TransferSendEngine.h"

namespace {

const char* const kFailedCaption = "전송 실패";
const char* const kWaitingText = "전송 대기중입니다.";

}  // namespace

void CSendItemView::FailSend(const QString& text) {
    LeaveSendingState();
    ShowErrorBox(text, QString::fromUtf8(kFailedCaption));
}

void CSendItemView::OnSend() {
    m_engine->SetCancelled(false);
    CancelTransfers();
    if (m_list->GetRowCount() == 0) {
        FailSend(QString::fromUtf8(m_setup.noRecipientText));
        return;
    }
    if (!CanAddRecipients(0)) {
        FailSend(QString::fromUtf8(m_setup.tooManyText)
                     .arg(m_list->GetRowCount())
                     .arg(ConfiguredLimit()));
        return;
    }
    if (!CheckContent())
        return;
    EnterSendingState();
    for (int row = 0; row < m_list->GetRowCount(); ++row) {
        m_list->SetRowProgress(row, 0, false);
        m_list->SetRowStateText(row, QString::fromUtf8(kWaitingText));
    }
    // The engine takes the item as it stands now and starts the first
    // recipients' transfers.
    m_engine->StartTransfers();
    if (m_engine->TransferIds().isEmpty())
        LeaveSendingState();
}

void CSendItemView::CancelTransfers() {
    if (m_engine)
        m_engine->CancelTransfers();
}

void CSendItemView::CreateEngine() {
    m_engine = std::make_unique<TransferSendEngine>(*m_list, *this, Item(), *m_transfers,
                                                    FlowParameters());
}

void CSendItemView::SetTransferSide(std::unique_ptr<SendTransferSide> transfers) {
    if (m_bSending || !transfers)
        return;
    m_transfers = std::move(transfers);
    if (m_engine)
        CreateEngine();
}

// While the manager ends every transfer itself (logout) the view only
// forgets them; otherwise what still runs is cancelled.
void CSendItemView::EndTransfersOnDestroy() {
    if (!m_engine)
        return;
    if (m_transfers->IsCleaningUp()) {
        m_engine->ForgetTransfers();
        LeaveSendingState();
    } else {
        CancelTransfers();
    }
}

OutgoingNote CSendItemView::GetOutgoingNote() const {
    OutgoingNote content;
    FillOwnContent(content);
    content.keepInMailbox = m_chkStore.isChecked();
    content.askReceipt = m_chkConfirm.isChecked();
    const FileListModel& files = FileList().Model();
    for (int row = 0; row < files.Count(); ++row) {
        const AttachedFile& file = files.At(row);
        content.attachments.append({file.path, file.fileName, quint64(file.size)});
    }
    return content;
}

void CSendItemView::RedrawNow() {
    repaint();
}

QObject* CSendItemView::PromptOwner() const {
    return const_cast<CSendItemView*>(this);
}

void CSendItemView::EnableIdleControls(bool enable) {
    m_chkStore.setEnabled(enable);
    m_chkConfirm.setEnabled(enable);
    m_btnAddReceiver.setEnabled(enable);
    m_btnDelReceiver.setEnabled(enable);
    m_btnAddFile.setEnabled(enable);
    m_btnRemoveFile.setEnabled(enable);
    FileList().setEnabled(enable);
    m_btnClose.setEnabled(enable);
    m_link.setEnabled(enable);
    m_btnSend.setVisible(enable);
    m_btnSendCancel.setVisible(!enable);
    EnableOwnControls(enable);
}

void CSendItemView::EnterSendingState() {
    m_bSending = true;
    m_engine->SetCancelled(false);
    EnableIdleControls(false);
    m_engine->ResetSending();
}

void CSendItemView::LeaveSendingState() {
    m_bSending = false;
    EnableIdleControls(true);
    m_engine->ResetSending();
    // A checked receipt box holds the mailbox box again.
    OnConfirmCheck();
}
