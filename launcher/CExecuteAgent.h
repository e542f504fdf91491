#pragma once
// The program Launcher starts when its progress window closes: normally the
// installation's execute file (the client) with the "/arg:" tokens Launcher
// was given; instead Upsprig, to put a newer Launcher in place (with its
// version) or to hand the updates over to a Launcher with the rights to do
// them (the elevation hand-over).
//
// Every start is an argv list in the program folder, with that folder as the
// working folder. The "/arg:" values (user id, password, an update-list
// address) never reach argv or the log: each travels as a secret of
// platform::SecretHandOver behind a placeholder. The client gets its tokens
// as "/arg:" + placeholder; Upsprig gets "/Version:<v>" (when there is a
// version) or "/RunMode:UAC", then "/Argument:" + a placeholder whose secret
// is JoinArguments(tokens).
//
// The start-up sets the arguments on the user-interface thread, the update
// thread sets target and version, and the user-interface thread starts the
// program after the update thread has ended. lock_ guards every field.

#include <functional>
#include <mutex>

#include <QString>
#include <QStringList>

#include "platform/ProcessLauncher.h"

class CExecuteAgent {
public:
    // The updater's program file (beside Launcher in the program folder).
    static constexpr const char* kUpsprigProgram = "upsprig";
    static constexpr const char* kVersionKey = "Version";
    static constexpr const char* kRunModeKey = "RunMode";
    static constexpr const char* kArgumentKey = "Argument";
    static constexpr const char* kRunModeUac = "UAC";
    static constexpr const char* kArgumentPrefix = "/arg:";

    struct StartOutcome {
        bool started = false;
        // The system refused the start for lack of rights (EACCES).
        bool accessDenied = false;
    };
    using Starter = std::function<StartOutcome(const platform::LaunchRequest&)>;
    // Starts through platform::ProcessLauncher.
    static StartOutcome StartProcess(const platform::LaunchRequest& request);

    // The process-wide agent: the execute file of CLauncherInfoXML::Instance()
    // in CUtil::GetModuleFolder(), started by StartProcess. The execute file
    // is taken at the first call, so that call comes after the description
    // was loaded.
    static CExecuteAgent& Instance();

    // An agent of its own: `executeFile` is the installation's program to
    // start (a file name relative to `programFolder`).
    CExecuteAgent(const QString& executeFile, const QString& programFolder,
                  Starter starter = StartProcess);
    CExecuteAgent(const CExecuteAgent&) = delete;
    CExecuteAgent& operator=(const CExecuteAgent&) = delete;
    virtual ~CExecuteAgent() = default;

    void SetTarget(const QString& fileName);
    QString GetTarget() const;
    void SetVersion(const QString& version, bool elevationHandOver);
    QString GetVersion() const;
    bool IsElevationHandOver() const;
    // Launcher's own tokens, in order: its "/arg:" tokens, or all its words
    // when it got none.
    void SetArguments(const QStringList& tokens);
    QStringList GetArguments() const;

    // Starts the target; false when it could not be started. accessDenied is
    // true only when an elevation hand-over was refused for lack of rights.
    bool Execute(bool& accessDenied);

    // What Execute starts, secrets included (never logged).
    platform::LaunchRequest BuildRequest() const;

    // The tokens as one text, as Upsprig carries them on to Launcher: joined
    // by single blanks, a token that holds white space or a double quote (or
    // is empty) quoted the way ProcessLauncher::splitCommandLine reads it
    // back, so that trimming the text never shortens a token. SplitArguments
    // is the inverse.
    static QString JoinArguments(const QStringList& tokens);
    static QStringList SplitArguments(const QString& text);

private:
    struct Choice {
        QString target;
        QString version;
        QStringList arguments;
        bool elevationHandOver = false;
    };
    Choice CurrentChoice() const;
    platform::LaunchRequest RequestFor(const Choice& choice) const;

    const QString executeFile_;
    const QString programFolder_;
    const Starter starter_;

    mutable std::mutex lock_;
    Choice choice_;
};
