#include "platform/SuiteProgramProcesses.h"

#include <algorithm>
#include <climits>
#include <dirent.h>
#include <optional>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

#include <QFile>
#include <QFileInfo>

#include "platform/Folders.h"

namespace platform {
namespace {

QByteArray procPath(qint64 pid, const char* entry) {
    return "/proc/" + QByteArray::number(pid) + '/' + entry;
}

// The executable's path; empty when it cannot be read (another user's
// process, a zombie, a process that is gone). A deleted file reads with
// " (deleted)" after it and so matches no program file.
QByteArray executableOf(qint64 pid) {
    char target[PATH_MAX];
    const ssize_t length = ::readlink(procPath(pid, "exe").constData(), target, sizeof target);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof target)) {
        return {};
    }
    return QByteArray(target, length);
}

std::optional<uid_t> realUserOf(qint64 pid) {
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

// Every process id in /proc, lowest first.
std::vector<qint64> processIds() {
    std::vector<qint64> ids;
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

}  // namespace

bool SuiteProgramProcesses::isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(QChar(0));
}

// A program file that is itself a link never matches, since the kernel names
// the file it points to.
QByteArray SuiteProgramProcesses::programFilePath(const QString& folder, const QString& name) {
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalFolder.isEmpty()) {
        return {};
    }
    const QString path = canonicalFolder == u"/" ? u'/' + name : canonicalFolder + u'/' + name;
    return QFile::encodeName(path);
}

bool SuiteProgramProcesses::runsProgram(qint64 pid, const QByteArray& programFile) {
    return executableOf(pid) == programFile && realUserOf(pid) == ::getuid();
}

QList<qint64> SuiteProgramProcesses::find(const QString& programFileName) {
    QList<qint64> found;
    if (!isPlainFileName(programFileName)) {
        return found;
    }
    const QByteArray programFile = programFilePath(Folders::programFolder(), programFileName);
    if (programFile.isEmpty()) {
        return found;
    }
    const qint64 self = ::getpid();
    for (qint64 pid : processIds()) {
        if (pid != self && runsProgram(pid, programFile)) {
            found.append(pid);
        }
    }
    return found;
}

}  // namespace platform
