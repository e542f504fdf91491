#include "platform/SuiteProgramEnder.h"

#include <csignal>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <QByteArray>

#include "platform/Folders.h"
#include "platform/SuiteProgramProcesses.h"

namespace platform {
namespace {

// The pidfd names the process itself, not its number. A process cannot lose
// its pid before it has been reaped, and a reaped one takes no more signals
// through its pidfd: when the checks after opening read another process that
// got the number meanwhile, the signal fails instead of reaching it.
bool endThroughPidfd(qint64 pid, const QByteArray& programFile) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (pidfd < 0) {
        return false;
    }
    const bool ended = SuiteProgramProcesses::runsProgram(pid, programFile) &&
                       ::syscall(SYS_pidfd_send_signal, pidfd, SIGTERM, nullptr, 0) == 0;
    ::close(pidfd);
    return ended;
}

}  // namespace

int SuiteProgramEnder::end(const QString& programFileName, Instances which) {
    const QByteArray programFile =
        SuiteProgramProcesses::programFilePath(Folders::programFolder(), programFileName);
    if (programFile.isEmpty()) {
        return 0;
    }
    int ended = 0;
    for (qint64 pid : SuiteProgramProcesses::find(programFileName)) {
        if (endThroughPidfd(pid, programFile)) {
            ++ended;
            if (which == Instances::First) {
                break;
            }
        }
    }
    return ended;
}

}  // namespace platform
