#include "launcher/CUpdateActionWebDownload.h"

#include "core/CLogFile.h"
#include "core/ClientStartup.h"
#include "launcher/CExecuteAgent.h"
#include "launcher/CFileVersionInfoAgent.h"
#include "launcher/UpdateDownload.h"
#include "launcher/UpdateRelativePath.h"
#include "launcher/UpdateVersion.h"

namespace {

const QString kHistoryFile = QStringLiteral("History.txt");
const QString kLauncherProgram = QLatin1String(ClientStartup::kLauncherProgram);
const QString kUpsprigProgram = QLatin1String(CExecuteAgent::kUpsprigProgram);
const QString kNewProgramSuffix = QStringLiteral(".new");

QString InLauncherFolder(const QString& name) {
    return QStringLiteral(".\\") + name;
}

}  // namespace

CUpdateActionWebDownload::CUpdateActionWebDownload(const UpdateEnvironment& environment,
                                                   QString url, const QString& target,
                                                   QString version)
    : CUpdateActionBase(kWebDownload, environment),
      url_(std::move(url)),
      version_(std::move(version)) {
    GenerateRelativeFileNameAndPath(target);
}

void CUpdateActionWebDownload::GenerateRelativeFileNameAndPath(const QString& target) {
    relativeFilePath_ = DownloadRelativePath(url_, target, "CUpdateActionWebDownload");
    if (relativeFilePath_.isEmpty())
        return;

    // The list names the programs in any letter case; here the file system
    // tells case apart, so the download takes the program file's own name.
    const bool needed = CheckVersion(relativeFilePath_, version_);
    auto names = [this](const QString& program) {
        return relativeFilePath_.compare(InLauncherFolder(program), Qt::CaseInsensitive) == 0;
    };
    if (needed && names(kLauncherProgram)) {
        relativeFilePath_ = InLauncherFolder(kLauncherProgram) + kNewProgramSuffix;
        launcherReplacement_ = true;
    } else if (needed && names(kUpsprigProgram)) {
        relativeFilePath_ = InLauncherFolder(kUpsprigProgram);
        upsprigUpdate_ = true;
    }
}

bool CUpdateActionWebDownload::IsValidation() const {
    if (url_.isEmpty()) {
        CLogFile::Instance().WriteText(
            QStringLiteral("CUpdateActionWebDownload::IsValidation() - DownloadURL empty."));
        return false;
    }
    if (!IsValidRelativeFilePath(relativeFilePath_) || !StaysInsideFolder(relativeFilePath_) ||
        !IsValidVersion(version_)) {
        CLogFile::Instance().WriteText(
            QStringLiteral("CUpdateActionWebDownload::IsValidation() - RelativeFilePath(%1), "
                           "Version(%2)")
                .arg(relativeFilePath_, version_));
        return false;
    }
    return true;
}

bool CUpdateActionWebDownload::CheckVersion(const QString& relativePath,
                                            const QString& version) const {
    QString recorded;
    if (!environment_.registry->GetFileVersion(relativePath, recorded))
        return true;
    return IsUpdateNeeded(recorded, version);
}

bool CUpdateActionWebDownload::IsNeedUpdate() const {
    return CheckVersion(relativeFilePath_, version_);
}

bool CUpdateActionWebDownload::IsHistoryFile() const {
    return url_.right(kHistoryFile.size()).compare(kHistoryFile, Qt::CaseInsensitive) == 0 &&
           relativeFilePath_.compare(InLauncherFolder(kHistoryFile), Qt::CaseInsensitive) == 0;
}

bool CUpdateActionWebDownload::run(int count, int index, platform::WindowHandle window) {
    const QString& folder = environment_.launcherFolder;
    const QString localPath = PathBelow(folder, relativeFilePath_);
    bool downloaded = false;
    if (CreateFoldersOf(folder, relativeFilePath_)) {
        UpdateDownload download(QStringLiteral("CUpdateActionWebDownload"),
                                environment_.notFoundMarker,
                                {[&](std::uint32_t total, std::uint32_t done) {
                                     PostProgress(window, count, index, total, done);
                                 },
                                 [&] { PostProgress(window, count, index, 100, 100); }});
        // A new Launcher or Upsprig arrives as a new file; it must be a
        // program like the Launcher that runs now.
        const QString permissionsFrom = launcherReplacement_ || upsprigUpdate_
                                            ? PathBelow(folder, kLauncherProgram)
                                            : QString();
        downloaded = download.Download(url_, localPath, permissionsFrom);
    }

    if (!downloaded) {
        if (launcherReplacement_ && environment_.executeAgent) {
            environment_.executeAgent->SetTarget(environment_.executeFile);
            environment_.executeAgent->SetVersion(QString(), false);
        }
        CLogFile::Instance().WriteText(
            QStringLiteral("CUpdateActionWebDownload::run() - Download failed. DownloadURL(%1), "
                           "LocalDownloadPath(%2)")
                .arg(url_, localPath));
        return false;
    }

    CLogFile::Instance().WriteText(
        QStringLiteral("CUpdateActionWebDownload::run() - Download succeeded. DownloadURL(%1), "
                       "LocalDownloadPath(%2)")
            .arg(url_, localPath));
    if (!launcherReplacement_ &&
        !environment_.registry->SetFileVersion(relativeFilePath_, version_))
        CLogFile::Instance().WriteText(
            QStringLiteral("CUpdateActionWebDownload::run() - SetFileVersion failed. "
                           "RelativeFilePath(%1), FileVersion(%2)")
                .arg(relativeFilePath_, version_));
    SetExecuted();
    return true;
}
