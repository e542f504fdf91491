#pragma once
// Reads one value of the settings file per call; no cache, so a value that
// another part of the program or a sibling program wrote is seen at once.
// Built on the stack for each use; not shared between threads.

#include <QString>

class CIniReader {
public:
    // A value read is at most this many bytes of its code-page-949 form.
    static constexpr qsizetype kMaxValueBytes = 254;

    explicit CIniReader(QString configFilePath);

    // The leading decimal number of the stored text (an optional sign, then
    // digits; 0 when there are none); the default when the key is missing or
    // its value is empty.
    int GetInt(const QString& section, const QString& key, int defaultValue) const;
    // The leading floating-point number of the stored text, 0 when none.
    float GetFloat(const QString& section, const QString& key, float defaultValue) const;
    // True only for the exact texts "True" and "true".
    bool GetBool(const QString& section, const QString& key, bool defaultValue) const;
    // The stored text or the default, cut to kMaxValueBytes bytes on a
    // character boundary.
    QString GetString(const QString& section, const QString& key,
                      const QString& defaultValue) const;
    // As GetString but never cut: for keys that hold a folder or file path,
    // where a cut path would name another place.
    QString GetPath(const QString& section, const QString& key, const QString& defaultValue) const;

private:
    QString configFilePath_;
};
