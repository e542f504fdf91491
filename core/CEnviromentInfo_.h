#pragma once
// Process-wide holder of the settings-file path. Start-up sets it once;
// every reader and writer of the settings is built from it afterwards.
// Thread-safe.

#include <QString>

class CEnviromentInfo_ {
public:
    CEnviromentInfo_() = delete;

    // Empty until start-up has located the settings file.
    static QString GetConfigFilePath();
    static void SetConfigFilePath(const QString& path);
};
