#pragma once
// Launcher's start and end: reads "Launcher.xml" from the program folder,
// opens the log, refuses to run beside another Launcher or a running Upsprig,
// reads its arguments, decides whether it may update with its rights, and
// shows the progress window, which updates and starts the target program.
// A program folder that the system's package manager owns (/opt, /usr) is
// updated by its package alone: there Launcher fetches no update list and the
// window starts the target at once.
// When the window has closed, InitInstance returns false and the program ends.
//
// Single instance: Launcher holds both guards, its own and Upsprig's, from
// its start until right before it starts any program, so that the program it
// starts (Upsprig, or the client that may start Launcher again) finds them
// free. Its own guard held by another Launcher refuses at once; Upsprig's
// guard held is waited for a few seconds (an Upsprig that is about to start
// Launcher releases it), then refused.
//
// Threads: the user-interface thread only; everything here runs before the
// update thread exists or after it has ended.

#include <chrono>
#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

#include "core/CDuplicationProcess.h"
#include "launcher/CLauncherDlg.h"

class CExecuteAgent;

class CLauncherApp {
public:
    static constexpr const char* kSettingsFileName = "Launcher.xml";
    static constexpr const char* kLauncherGuardName = "Launcher_Instance_Mutex";
    static constexpr const char* kUpsprigGuardName = "Upsprig_Instance_Mutex";
    static constexpr const char* kRunModeKey = "RunMode";
    static constexpr const char* kElevatedRunMode = "UAC";
    static constexpr const char* kArgumentPrefix = "/arg:";
    static constexpr const char* kUrlArgumentPrefix = "/arg:http";
    // How long Launcher waits for a running Upsprig to release its guard.
    static constexpr std::chrono::milliseconds kOtherGuardWait{5000};
    static constexpr std::chrono::milliseconds kGuardRetryPause{100};

    // What the start-up works with, for tests; the program's defaults otherwise.
    struct Options {
        // Where the guards live; the user's runtime folder when empty.
        QString guardFolder;
        std::chrono::milliseconds otherGuardWait = kOtherGuardWait;
        // Whether this process may write the program folder; CProcess::IsElevated by default.
        std::function<bool()> isElevated;
        // Whether the program folder is updated by the system's package
        // manager; platform::Folders::isPackageManaged by default.
        std::function<bool(const QString& folder)> isPackageManaged;
        // Gets Launcher's arguments; CExecuteAgent::Instance() when null. The
        // progress window's context should hold the same agent.
        CExecuteAgent* executor = nullptr;
        // The progress window's parts; CLauncherDlg::ProgramContext by default.
        std::function<CLauncherDlg::Context(bool elevationNeeded)> dialogContext;
    };

    CLauncherApp();
    explicit CLauncherApp(Options options);
    ~CLauncherApp();
    CLauncherApp(const CLauncherApp&) = delete;
    CLauncherApp& operator=(const CLauncherApp&) = delete;

    // `arguments`: argv after the program name, handed-over secrets in place.
    // Always false: the program ends when it returns.
    bool InitInstance(const QStringList& arguments);
    int ExitInstance();

    bool IsElevationNeeded() const { return m_elevationNeeded; }
    bool IsUpdatedByPackage() const { return m_updatedByPackage; }
    // The update-list URL given as "/arg:http...", empty when none.
    const QString& GetOverrideUrl() const { return m_overrideUrl; }

    // The "/arg:" tokens in order (all tokens when there is none), and the
    // override URL from the first "/arg:http" token.
    static QStringList CollectArguments(const QStringList& arguments, QString* overrideUrl);

private:
    bool TakeGuards();
    bool TakeOtherGuard();
    void ReleaseGuards();
    void RefuseDuplicate();
    bool DecideRights(const QStringList& arguments);
    bool DecideUpdatedByPackage();

    Options m_options;
    bool m_elevationNeeded = false;
    bool m_updatedByPackage = false;
    QString m_overrideUrl;
    std::unique_ptr<CDuplicationProcess> m_launcherGuard;
    std::unique_ptr<CDuplicationProcess> m_upsprigGuard;
};
