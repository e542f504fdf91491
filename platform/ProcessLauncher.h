#pragma once
// Starts the suite's programs and helpers as separate processes, and ends
// them again by the id that started them (never by a name match). A program
// of the suite that this process did not start is ended by
// SuiteProgramEnder.
//
// A child gets an argv list (no shell ever reads it), /dev/null as its
// standard streams, its own session (a closing terminal does not take it
// along), default signal handling, and only the descriptors listed here; it
// keeps running after this process exits. Secrets of a request travel through
// SecretHandOver, never through argv.
//
// Every child is reaped by a waiter of its own, so none stays a zombie, and it
// is forgotten under the same lock that endChild() signals under, so a pid
// that the system may already have given to another process is never
// signalled. A ChildId is the child's process id; an id becomes unknown once
// the child has been reaped.
//
// Thread-safe.

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

struct LaunchRequest {
    // A path, or a bare name that is looked up in PATH. A relative path is
    // resolved in the working folder.
    QString program;
    // argv[1] onwards, each passed exactly as it stands.
    QStringList arguments;
    // The child's current folder; empty for ours.
    QString workingFolder;
    // Handed over through an inherited pipe; see SecretHandOver::placeholder().
    QStringList secrets;
};

using ChildId = qint64;

class ProcessLauncher {
public:
    // nullopt when the program cannot be started (missing, not executable,
    // no such working folder, a NUL in a text, secrets too large).
    [[nodiscard]] static std::optional<ChildId> start(const LaunchRequest& request);

    // Asks a child of ours to end (SIGTERM). false for an id this process did
    // not start or whose child is already gone.
    static bool endChild(ChildId id);
    static bool isChildRunning(ChildId id);
    // The program the child was started with; empty for an unknown id.
    static QString childProgram(ChildId id);
    static QList<ChildId> runningChildren();

    // Splits a Windows command line into an argv, as the C runtime of that
    // system does: the program name ends at the first blank outside double
    // quotes and takes no backslash escapes; in the arguments double quotes
    // group blanks, "" inside quotes is a literal quote, 2n backslashes before
    // a quote become n and the quote groups, 2n+1 become n and a literal quote,
    // other backslashes are literal. Blanks are spaces and tabs.
    [[nodiscard]] static QStringList splitCommandLine(const QString& commandLine);
};

}  // namespace platform
