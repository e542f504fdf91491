#include "launcher/CUpdateActionExtractZip.h"

#include <QFile>

#include "core/CLogFile.h"
#include "launcher/CFileVersionInfoAgent.h"
#include "launcher/UpdateDownload.h"
#include "launcher/UpdateRelativePath.h"
#include "launcher/UpdateVersion.h"
#include "launcher/ZipExtraction.h"

CUpdateActionExtractZip::CUpdateActionExtractZip(const UpdateEnvironment& environment, QString url,
                                                 const QString& target, QString version)
    : CUpdateActionBase(kExtractZip, environment),
      url_(std::move(url)),
      version_(std::move(version)) {
    GenerateRelativeFileNameAndPath(target);
}

void CUpdateActionExtractZip::GenerateRelativeFileNameAndPath(const QString& target) {
    const QString path = DownloadRelativePath(url_, target, "CUpdateActionExtractZip");
    if (!path.isEmpty())
        relativeFilePath_ = QLatin1String(kRegistryPrefix) + path;
}

QString CUpdateActionExtractZip::InnerPath() const {
    return relativeFilePath_.mid(QLatin1String(kRegistryPrefix).size());
}

bool CUpdateActionExtractZip::IsValidation() const {
    if (url_.isEmpty()) {
        CLogFile::Instance().WriteText(
            QStringLiteral("CUpdateActionExtractZip::IsValidation() - DownloadURL empty."));
        return false;
    }
    if (!relativeFilePath_.startsWith(QLatin1String(kRegistryPrefix)) ||
        !IsValidRelativeFilePath(InnerPath()) || !StaysInsideFolder(InnerPath()) ||
        !IsValidVersion(version_)) {
        CLogFile::Instance().WriteText(
            QStringLiteral("CUpdateActionExtractZip::IsValidation() - RelativeFilePath(%1), "
                           "Version(%2)")
                .arg(relativeFilePath_, version_));
        return false;
    }
    return true;
}

bool CUpdateActionExtractZip::CheckVersion(const QString& relativePath,
                                           const QString& version) const {
    QString recorded;
    if (!environment_.registry->GetFileVersion(relativePath, recorded))
        return true;
    return IsUpdateNeeded(recorded, version);
}

bool CUpdateActionExtractZip::IsNeedUpdate() const {
    return CheckVersion(relativeFilePath_, version_);
}

bool CUpdateActionExtractZip::run(int count, int index, platform::WindowHandle window) {
    const QString& folder = environment_.launcherFolder;
    const QString inner = InnerPath();
    const QString localPath = PathBelow(folder, inner);
    bool downloaded = false;
    if (CreateFoldersOf(folder, inner)) {
        UpdateDownload download(QStringLiteral("CUpdateActionExtractZip"),
                                environment_.notFoundMarker,
                                {[&](std::uint32_t total, std::uint32_t done) {
                                     PostProgress(window, count, index, total, done);
                                 },
                                 [&] { PostProgress(window, count, index, 100, 100); }});
        downloaded = download.Download(url_, localPath);
    }
    if (!downloaded) {
        CLogFile::Instance().WriteText(
            QStringLiteral("CUpdateActionExtractZip::run() - Download failed. DownloadURL(%1), "
                           "LocalDownloadPath(%2)")
                .arg(url_, localPath));
        return false;
    }
    CLogFile::Instance().WriteText(
        QStringLiteral("CUpdateActionExtractZip::run() - Download succeeded. DownloadURL(%1), "
                       "LocalDownloadPath(%2)")
            .arg(url_, localPath));

    const QString extractionFolder = localPath.left(localPath.lastIndexOf(u'/') + 1);
    QString error;
    const bool extracted = ZipExtraction::ExtractAll(localPath, extractionFolder, &error);
    QFile::remove(localPath);
    if (!extracted) {
        CLogFile::Instance().WriteText(
            QStringLiteral("CUpdateActionExtractZip::run() - Extract failed(%1). "
                           "LocalDownloadPath(%2)")
                .arg(error, localPath));
        return false;
    }
    if (!environment_.registry->SetFileVersion(relativeFilePath_, version_))
        CLogFile::Instance().WriteText(
            QStringLiteral("CUpdateActionExtractZip::run() - SetFileVersion failed. "
                           "RelativeFilePath(%1), FileVersion(%2)")
                .arg(relativeFilePath_, version_));
    SetExecuted();
    return true;
}
