#pragma once
// "update_ini": sets one key of an INI file, the user's copy in the data
// folder when there is one, else the one in Launcher's folder. With the
// version "-1.-1.-1" the key's current value decides whether it is written
// again, once the version was recorded.
// Threads: as CUpdateActionBase.

#include <QString>

#include "launcher/CUpdateActionBase.h"

class CUpdateActionINI : public CUpdateActionBase {
public:
    // The environment must outlive the action.
    CUpdateActionINI(const UpdateEnvironment& environment, const QString& iniFile, QString section,
                     QString key, QString value, QString version);

    // Posts no progress.
    bool run(int count, int index, platform::WindowHandle window) override;
    bool IsValidation() const override;
    bool IsNeedUpdate() const override;
    bool IsHistoryFile() const override { return false; }

    const QString& GetRelativeFilePath() const { return relativeFilePath_; }
    const QString& GetVersion() const { return version_; }
    bool CheckVersion(const QString& relativePath, const QString& version) const;

private:
    // The INI file as the file system knows it.
    QString LocateIniFile() const;

    QString relativeFilePath_;
    QString version_;
    QString iniFile_;
    QString section_;
    QString key_;
    QString value_;
};
