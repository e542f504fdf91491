#pragma once
// Starting programs from a command line, and ending programs this client
// started. A program is always started directly, never through a shell, and
// only children of this process can be ended: a name match never reaches a
// process of someone else.
// Stateless; thread-safe as far as the process launcher is.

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

    // Ends the first running child of this process whose executable file
    // name contains programName, compared without regard to letter case.
    // False for an empty name, when no child matches or ending fails.
    static bool Terminate(const QString& programName);
    // Ends the running child with that id; false when it is not one.
    static bool Terminate(platform::ChildId child);
};
