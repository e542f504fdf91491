#pragma once
// Starting programs from a command line, and ending programs by name. A
// program is always started directly, never through a shell. A name reaches
// only children of this process and the programs of the suite itself: a
// process of this user whose executable is a program file in the suite's
// program folder (platform::SuiteProgramEnder). A process of someone else, or
// any other program that merely carries the name, is never ended.
// Stateless apart from the elevation probe that tests set (guarded by a
// lock of its own); thread-safe as far as the process launcher is.

#include <functional>
#include <optional>

#include <QString>

#include "platform/ProcessLauncher.h"

class CProcess {
public:
    virtual ~CProcess() = default;

    // Splits the command line into program and arguments (double quotes
    // group blanks) and starts it in the caller's folder and environment,
    // without waiting for it. False for an empty line or when the program
    // cannot be started.
    static bool Execute(const QString& commandLine);

    // Ends the first running process whose executable file name contains
    // programName, compared without regard to letter case: a child of this
    // process first, else a program of the suite (the program files of the
    // program folder in name order, the lowest process id of a program
    // first). False for an empty name, when no process matches or ending
    // fails.
    static bool Terminate(const QString& programName);
    // Ends the running child with that id; false when it is not one.
    static bool Terminate(platform::ChildId child);

    // The process id of a running program whose program file is exactly
    // programFileName (a plain file name, letter case counts): a child of
    // this process started from a file of that name first, else the lowest
    // id among this user's processes of that program file in the suite's
    // program folder (platform::SuiteProgramProcesses). A file name that
    // merely contains the name never matches, and this process is never
    // found. nullopt for an empty name or when none runs.
    [[nodiscard]] static std::optional<qint64> FindProcess(const QString& programFileName);
    // False for an empty name; otherwise whether FindProcess finds one.
    static bool IsRunning(const QString& programFileName);

    // Whether this process has the rights to update the suite: it may write
    // the program folder (with its effective ids) and that folder does not
    // lie under /usr or /opt, where the updater never writes.
    static bool IsElevated();
    // Tests answer IsElevated() with a probe of their own (root may write
    // anywhere); an empty probe restores the real check.
    using ElevationProbe = std::function<bool()>;
    static void SetElevationProbe(ElevationProbe probe);
    // The real check for any folder.
    static bool MayUpdateFolder(const QString& folder);
};
