// Sending a note: the checks of Send, the sending and idle states, and the
// two places where the send engine takes over.

#include "client/messages/CFormatTbEditView.h"
#include "client/messages/CSendMessageView.h"
#include "client/messages/CUserListView.h"
#include "controls/CRichEditCtrlEx.h"
#include "core/CLogFile.h"
#include "platform/Prompt.h"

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
    m_bCancelled = false;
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
    // The attached-file list fills the paths in its order (column 0).
    m_attachmentPaths.clear();
    if (!StartTransfers())
        LeaveSendingState();
}

// The send engine starts the recipients' transfers here and reports whether
// it registered one; it is built and connected apart from this window, so
// this window registers none and goes back to idle at once.
bool CSendMessageView::StartTransfers() {
    CLogFile::Instance().Write(
        "[ WARNING ] CSendMessageView::StartTransfers() - no send engine: nothing was sent.");
    return false;
}

// The send engine ends what is left of a sending here; with no transfer
// registered there is nothing to end, and the sending counts as cancelled.
void CSendMessageView::CancelTransfers() {
    m_bCancelled = true;
}

void CSendMessageView::ResetSendState() {
    m_attachmentPaths.clear();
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
    m_btnClose.setEnabled(enable);
    m_link.setEnabled(enable);
    m_btnSend.setVisible(enable);
    m_btnSendCancel.setVisible(!enable);
}

void CSendMessageView::EnterSendingState() {
    m_bSending = true;
    m_bCancelled = false;
    EnableIdleControls(false);
    ResetSendState();
}

void CSendMessageView::LeaveSendingState() {
    m_bSending = false;
    EnableIdleControls(true);
    ResetSendState();
    // A checked receipt box holds the mailbox box again.
    OnConfirmCheck();
}
