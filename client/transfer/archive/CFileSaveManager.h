#pragma once
// Copies the stretches of a list of save requests into their targets on a
// worker thread, in blocks, and reports to a notify window by sent messages:
// kFileSaveStatusMessage (wParam a FileSaveCode, lParam a const QString*
// valid during the call, never null) and kFileSaveProgressMessage (wParam a
// FileSaveProgress, lParam the number).
//
// Nothing is lost: each target is written to a temporary file beside it, and
// only when every request has been copied are the temporary files renamed
// over their targets. A failure or a cancel removes every temporary file and
// leaves whatever the targets held before untouched; so does a failure to
// rename one of them, since what each target held waits under a hidden name
// beside it until every rename has succeeded.
//
// Threads: created, started and destroyed on the notify window's thread (the
// user-interface thread). The worker reads the request list, which never
// changes after construction, and owns the files it opens. The cancel flag
// and the running flag are atomics, no lock. The worker's sends block it
// until the window has handled them; the window's thread never waits for the
// worker while it handles one of them. Destroying the manager asks the
// worker to stop and waits for it, answering (with 0, to a window already
// unregistered) the sends that reach this thread meanwhile: unregister the
// notify window first, so none of them is handled by a window half gone.

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include <QList>
#include <QString>

#include "client/transfer/archive/FileSaveItem.h"
#include "platform/ThreadEvent.h"
#include "platform/WindowHandle.h"
#include "platform/WindowMessages.h"

inline constexpr std::uint32_t kFileSaveStatusMessage = platform::WM_USER + 371;
inline constexpr std::uint32_t kFileSaveProgressMessage = platform::WM_USER + 372;

// wParam of kFileSaveStatusMessage.
enum FileSaveCode : std::uintptr_t {
    kFileSaveAlreadyRunning = 0,
    kFileSaveThreadFailed = 1,
    kFileSaveRefused = 2,  // nothing was touched
    kFileSaveStatus = 3,
    kFileSaveDone = 4,
    kFileSaveStopped = 5,  // every target written so far was removed
};

// wParam of kFileSaveProgressMessage.
enum FileSaveProgress : std::uintptr_t {
    kFileSaveProgressRange = 1,
    kFileSaveProgressPosition = 2,
};

// Bytes copied between two looks at the cancel flag and two progress reports.
inline constexpr qint64 kFileSaveBlockBytes = 4096;
// The worker waits this often, this many times, for the window to show.
inline constexpr int kFileSaveVisibleWaitMs = 100;
inline constexpr int kFileSaveVisibleWaits = 50;
// A file error's own text is cut to this many characters.
inline constexpr qsizetype kFileSaveErrorTextMax = 512;

class CFileSaveManager {
public:
    explicit CFileSaveManager(QList<FileSaveItem> items);
    virtual ~CFileSaveManager();
    CFileSaveManager(const CFileSaveManager&) = delete;
    CFileSaveManager& operator=(const CFileSaveManager&) = delete;

    // Starts one run reporting to `notifyWnd`. `isNotifyWndVisible`, when
    // given, is asked from the worker (so it must be thread-safe) before the
    // first report. false, after a status message with code 0 or 1, when a run
    // is still going or no worker could be made.
    bool Start(platform::WindowHandle notifyWnd, std::function<bool()> isNotifyWndVisible = {});
    void RequestCancel();
    // True from Start until the worker has sent its last message.
    bool IsRunning() const;

private:
    struct CopyRun;

    void run();
    void runOnce();
    void waitForNotifyWindow();
    void finishRun(FileSaveCode code, const QString& result);
    QString copyAll(CopyRun& copy);
    QString copyItem(CopyRun& copy, const FileSaveItem& item, int number);
    void sendStatus(FileSaveCode code, const QString& text);
    void sendProgress(FileSaveProgress what, std::intptr_t value);

    platform::WindowHandle m_hNotifyWnd;
    const QList<FileSaveItem> m_lstItem;
    std::thread m_hThread;
    std::atomic<bool> m_bCancel{false};
    std::atomic<bool> m_bRunning{false};
    platform::ThreadEvent m_finished;  // set by the worker as it leaves
    std::function<bool()> m_isNotifyWndVisible;
};
