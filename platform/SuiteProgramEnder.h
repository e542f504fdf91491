#pragma once
// Ends a program of the suite that this process did not start (found by
// SuiteProgramProcesses, whose checks it repeats at signal time): the updater
// ends a running Launcher, the client ends the sibling programs that the user
// or another program started.
//
// Only a process of this user (its real user id) whose executable, as the
// kernel names it in /proc/<pid>/exe, is exactly that program file in the
// suite's program folder (Folders::programFolder()) is ended. The command
// line is never looked at, so a process that merely calls itself by the name
// is left alone, and so is the same program file run from another folder.
// This process itself is never ended. The process is signalled through a
// pidfd opened before its executable is checked, so a pid that the system
// reuses meanwhile is never signalled. Children of this process are ended by
// their id (ProcessLauncher::endChild).
//
// Stateless; thread-safe.

#include <QString>

namespace platform {

class SuiteProgramEnder {
public:
    enum class Instances { First, All };

    // Asks the running processes of the program file `programFileName` (a
    // plain file name in the program folder, no path) to end with SIGTERM:
    // the one with the lowest id, or all of them. Returns how many were
    // signalled; 0 for a name that is not a plain file name, a program
    // folder that cannot be resolved, or no such process.
    static int end(const QString& programFileName, Instances which);
};

}  // namespace platform
