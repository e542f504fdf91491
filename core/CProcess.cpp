#include "core/CProcess.h"

#include <fcntl.h>
#include <mutex>
#include <optional>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/Folders.h"
#include "platform/SuiteProgramEnder.h"
#include "platform/SuiteProgramProcesses.h"

namespace {

bool nameContains(const QString& fileName, const QString& programName) {
    return fileName.contains(programName, Qt::CaseInsensitive);
}

std::optional<platform::ChildId> firstChildNamedLike(const QString& programName) {
    for (platform::ChildId child : platform::ProcessLauncher::runningChildren()) {
        const QString executable =
            QFileInfo(platform::ProcessLauncher::childProgram(child)).fileName();
        if (nameContains(executable, programName)) {
            return child;
        }
    }
    return std::nullopt;
}

QStringList suiteProgramsNamedLike(const QString& programName) {
    QStringList programs;
    const QString folderPath = platform::Folders::programFolder();
    if (folderPath.isEmpty()) {
        return programs;
    }
    const QDir folder(folderPath);
    for (const QString& file :
         folder.entryList(QDir::Files | QDir::Executable | QDir::Hidden, QDir::Name)) {
        if (nameContains(file, programName)) {
            programs.append(file);
        }
    }
    return programs;
}

bool endFirstSuiteProgramNamedLike(const QString& programName) {
    for (const QString& program : suiteProgramsNamedLike(programName)) {
        if (platform::SuiteProgramEnder::end(program,
                                             platform::SuiteProgramEnder::Instances::First) > 0) {
            return true;
        }
    }
    return false;
}

std::optional<platform::ChildId> childOfProgramFile(const QString& programFileName) {
    for (platform::ChildId child : platform::ProcessLauncher::runningChildren()) {
        if (QFileInfo(platform::ProcessLauncher::childProgram(child)).fileName() ==
            programFileName) {
            return child;
        }
    }
    return std::nullopt;
}

std::mutex probeLock;
CProcess::ElevationProbe elevationProbe;

bool liesUnder(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(folder + u'/');
}

}  // namespace

bool CProcess::Execute(const QString& commandLine) {
    QStringList words = platform::ProcessLauncher::splitCommandLine(commandLine);
    if (words.isEmpty() || words.first().isEmpty()) {
        return false;
    }
    platform::LaunchRequest request;
    request.program = words.takeFirst();
    request.arguments = words;
    return platform::ProcessLauncher::start(request).has_value();
}

bool CProcess::Terminate(const QString& programName) {
    if (programName.isEmpty()) {
        return false;
    }
    const std::optional<platform::ChildId> child = firstChildNamedLike(programName);
    if (child && Terminate(*child)) {
        return true;
    }
    return endFirstSuiteProgramNamedLike(programName);
}

bool CProcess::Terminate(platform::ChildId child) {
    return platform::ProcessLauncher::endChild(child);
}

std::optional<qint64> CProcess::FindProcess(const QString& programFileName) {
    if (programFileName.isEmpty()) {
        return std::nullopt;
    }
    if (const std::optional<platform::ChildId> child = childOfProgramFile(programFileName)) {
        return *child;
    }
    const QList<qint64> running = platform::SuiteProgramProcesses::find(programFileName);
    if (running.isEmpty()) {
        return std::nullopt;
    }
    return running.first();
}

bool CProcess::IsRunning(const QString& programFileName) {
    return FindProcess(programFileName).has_value();
}

bool CProcess::IsElevated() {
    ElevationProbe probe;
    {
        std::lock_guard guard(probeLock);
        probe = elevationProbe;
    }
    return probe ? probe() : MayUpdateFolder(platform::Folders::programFolder());
}

void CProcess::SetElevationProbe(ElevationProbe probe) {
    std::lock_guard guard(probeLock);
    elevationProbe = std::move(probe);
}

bool CProcess::MayUpdateFolder(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || liesUnder(canonical, QStringLiteral("/usr")) ||
        liesUnder(canonical, QStringLiteral("/opt"))) {
        return false;
    }
    return ::faccessat(AT_FDCWD, QFile::encodeName(canonical).constData(), W_OK | X_OK,
                       AT_EACCESS) == 0;
}
