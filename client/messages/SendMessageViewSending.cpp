// Sending a note: the checks of Send, the sending and idle states, and the
// send engine the view owns, with what it asks of the view.

#include "client/messages/CFileListView.h"
#include "client/messages/CFormatTbEditView.h"
#include "client/messages/CSendMessageFrameWnd.h"
#include "client/messages/CSendMessageView.h"
#include "client/messages/CUserListView.h"
#include "client/messages/SendTransferSide.h"
#include "client/messages/TransferSendEngine.h"
#include "controls/CRichEditCtrlEx.h"
#include "platform/MessageDispatcher.h"
#include "platform/WindowMessages.h"
#include "platform/rtf/RtfWriter.h"

namespace {

const char* const kFailedCaption = "전송 실패";
const char* const kNoRecipientText = "쪽지를 수신할 사용자가 없습니다. 사용자를 추가하여 주세요.";
const char* const kTooManyText =
    "쪽지를 전송하실 수 있는 최대 사용자 수를 초과하였습니다.\r\n현재 추가된 사용자는 %1명이고, "
    "전송 가능한 최대 사용자 수는 %2명입니다.";
const char* const kNoTextText = "전송할 메시지가 없습니다. 메시지를 작성하여 주세요.";
const char* const kWaitingText = "전송 대기중입니다.";

}  // namespace

void CSendMessageView::FailSend(const QString& text) {
    LeaveSendingState();
    ShowLimitBox(text, QString::fromUtf8(kFailedCaption));
}

void CSendMessageView::OnSend() {
    m_engine->SetCancelled(false);
    CancelTransfers();
    if (m_list->GetRowCount() == 0) {
        FailSend(QString::fromUtf8(kNoRecipientText));
        return;
    }
    if (!CanAddRecipients(0)) {
        FailSend(QString::fromUtf8(kTooManyText).arg(m_list->GetRowCount()).arg(ConfiguredLimit()));
        return;
    }
    CRichEditCtrlEx& text = m_editor->TextControl();
    if (text.document()->isEmpty()) {
        FailSend(QString::fromUtf8(kNoTextText));
        text.setFocus();
        return;
    }
    EnterSendingState();
    for (int row = 0; row < m_list->GetRowCount(); ++row) {
        m_list->SetRowProgress(row, 0, false);
        m_list->SetRowStateText(row, QString::fromUtf8(kWaitingText));
    }
    StartTransfers();
    if (m_engine->TransferIds().isEmpty())
        LeaveSendingState();
}

// The engine takes the note as it stands now (GetOutgoingNote) and starts
// the first recipients' transfers.
void CSendMessageView::StartTransfers() {
    m_engine->StartTransfers();
}

void CSendMessageView::CancelTransfers() {
    if (m_engine)
        m_engine->CancelTransfers();
}

void CSendMessageView::CreateEngine() {
    m_engine = std::make_unique<TransferSendEngine>(*m_list, *this, m_item, *m_transfers,
                                                    SendFlowParameters::ForNotes());
}

void CSendMessageView::SetTransferSide(std::unique_ptr<SendTransferSide> transfers) {
    if (m_bSending || !transfers)
        return;
    m_transfers = std::move(transfers);
    if (m_engine)
        CreateEngine();
}

// While the manager ends every transfer itself (logout) the view only
// forgets them; otherwise what still runs is cancelled.
void CSendMessageView::EndTransfersOnDestroy() {
    if (!m_engine)
        return;
    if (m_transfers->IsCleaningUp()) {
        m_engine->ForgetTransfers();
        LeaveSendingState();
    } else {
        CancelTransfers();
    }
}

OutgoingNote CSendMessageView::GetOutgoingNote() const {
    OutgoingNote note;
    note.title = m_title.text();
    const QTextDocument& document = *m_editor->TextControl().document();
    note.plainText = document.toPlainText();
    note.richText = platform::RtfWriter::write(document);
    note.keepInMailbox = m_chkStore.isChecked();
    note.askReceipt = m_chkConfirm.isChecked();
    const FileListModel& files = FileList().Model();
    for (int row = 0; row < files.Count(); ++row) {
        const AttachedFile& file = files.At(row);
        note.attachments.append({file.path, file.fileName, quint64(file.size)});
    }
    return note;
}

void CSendMessageView::CloseWindow() {
    if (m_pFrame != nullptr)
        platform::postMessage(m_pFrame->GetWindowHandle(), platform::WM_CLOSE);
}

void CSendMessageView::RedrawNow() {
    repaint();
}

QObject* CSendMessageView::PromptOwner() const {
    return const_cast<CSendMessageView*>(this);
}

void CSendMessageView::EnableIdleControls(bool enable) {
    m_title.setEnabled(enable);
    m_chkStore.setEnabled(enable);
    m_chkConfirm.setEnabled(enable);
    m_editor->EnableEditing(enable);
    m_btnAddReceiver.setEnabled(enable);
    m_btnDelReceiver.setEnabled(enable);
    m_btnAddFile.setEnabled(enable);
    m_btnRemoveFile.setEnabled(enable);
    FileList().setEnabled(enable);
    m_btnClose.setEnabled(enable);
    m_link.setEnabled(enable);
    m_btnSend.setVisible(enable);
    m_btnSendCancel.setVisible(!enable);
}

void CSendMessageView::EnterSendingState() {
    m_bSending = true;
    m_engine->SetCancelled(false);
    EnableIdleControls(false);
    m_engine->ResetSending();
}

void CSendMessageView::LeaveSendingState() {
    m_bSending = false;
    EnableIdleControls(true);
    m_engine->ResetSending();
    // A checked receipt box holds the mailbox box again.
    OnConfirmCheck();
}
