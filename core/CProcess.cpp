#include "core/CProcess.h"

#include <optional>

#include <QFileInfo>

namespace {

std::optional<platform::ChildId> firstChildNamedLike(const QString& programName) {
    for (platform::ChildId child : platform::ProcessLauncher::runningChildren()) {
        const QString executable =
            QFileInfo(platform::ProcessLauncher::childProgram(child)).fileName();
        if (executable.contains(programName, Qt::CaseInsensitive)) {
            return child;
        }
    }
    return std::nullopt;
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
    return child && Terminate(*child);
}

bool CProcess::Terminate(platform::ChildId child) {
    return platform::ProcessLauncher::endChild(child);
}
