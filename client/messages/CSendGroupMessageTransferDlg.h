#pragma once
// The small modal dialog that delivers a group message ("동보 메시지
// 전송중..."): it uploads the attachments one after the other to the relay
// under a new group-message key (CSendGroupMessageMDAsyncSocket through the
// transfer manager), showing one overall progress bar, then hands the
// enciphered record to the messenger server as one "GMSG" packet, logs the
// sending and, when asked, keeps a sent-group-message file ("sgb").
//
// It ends with kIdOk once "GMSG" went out, and with kIdCancel and an error
// text when an upload failed or was cancelled or "GMSG" could not be sent;
// nothing reaches the messenger server before every attachment is up, and
// the archive copy is written only for a message that went out. Cancel
// (the button, Esc, the close box) disconnects the running upload, whose
// end (1005) ends the dialog; before the first upload and while finishing
// it only disables the button.
//
// Threads: user-interface thread only. The upload reports as
// UM_TRANSFER_EVENT posted to the dialog's handle; timer 1 starts sending
// 100 ms after the dialog is shown. The record is never logged.

#include <cstdint>
#include <memory>

#include <QDialog>
#include <QString>

#include "client/messages/GroupMessageRecord.h"
#include "client/messages/GroupMessageToSend.h"
#include "platform/MessageTarget.h"
#include "platform/WindowHandle.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace platform {
class WindowAdapter;
}

class CSendGroupMessageTransferDlg : public QDialog, public platform::MessageTarget {
public:
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr std::uintptr_t kStartTimer = 1;
    static constexpr std::uint32_t kStartDelayMs = 100;
    static constexpr int kCodeFileDone = 100;

    // The message is copied; the send time is taken now.
    explicit CSendGroupMessageTransferDlg(const GroupMessageToSend& message,
                                          QWidget* parent = nullptr);
    ~CSendGroupMessageTransferDlg() override;

    int DoModal() { return exec(); }
    QString GetErrorText() const { return m_strErrorText; }

    platform::WindowHandle handle() const;
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    // The steps, also for checks.
    void StartSend();
    void OnTransferEvent(int code);
    void OnCancelButton();

    // What the dialog shows and made up.
    QString StatusText() const;
    int ProgressPosition() const;
    bool IsCancelEnabled() const;
    const QString& GroupMessageKey() const { return m_sending.key; }
    const QString& ServerRecord() const { return m_strServerRecord; }
    // The archive copy written by the last send; empty when none.
    const QString& SentCopyPath() const { return m_strSentCopyPath; }

    void reject() override { OnCancelButton(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void OnInitDialog();
    bool UploadNextFile();
    void FinishSend();
    void WriteSentCopy();
    void EndWith(int result);
    void ShowStatus(const QString& text, int position);
    // The share of the attachments already complete, in percent.
    int DonePercent() const;

    GroupMessageToSend m_message;
    GroupMessageRecord::Sending m_sending;
    QString m_strServerRecord;
    QString m_strErrorText;
    QString m_strSentCopyPath;
    std::uint32_t m_nUploadId = 0;
    int m_nAttachmentIndex = -1;
    bool m_bInitialized = false;
    bool m_bStarted = false;
    bool m_bEnded = false;

    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    std::unique_ptr<platform::WindowAdapter> m_adapter;
};
