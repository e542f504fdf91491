#pragma once
// The client's start-up steps that need no window, and the exit step that
// restarts Launcher, each callable alone. InitInstance of the client program
// runs them in this order: LocateSettings, ReadAppName, the single-instance
// guard (CDuplicationProcess, ResolveSecondStart), AllowCrossProcessMessages,
// ApplyCommandLine, OpenOrClearLog, RestoreDailyCounter, ApplyServerPort,
// ApplyPresentationSettings; at exit RestartLauncher.
//
// Every step reads and writes the settings file named by CEnviromentInfo_
// (LocateSettings sets it) and the registry store of CRegistry.
//
// Threads: the user-interface thread, at start-up and at exit.

#include <cstdint>
#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

#include "platform/ProcessLauncher.h"
#include "platform/ProgramBus.h"

class CLogFile;
class CQuarrowMessengerApp;

namespace platform {
class Prompt;
}  // namespace platform

// The main window of a client that already runs, as the second client sees it.
class RunningClientWindow {
public:
    virtual ~RunningClientWindow() = default;
    // Looks the window up again; false when no such window exists (any more).
    virtual bool find() = 0;
    // Sends a message to the window found last.
    virtual void send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

// The running client's main window found through the program bus by its class.
class BusRunningClientWindow final : public RunningClientWindow {
public:
    explicit BusRunningClientWindow(const platform::ProgramBus& bus);
    bool find() override;
    void send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    const platform::ProgramBus& bus_;
    std::optional<platform::BusAddress> found_;
};

class ClientStartup {
public:
    ClientStartup() = delete;

    static constexpr const char* kSingleInstanceName = "Tessaly001";
    static constexpr const char* kMainWindowClass = "Tessaly_MainWnd";
    static constexpr const char* kDefaultAppName = "메신저";
    static constexpr int kDefaultServerPort = 15000;
    static constexpr std::uint32_t kDailyCounterLifetimeSeconds = 86400;
    // Asking the running client to end: the first command and at most this
    // many more, with a pause after each.
    static constexpr int kMaxExtraQuitCommands = 10;
    static constexpr std::uint32_t kQuitPauseMs = 300;
    static constexpr const char* kLauncherProgram = "launcher";

    // The settings file "Messenger.Config" in the data folder, seeded from
    // the program folder when missing, becomes the settings path of the
    // client. Returns it.
    static QString LocateSettings();
    static QString LocateSettings(const QString& dataFolder, const QString& programFolder);

    // MessengerAppInfo/APP_NAME (default kDefaultAppName) into the app.
    static QString ReadAppName(CQuarrowMessengerApp& app);

    // A second client found the name taken. Finds the running client's main
    // window and asks the user whether to end it. No: the running window is
    // sent SC_RESTORE (its program restores and raises it: on a Linux desktop
    // only a window's own program may bring it to the front) and false comes
    // back. Yes: the window is sent its quit command and, while it is still
    // there, again, kQuitPauseMs apart (platform::clock()), kMaxExtraQuitCommands
    // more times at most; then true, whether or not it went away. No window
    // found: false without a question. false ends start-up.
    static bool ResolveSecondStart(RunningClientWindow& running, platform::Prompt& prompt);

    // The codes other programs of the same user may send to this program's
    // windows. The bus admits only peers of the same user, so this is all
    // the opening there is; nothing else is accepted from outside.
    static void AllowCrossProcessMessages(platform::ProgramBus& bus);
    static QList<std::uint32_t> CrossProcessMessages();

    // The program's arguments (argv without the program name) with the
    // secrets that the starter handed over put in place. Call once.
    static QStringList ResolvedArguments(const QStringList& argv);

    // The "/arg:" values Launcher passes for an automatic login: the
    // arguments joined with blanks and split at every "/arg:", empty pieces
    // dropped. Two or more pieces: the login (an empty password when the
    // second is the no-password placeholder); a third piece beginning with
    // "http" is the URL, kept as it stands.
    static void ApplyCommandLine(const QStringList& arguments, CQuarrowMessengerApp& app);

    // With "-log" as the first argument, today's "log/Messenger_YYYYMMDD.log"
    // in the data folder is opened for appending; otherwise every log file
    // of the data folder's "log" folder is deleted and the log stays closed.
    static void OpenOrClearLog(const QStringList& arguments, const QString& dataFolder,
                               CLogFile& log);
    // Appends the path of every "*.log" entry of folder that is a file;
    // folders and symbolic links are left out.
    static void CollectLogFiles(const QString& folder, QStringList& files);

    // Restores the daily counter from the registry value "Number" when the
    // value "Day" is less than a day old (in an unsigned comparison, so a
    // Day in the future is old too), then stores now as "Day". Returns the
    // counter set (0 when it was not restored).
    static std::uint32_t RestoreDailyCounter(CQuarrowMessengerApp& app);

    // MessengerServerInfo/PORT as the server port; when empty, 15000, which
    // is also written back. Returns the port.
    static int ApplyServerPort();

    // The three presentation settings into the app, not written back.
    static void ApplyPresentationSettings(CQuarrowMessengerApp& app);

    // The program folder's Launcher by its real path: the folder's symbolic
    // links resolved (as far as it exists), so that what names it keeps
    // working from anywhere and starts the suite's own Launcher, never a
    // link in the PATH that another installation may own.
    static QString LauncherProgram(const QString& programFolder);
    // "Start at login": the autostart entry named after the application that
    // starts the program folder's Launcher (LauncherProgram), written when
    // `enabled`, else removed. false when it could not be.
    static bool SetStartAtLogin(bool enabled, const QString& appName, const QString& programFolder);

    // Starts a program; ProcessLauncher::start by default.
    using Starter = std::function<std::optional<platform::ChildId>(const platform::LaunchRequest&)>;
    // The request that restarts Launcher from the program folder (ending
    // with "/"), with the working folder set to it.
    static platform::LaunchRequest LauncherRequest(const QString& programFolder,
                                                   const CQuarrowMessengerApp& app);
    // When an update is pending: starts Launcher (not waited for). false
    // when it was due and could not be started; nothing is reported.
    static bool RestartLauncher(const CQuarrowMessengerApp& app, const QString& programFolder,
                                const Starter& start = &platform::ProcessLauncher::start);

    // Windows Firewall registration is needed on the XP family of Windows
    // only, never here.
    static constexpr bool IsXpFamily() { return false; }
};
