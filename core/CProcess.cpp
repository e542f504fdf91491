#include "core/CProcess.h"

#include <optional>

#include <QDir>
#include <QFileInfo>

#include "platform/Folders.h"
#include "platform/SuiteProgramEnder.h"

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
