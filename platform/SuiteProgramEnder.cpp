#include "platform/SuiteProgramEnder.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <dirent.h>
#include <optional>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include "platform/Folders.h"

namespace platform {
namespace {

bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(QChar(0));
}

// The program file as the kernel names a running executable: symbolic links
// of the folder resolved. A program file that is itself a link never matches,
// since the kernel names the file it points to.
QByteArray programFilePath(const QString& folder, const QString& name) {
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalFolder.isEmpty()) {
        return {};
    }
    const QString path = canonicalFolder == u"/" ? u'/' + name : canonicalFolder + u'/' + name;
    return QFile::encodeName(path);
}

QByteArray procPath(pid_t pid, const char* entry) {
    return "/proc/" + QByteArray::number(pid) + '/' + entry;
}

// The executable's path; empty when it cannot be read (another user's
// process, a zombie, a process that is gone). A deleted file reads with
// " (deleted)" after it and so matches no program file.
QByteArray executableOf(pid_t pid) {
    char target[PATH_MAX];
    const ssize_t length = ::readlink(procPath(pid, "exe").constData(), target, sizeof target);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof target)) {
        return {};
    }
    return QByteArray(target, length);
}

std::optional<uid_t> realUserOf(pid_t pid) {
    QFile status(QString::fromLatin1(procPath(pid, "status")));
    if (!status.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("Uid:")) {
            bool ok = false;
            const uid_t uid = line.mid(4).simplified().split(' ').value(0).toUInt(&ok);
            return ok ? std::optional<uid_t>(uid) : std::nullopt;
        }
    }
    return std::nullopt;
}

bool runsProgram(pid_t pid, const QByteArray& programFile) {
    return executableOf(pid) == programFile && realUserOf(pid) == ::getuid();
}

// Every process id in /proc, lowest first.
std::vector<pid_t> processIds() {
    std::vector<pid_t> ids;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) {
        return ids;
    }
    while (const dirent* entry = ::readdir(proc)) {
        bool ok = false;
        const int id = QByteArray(entry->d_name).toInt(&ok);
        if (ok && id > 0) {
            ids.push_back(id);
        }
    }
    ::closedir(proc);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The pidfd names the process itself, not its number. A process cannot lose
// its pid before it has been reaped, and a reaped one takes no more signals
// through its pidfd: when the checks after opening read another process that
// got the number meanwhile, the signal fails instead of reaching it.
bool endThroughPidfd(pid_t pid, const QByteArray& programFile) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        return false;
    }
    const bool ended = runsProgram(pid, programFile) &&
                       ::syscall(SYS_pidfd_send_signal, pidfd, SIGTERM, nullptr, 0) == 0;
    ::close(pidfd);
    return ended;
}

}  // namespace

int SuiteProgramEnder::end(const QString& programFileName, Instances which) {
    if (!isPlainFileName(programFileName)) {
        return 0;
    }
    const QByteArray programFile = programFilePath(Folders::programFolder(), programFileName);
    if (programFile.isEmpty()) {
        return 0;
    }
    const pid_t self = ::getpid();
    int ended = 0;
    for (pid_t pid : processIds()) {
        // The cheap checks first, so only candidates get a pidfd.
        if (pid == self || !runsProgram(pid, programFile)) {
            continue;
        }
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
