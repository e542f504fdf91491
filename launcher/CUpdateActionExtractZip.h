#pragma once
// "extract_zip": fetches a zip archive into a folder below Launcher's folder
// and unpacks it there. Every item name is checked before anything is
// written; one item that would leave the folder, or that cannot be unpacked,
// fails the whole action. The archive file is removed afterwards.
// Threads: as CUpdateActionBase.

#include <QString>

#include "launcher/CUpdateActionBase.h"

class CUpdateActionExtractZip : public CUpdateActionBase {
public:
    // The prefix of its relative path in the registry.
    static constexpr const char* kRegistryPrefix = ".\\extract_zip\\";

    // The environment must outlive the action.
    CUpdateActionExtractZip(const UpdateEnvironment& environment, QString url,
                            const QString& target, QString version);

    bool run(int count, int index, platform::WindowHandle window) override;
    bool IsValidation() const override;
    bool IsNeedUpdate() const override;
    bool IsHistoryFile() const override { return false; }

    const QString& GetRelativeFilePath() const { return relativeFilePath_; }
    const QString& GetVersion() const { return version_; }
    bool CheckVersion(const QString& relativePath, const QString& version) const;

private:
    void GenerateRelativeFileNameAndPath(const QString& target);
    // The relative path without the registry prefix (it begins with ".\").
    QString InnerPath() const;

    QString url_;
    QString relativeFilePath_;
    QString version_;
};
