#pragma once
// The small window that follows one incoming note or file batch: what is
// arriving and from whom, a progress bar with its percent, and at the end
// whether the item came in, failed or was cancelled. The receiving transfer
// posts it UM_TRANSFER_PROGRESS: wParam 0 to 99 the percent, 100 done;
// wParam 0 with lParam 1 the sender cancelled, 2 failed, 3 cancelled here.
// CFilePopupWnd and CMessagePopupWnd word it for files and for notes.
//
// Threads: the user-interface thread owns the window and its handle; the
// transfers reach it only by posted messages. It deletes itself when it is
// closed.

#include <cstdint>
#include <memory>

#include <QString>
#include <QWidget>

#include "platform/MessageTarget.h"
#include "platform/WindowHandle.h"

class QLabel;
class QProgressBar;

namespace platform {
class WindowAdapter;
}

class CReceivePopupWnd : public QWidget, public platform::MessageTarget {
public:
    enum class Kind { File, Note };

    // Why the item arrives: `loggedOut` fetched from the relay after a
    // logout, `reserved` sent for a later time, `serverNotice` kept by the
    // relay while the user was online.
    struct Origin {
        bool loggedOut = false;
        bool reserved = false;
        bool serverNotice = false;
    };

    CReceivePopupWnd(Kind kind, QString text, QString senderName, QString filePath,
                     std::uint32_t transferId, Origin origin);
    ~CReceivePopupWnd() override;

    platform::WindowHandle handle() const;
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    // What the window shows, for checks.
    QString Text() const;
    QString PercentText() const;
    int Percent() const;
    bool IsProgressShown() const;
    bool IsEndedBadly() const { return m_bEndedBadly; }
    bool IsCompleted() const { return m_bCompleted; }
    QString FilePath() const { return m_strFilePath; }
    std::uint32_t TransferId() const { return m_nTransferId; }

private:
    void OnProgress(std::uintptr_t percent, std::intptr_t reason);
    void ShowEnd(const QString& text);
    void ShowCompleted();
    QString Word(const char* file, const char* note) const;

    Kind m_kind;
    QString m_strSenderName;
    QString m_strFilePath;
    std::uint32_t m_nTransferId;
    Origin m_origin;
    bool m_bEndedBadly = false;
    bool m_bCompleted = false;

    QLabel* m_textLabel = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_percentLabel = nullptr;
    std::unique_ptr<platform::WindowAdapter> m_adapter;
};
