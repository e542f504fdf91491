#pragma once
// The modeless, topmost question whether to take a note or a file batch that
// another user is sending, when the server asks for consent. The user has 20
// seconds; then the item is refused on its own. When the transfer ends
// first, the dialog says that it was cancelled and closes itself after 5
// seconds. Several may be open at once; CloseAllMFAllowDlgs refuses and
// closes them all at logout.
//
// The dialog knows the asking transfer only by its service id and answers
// through CUpDownManager::AnswerAllow, which runs the answer on the transfer
// socket thread: the socket may be gone by the time the user clicks, and an
// id that finds nothing does nothing.
//
// Threads: the user-interface thread owns the dialogs, their timers (window
// timers of the platform dispatcher, so tests drive them with a manual timer
// source) and every call here. The list of open dialogs has its own lock,
// a leaf; CloseAllMFAllowDlgs works on a copy, so a dialog that removes
// itself meanwhile cannot disturb it. A dialog deletes itself when it is
// closed.

#include <cstdint>
#include <functional>
#include <memory>

#include <QDialog>
#include <QString>

#include "platform/MessageTarget.h"
#include "platform/WindowHandle.h"

class QLabel;
class QPushButton;

namespace platform {
class WindowAdapter;
}

class CMFAllowDlg final : public QDialog, public platform::MessageTarget {
public:
    static constexpr int kKindNote = 1;
    static constexpr int kKindFile = 3;
    // Commands (WM_COMMAND wParam).
    static constexpr std::uintptr_t kIdAccept = 1;
    static constexpr std::uintptr_t kIdRefuse = 2;
    // Window timers.
    static constexpr std::uintptr_t kCloseTimer = 1;
    static constexpr std::uintptr_t kCountdownTimer = 2;
    static constexpr std::uint32_t kCountdownIntervalMs = 900;
    static constexpr std::uint32_t kAnswerTimeMs = 20000;
    static constexpr std::uint32_t kCloseDelayMs = 5000;

    // Where the answer goes (service id, accept); CUpDownManager::AnswerAllow
    // unless a test installs another. nullptr restores the manager.
    using AnswerFunction = std::function<bool(std::uint32_t serviceId, bool accept)>;
    static void SetAnswerFunction(AnswerFunction answer);

    // `kind`: 1 a note; any other value reads as a file.
    CMFAllowDlg(int kind, QString message, std::uint32_t serviceId, QWidget* parent = nullptr);
    ~CMFAllowDlg() override;

    platform::WindowHandle handle() const;
    // Starts the countdown (timer 2) and keeps the window on top.
    void OnInitDialog();

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    // What the dialog shows, for the main view and for checks.
    QString MessageText() const;
    QString RefuseButtonText() const;
    bool IsAcceptEnabled() const;
    bool IsCancelledState() const { return m_bCancelledState; }
    std::uint32_t ServiceId() const { return m_nServiceId; }

    // Escape and the close box refuse, as the refuse button does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void OnTimer(std::uintptr_t timerId);
    void OnAccept();
    void OnRefuse();
    void ShowCancelledState();
    void Answer(bool accept);
    void EndDialog(int result);

    QString m_strMessage;
    int m_nKind;
    std::uint32_t m_nServiceId;  // 0 once the transfer has ended or been answered
    std::uint32_t m_dwStartTime = 0;
    bool m_bCancelledState = false;
    bool m_bEnded = false;

    QLabel* m_messageLabel = nullptr;
    QLabel* m_iconLabel = nullptr;
    QPushButton* m_acceptButton = nullptr;
    QPushButton* m_refuseButton = nullptr;
    std::unique_ptr<platform::WindowAdapter> m_adapter;
};

// Builds, shows and lists a consent dialog; null when it could not be made
// (no window handle on this thread).
CMFAllowDlg* CreateMFAllowDlg(int kind, const QString& message, std::uint32_t serviceId,
                              QWidget* parent);
// Refuses and closes every open consent dialog (logout).
void CloseAllMFAllowDlgs();
// How many are open.
int CountMFAllowDlgs();
