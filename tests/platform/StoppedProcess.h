#pragma once
// Stopping a peer program the way a debugger or the shell's Ctrl+Z does, for
// the tests that show a stopped sibling holds nobody up.

#include <csignal>
#include <sys/types.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "tests/platform/TestThreads.h"

namespace platform::test {

// Whether the kernel has stopped the process (state "T" in its stat line).
inline bool isStopped(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    return end >= 0 && line.mid(end + 2, 1) == "T";
}

// Sends SIGSTOP and waits until the kernel has stopped it.
inline bool stopProcess(qint64 pid) {
    return ::kill(static_cast<pid_t>(pid), SIGSTOP) == 0 &&
           pollUntil([pid] { return isStopped(pid); });
}

inline bool continueProcess(qint64 pid) {
    return ::kill(static_cast<pid_t>(pid), SIGCONT) == 0;
}

}  // namespace platform::test
