// CWhisperView: the notices the client writes into the conversation, the
// status line, the send button and the typing notice, absence messages, the
// view's timers, the chat backup and printing.

#include <mutex>

#include <QApplication>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCursor>

#include "client/chat/COutputChatEditView.h"
#include "client/chat/CWhisperFrameWnd.h"
#include "client/chat/CWhisperView.h"
#include "client/chat/ChatBackupRecord.h"
#include "client/chat/ChatConstants.h"
#include "client/chat/ChatFontDescriptor.h"
#include "client/chat/ChatPrintJob.h"
#include "client/chat/ParticipantLabels.h"
#include "controls/CRichEditCtrlEx.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/FormatUserDisplayName.h"
#include "platform/Clock.h"
#include "platform/FontUnits.h"
#include "platform/MessageDispatcher.h"

namespace {

const QString kNoticePrefix = QStringLiteral("[알림] ");
const QString kLineBreak = QStringLiteral("\r\n");
constexpr const char* kTempFolder = "temp";

void moveCaretToEnd(QTextEdit& edit) {
    QTextCursor cursor = edit.textCursor();
    cursor.movePosition(QTextCursor::End);
    edit.setTextCursor(cursor);
}

// Text appended at the caret scrolls only until the caret shows; the
// document's bottom margin stays out of view. The output is kept right at
// its end, where the presence check looks for it to keep it there while the
// message bar takes its place.
void showEnd(QTextEdit& edit) {
    QScrollBar* scroll = edit.verticalScrollBar();
    scroll->setValue(scroll->maximum());
}

// What the next text typed at the caret gets: the character format and the
// paragraph's start indent.
void setInsertFormat(QTextEdit& edit, const QTextCharFormat& format, int startIndentTwips) {
    QTextCursor cursor = edit.textCursor();
    QTextBlockFormat block = cursor.blockFormat();
    block.setLeftMargin(platform::pixelsAt96DpiFromTwips(startIndentTwips));
    block.setTextIndent(0);
    cursor.setBlockFormat(block);
    cursor.setCharFormat(format);
    edit.setTextCursor(cursor);
    edit.setCurrentCharFormat(format);
}

// A line in the sender-text style starts at the end: after a notice with an
// empty line between them.
void startSenderLine(COutputChatEditView& output, bool& noticeLast,
                     const QTextCharFormat& senderFormat) {
    moveCaretToEnd(output);
    output.InsertText(noticeLast ? kLineBreak + kLineBreak : kLineBreak);
    noticeLast = false;
    moveCaretToEnd(output);
    setInsertFormat(output, senderFormat, 0);
}

}  // namespace

// --- notices ---

void CWhisperView::WriteNotice(const QString& text, const QTextCharFormat& format, int prefix,
                               const QString& separator) {
    if (m_pFrame && !m_bFrameActive)
        QApplication::alert(m_pFrame, chat::kFlashPeriodMs);
    COutputChatEditView* output = GetOutputView();
    if (!output)
        return;
    if (!output->document()->isEmpty()) {
        moveCaretToEnd(*output);
        output->InsertText(separator);
    }
    moveCaretToEnd(*output);
    setInsertFormat(*output, format, 0);
    output->InsertText(prefix == chat::kWithNoticePrefix ? kNoticePrefix + text : text);
    showEnd(*output);
    if (!text.isEmpty())
        m_strLastSpeaker.clear();
    m_bNoticeLast = true;
}

void CWhisperView::WriteNotifyNotice(const QString& text, int prefix, const QString& separator) {
    WriteNotice(text, m_cfNotify, prefix, separator);
}

void CWhisperView::WriteErrorNotice(const QString& text, int prefix, const QString& separator) {
    WriteNotice(text, m_cfError, prefix, separator);
}

void CWhisperView::WriteWarningNotice(const QString& text, int prefix, const QString& separator) {
    WriteNotice(text, m_cfWarning, prefix, separator);
}

void CWhisperView::WriteSenderLine(const QString& text) {
    COutputChatEditView* output = GetOutputView();
    if (!output)
        return;
    startSenderLine(*output, m_bNoticeLast, m_cfSenderText);
    output->InsertText(text);
    showEnd(*output);
    if (!text.isEmpty())
        m_strLastSpeaker.clear();
}

void CWhisperView::WriteFormattedText(const QString& text, const QTextCharFormat& format) {
    COutputChatEditView* output = GetOutputView();
    if (!output)
        return;
    moveCaretToEnd(*output);
    output->setCurrentCharFormat(format);
    output->InsertText(text);
    showEnd(*output);
}

// --- status line ---

void CWhisperView::SetStatusText(const QString& text, int keep) {
    if (keep == 0)
        platform::setTimer(handle(), chat::kStatusClearTimer, chat::kStatusClearMs);
    m_staticChatInfo.setText(text);
    m_staticChatInfo.UpdateCtrl();
}

QString CWhisperView::GetStatusText() const {
    return m_staticChatInfo.text();
}

