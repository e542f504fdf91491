#pragma once
// Writes one value of the settings file per call, in place, keeping the rest
// of the file. Each write reports success; most callers ignore it, as a lost
// setting is not worth stopping for.
// Built on the stack for each use; not shared between threads.

#include <QString>

class CIniWriter {
public:
    explicit CIniWriter(QString configFilePath);

    // "%d"
    bool WriteInt(const QString& section, const QString& key, int value) const;
    // "%f"
    bool WriteFloat(const QString& section, const QString& key, float value) const;
    // "True" or "False"
    bool WriteBool(const QString& section, const QString& key, bool value) const;
    // The text unchanged; false when it cannot be stored (the file cannot be
    // written, or the text holds a line break).
    bool WriteString(const QString& section, const QString& key, const QString& value) const;

private:
    QString configFilePath_;
};
