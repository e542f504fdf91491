#pragma once
// "download": fetches one file into a folder below Launcher's folder. The
// file arrives beside its target and replaces it only when it came whole, so
// a broken download keeps the file that was there. A new copy of Launcher
// itself arrives as "launcher.new", for Upsprig to put in place.
// Threads: as CUpdateActionBase.

#include <QString>

#include "launcher/CUpdateActionBase.h"

class CUpdateActionWebDownload : public CUpdateActionBase {
public:
    // The environment must outlive the action.
    CUpdateActionWebDownload(const UpdateEnvironment& environment, QString url,
                             const QString& target, QString version);

    bool run(int count, int index, platform::WindowHandle window) override;
    bool IsValidation() const override;
    bool IsNeedUpdate() const override;
    bool IsHistoryFile() const override;

    // The download is a new Launcher (recorded by Upsprig once it is in place).
    bool IsLauncherReplacement() const { return launcherReplacement_; }
    // The download is a new Upsprig.
    bool IsUpsprigUpdate() const { return upsprigUpdate_; }
    const QString& GetRelativeFilePath() const { return relativeFilePath_; }
    const QString& GetVersion() const { return version_; }
    bool CheckVersion(const QString& relativePath, const QString& version) const;

private:
    void GenerateRelativeFileNameAndPath(const QString& target);

    QString url_;
    QString relativeFilePath_;
    QString version_;
    bool launcherReplacement_ = false;
    bool upsprigUpdate_ = false;
};
