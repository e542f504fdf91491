#pragma once
// Launcher's progress window: one frameless, top-most picture (a background
// with the progress bar drawn over it) that the user can drag by any point.
// It starts the update thread, shows the progress the thread posts, and when
// the thread is done (or there is nothing to do) it closes, saves the
// file-version registry and starts the target program.
//
// The modal run (DoModal) ends on WM_CLOSE or on the quit message sent to the
// window; the window system's own close request is refused, since only the
// update thread's report (or a failure at start) may close the window.
//
// Threads: the user-interface thread owns the window. The update thread
// reaches it only through WM_USER+101 to WM_USER+104 (only +104 is sent); the
// window reaches the thread only through its quit message, and reads the
// updater's and the execute agent's state only after the thread has ended
// or the wait for it has expired.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QEventLoop>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include "core/CPictureObj.h"
#include "launcher/UpdateThread.h"
#include "platform/MessageTarget.h"
#include "platform/ui/WindowAdapter.h"

class CExecuteAgent;
class CFileVersionInfoAgent;
class CLauncherInfoXML;
class CUpdaterAgent;

class CLauncherDlg final : public QWidget, public platform::MessageTarget {
public:
    // How long the window waits for the update thread to end once it is done.
    static constexpr std::chrono::milliseconds kThreadEndWait{10000};
    static constexpr const char* kHistoryFileName = "History.txt";
    static constexpr const char* kWindowClassName = "CLauncherDlg";

    // What the window works with: the program's process-wide objects unless
    // a test gives its own.
    struct Context {
        const CLauncherInfoXML* info = nullptr;
        CExecuteAgent* executor = nullptr;
        CFileVersionInfoAgent* registry = nullptr;
        CUpdaterAgent* updater = nullptr;
        // Launcher's folder, ending with "/"; the program folder when empty.
        QString folder;
        // Makes the update thread; nullptr when it cannot be created.
        std::function<std::unique_ptr<UpdateThread>()> createThread;
        // No update at all: the window starts the target program at once, as
        // after an update list with nothing new.
        bool skipUpdate = false;
        // Runs right before the target program is started (the program
        // releases its single-instance guards there).
        std::function<void()> beforeProgramStart;
    };
    // The process-wide objects and a CUpdateActionThread for `elevationNeeded`.
    static Context ProgramContext(bool elevationNeeded);

    CLauncherDlg(QString overrideUrl, Context context, QWidget* parent = nullptr);
    ~CLauncherDlg() override;
    CLauncherDlg(const CLauncherDlg&) = delete;
    CLauncherDlg& operator=(const CLauncherDlg&) = delete;

    // Initialises and shows the window, runs until it is closed, then runs
    // the close sequence (which may start the target program).
    void DoModal();

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    platform::WindowHandle GetSafeHwnd() const { return m_adapter.handle(); }
    int GetProgress() const { return m_progress; }
    int GetActionCount() const { return m_actionCount; }
    bool IsStartOnClose() const { return m_startOnClose; }

    // The rectangle of the rounded window region for a window of `size`
    // (the corner ellipses come on top): a negative offset x or y counts
    // from the right or bottom edge; right and bottom are inset by offset x2
    // and y2.
    static QRect RegionRect(const QSize& size, int offsetX, int offsetY, int offsetX2,
                            int offsetY2);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnInitDialog();
    void PlaceWindow();
    void ApplyRegion();
    bool LoadPictures();
    void StartUpdate();
    void StartWithoutUpdate();
    void OnUpdateComplete();
    void OnNotifyNoConnectUpdateServer();
    void WaitForThreadEnd();
    void EndModalRun();
    void OnDestroy();
    QString FolderFile(const QString& name) const;

    const QString m_overrideUrl;
    Context m_context;
    bool m_startOnClose = false;
    int m_actionCount = 0;
    int m_progress = 0;
    int m_progressLeft = 0;
    int m_progressTop = 0;
    CPictureObj m_background;
    CPictureObj m_progressPicture;
    std::unique_ptr<UpdateThread> m_thread;
    bool m_runEnded = false;
    QEventLoop m_modalLoop;
    std::optional<QPoint> m_dragOffset;
    // Declared last: unregisters before the members above are gone.
    platform::WindowAdapter m_adapter;
};
