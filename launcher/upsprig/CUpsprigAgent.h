#pragma once
// Upsprig's work: put a downloaded Launcher ("launcher.new") in place of the
// old one ("launcher") in the program folder and start Launcher again, or,
// in the restart mode, only start Launcher again with "/RunMode:UAC" added.
//
// The old Launcher may still be running when Upsprig starts: Wait gives it
// some seconds to release its guard and end, and UpdateLauncher ends it if
// it is still there. The new file never overwrites the old one in place (a
// running program file cannot be written): it is copied beside it and
// renamed over it.
//
// Launcher gets its "/arg:" values through the secret hand-over, never on
// its command line.
//
// Threads: Upsprig's one thread.

#include <chrono>
#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

#include "platform/ProcessLauncher.h"

class CFileVersionInfoAgent;

class CUpsprigAgent {
public:
    static constexpr const char* kTargetName = "launcher";
    static constexpr const char* kNewSuffix = ".new";
    static constexpr const char* kLauncherGuardName = "Launcher_Instance_Mutex";
    static constexpr const char* kRunModeKey = "RunMode";
    static constexpr const char* kElevatedRunMode = "UAC";
    static constexpr int kWaitChecks = 150;
    static constexpr std::chrono::milliseconds kWaitPause{100};

    // What the agent works with; the program's own unless a test gives others.
    struct Parts {
        // The program folder, ending with "/"; CUtil::GetModuleFolder when empty.
        QString folder;
        // Where the guards live; the user's runtime folder when empty.
        QString guardFolder;
        CFileVersionInfoAgent* registry = nullptr;
        // Whether a program file of the suite runs (CProcess::IsRunning).
        std::function<bool(const QString&)> isRunning;
        // Ends the running program of that exact file name in the suite's
        // program folder, never one whose name merely contains it
        // (platform::SuiteProgramEnder).
        std::function<bool(const QString&)> terminate;
        // Starts a program (ProcessLauncher::start).
        std::function<std::optional<platform::ChildId>(const platform::LaunchRequest&)> start;
        // Runs right before Launcher is started (Upsprig releases its guard there).
        std::function<void()> beforeLauncherStart;
        std::function<void(std::chrono::milliseconds)> sleep;
    };

    static CUpsprigAgent& Instance();
    explicit CUpsprigAgent(Parts parts);
    virtual ~CUpsprigAgent();
    CUpsprigAgent(const CUpsprigAgent&) = delete;
    CUpsprigAgent& operator=(const CUpsprigAgent&) = delete;

    void SetBeforeLauncherStart(std::function<void()> call);

    // Waits at most about 15 s until no Launcher holds its guard and the old
    // Launcher has ended; at once when there is no old Launcher file.
    void Wait();
    // Replaces the Launcher file by the new one and records `version`;
    // true when the new file is in place. The new file is removed either way.
    bool UpdateLauncher(const QString& version);
    // Starts Launcher with `arguments` (the text Launcher handed over).
    bool ExecuteLauncher(const QString& arguments);
    // The replacement mode.
    bool Run(const QString& version, const QString& arguments);
    // The restart mode.
    bool RunUAC(const QString& arguments);

    QString SourcePath() const;
    QString TargetPath() const;

    // The start of Launcher for the handed-over argument text (the tokens as
    // CExecuteAgent::JoinArguments wrote them): each "/arg:" value as a
    // secret behind a placeholder, other tokens as they stand, then
    // `extraArguments`.
    static platform::LaunchRequest LauncherRequest(const QString& folder, const QString& arguments,
                                                   const QStringList& extraArguments);

private:
    bool IsLauncherGuardHeld() const;
    bool ReplaceTarget(int* error);
    bool StartLauncher(const QStringList& extraArguments, const QString& arguments);

    Parts m_parts;
};
