#include "launcher/CUpdateActionINI.h"

#include <QFile>

#include "core/CIniReader.h"
#include "core/CIniWriter.h"
#include "core/CLogFile.h"
#include "launcher/CFileVersionInfoAgent.h"
#include "launcher/UpdateRelativePath.h"
#include "launcher/UpdateVersion.h"

namespace {

// The listed version that lets the key's current value decide.
const QString kValueDecides = QStringLiteral("-1.-1.-1");

}  // namespace

CUpdateActionINI::CUpdateActionINI(const UpdateEnvironment& environment, const QString& iniFile,
                                   QString section, QString key, QString value, QString version)
    : CUpdateActionBase(kINI, environment),
      version_(std::move(version)),
      iniFile_(iniFile),
      section_(std::move(section)),
      key_(std::move(key)),
      value_(std::move(value)) {
    iniFile_.replace(u'/', u'\\');
    QString file = iniFile_;
    if (!file.endsWith(u'\\'))
        file += u'\\';
    relativeFilePath_ = NormalizeRelativePath(file) + section_ + u'\\' + key_ + u'\\';
}

bool CUpdateActionINI::IsValidation() const {
    if (iniFile_.isEmpty() || section_.isEmpty() || key_.isEmpty() ||
        !IsValidRelativeFilePath(iniFile_) || !StaysInsideFolder(iniFile_) ||
        !IsValidVersion(version_)) {
        CLogFile::Instance().WriteText(
            QStringLiteral("CUpdateActionINI::IsValidation() - FileName(%1), SectionName(%2), "
                           "Key(%3) empty.")
                .arg(iniFile_, section_, key_));
        return false;
    }
    return true;
}

QString CUpdateActionINI::LocateIniFile() const {
    const QString inDataFolder = PathBelow(environment_.dataFolder, iniFile_);
    if (QFile::exists(inDataFolder))
        return inDataFolder;
    return PathBelow(environment_.launcherFolder, iniFile_);
}

bool CUpdateActionINI::CheckVersion(const QString& relativePath, const QString& version) const {
    QString recorded;
    if (!environment_.registry->GetFileVersion(relativePath, recorded))
        return true;
    if (version == kValueDecides)
        return CIniReader(LocateIniFile()).GetString(section_, key_, QString()) != value_;
    return IsUpdateNeeded(recorded, version);
}

bool CUpdateActionINI::IsNeedUpdate() const {
    return CheckVersion(relativeFilePath_, version_);
}

bool CUpdateActionINI::run(int, int, platform::WindowHandle) {
    CreateFoldersOf(environment_.launcherFolder, iniFile_);
    CIniWriter(LocateIniFile()).WriteString(section_, key_, value_);
    if (!environment_.registry->SetFileVersion(relativeFilePath_, version_))
        CLogFile::Instance().WriteText(
            QStringLiteral("CUpdateActionINI::run() - SetFileVersion failed. "
                           "RelativeFilePath(%1), FileVersion(%2)")
                .arg(relativeFilePath_, version_));
    SetExecuted();
    return true;
}