// --- input state and typing ---

void CWhisperView::CheckInputState() {
    CRichEditCtrlEx* input = GetInputEdit();
    if (!input)
        return;
    const bool hasText = !input->toPlainText().isEmpty();
    if (m_btnSend.isEnabled()) {
        m_btnSend.setEnabled(hasText);
        return;
    }
    if (!hasText)
        return;
    m_btnSend.setEnabled(true);
    // Once per change from an empty input to a typed one.
    const QString ownId = CMyInfo_::GetUserId();
    const QString chatKey = GetChatKey();
    std::lock_guard guard(m_csUserList);
    for (const QString& participant : std::as_const(m_saUserList)) {
        if (participant != ownId)
            CClientSocketIOAgent::Instance().SendWhisperInputStart(participant, chatKey);
    }
}

void CWhisperView::OnInputChange() {
    CheckInputState();
}

void CWhisperView::OnUserTyping(const QString& userId, int keep) {
    const QString name = FormatUserDisplayName(ReadParticipantEntry(userId).nameText, 0);
    const QString label = GetUserPresentationText(userId, name);
    SetStatusText(QStringLiteral("%1 님이 메시지를 입력하고 있습니다.").arg(label), keep);
}

// --- absence message ---

void CWhisperView::ReceiveAbsenceMessage(const QString& fontDescriptor, const QString& text,
                                         const QString& sender) {
    if (m_pFrame && !m_bFrameActive) {
        m_bFrameActive = true;
        m_pFrame->StartFlash();
    }
    COutputChatEditView* output = GetOutputView();
    if (!output)
        return;
    startSenderLine(*output, m_bNoticeLast, m_cfSenderText);
    const QString name = FormatUserDisplayName(ReadParticipantEntry(sender).nameText, 1);
    output->InsertText(
        QStringLiteral("%1 님의 부재중 메시지 :\r\n").arg(GetUserPresentationText(sender, name)));

    moveCaretToEnd(*output);
    setInsertFormat(
        *output, chat::CharFormatFromDescriptor(fontDescriptor, chat::kAbsenceTwipsPerHeightUnit),
        chat::kMessageIndentTwips);
    output->InsertText(text);

    QScrollBar* scroll = output->verticalScrollBar();
    scroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    moveCaretToEnd(*output);
    output->setCurrentCharFormat(m_cfSenderText);
}

// --- timers ---

void CWhisperView::OnTimer(std::uintptr_t timerId) {
    // Each of them fires once.
    switch (timerId) {
        case chat::kStatusClearTimer:
            platform::killTimer(handle(), timerId);
            SetStatusText(QString(), 1);
            break;
        case chat::kCaretToEndTimer:
            platform::killTimer(handle(), timerId);
            if (COutputChatEditView* output = GetOutputView()) {
                QTextCursor cursor = output->textCursor();
                cursor.movePosition(QTextCursor::Start);
                output->setTextCursor(cursor);
                cursor.movePosition(QTextCursor::End);
                output->setTextCursor(cursor);
            }
            if (CRichEditCtrlEx* input = GetInputEdit())
                input->setFocus();
            break;
        case chat::kScrollToBottomTimer:
            platform::killTimer(handle(), timerId);
            if (COutputChatEditView* output = GetOutputView()) {
                output->verticalScrollBar()->setValue(output->verticalScrollBar()->maximum());
                output->setUpdatesEnabled(true);
            }
            break;
        case chat::kMarkDuplicationTimer:
            platform::killTimer(handle(), timerId);
            m_bMarkDupElapsed = true;
            break;
        default:
            break;
    }
}

// --- backup and printing ---

bool CWhisperView::WriteChatBackup(const QString& path) {
    ChatBackupRecord record;
    for (const QString& id : std::as_const(m_saAllUserList))
        record.participants.append(
            {id, FormatUserDisplayName(ReadParticipantEntry(id).nameText, 1)});
    record.savedAt = platform::clock().now();
    if (COutputChatEditView* output = GetOutputView()) {
        record.plainText = ChatBackupRecord::PlainTextOf(*output->document());
        record.rtf = output->GetRtfText();
    }
    int errorNumber = 0;
    if (record.WriteFile(path, errorNumber))
        return true;
    CLogFile::Instance().WriteText(
        QStringLiteral("[ ERROR ] CWhisperView::GenerateMBSendMessage(...) file creation failed. "
                       "FileName(%1), ErrorNum(%2)")
            .arg(path)
            .arg(errorNumber));
    return false;
}

void CWhisperView::OnPrint() {
    CQuarrowMessengerApp& app = CQuarrowMessengerApp::Instance();
    const QString path = ChatPrintJob::TemporaryPath(
        app.GetMDFolder(QString::fromLatin1(kTempFolder), QString()),
        static_cast<quint64>(platform::clock().secondsSinceEpoch()), app.NextSequence());
    ChatPrintJob::Run(
        path, app.GetAppName(), [this](const QString& target) { return WriteChatBackup(target); },
        this);
}
