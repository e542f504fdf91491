#include "core/CIniWriter.h"

#include <utility>

#include "platform/IniFile.h"

CIniWriter::CIniWriter(QString configFilePath) : configFilePath_(std::move(configFilePath)) {}

bool CIniWriter::WriteInt(const QString& section, const QString& key, int value) const {
    return WriteString(section, key, QString::number(value));
}

bool CIniWriter::WriteFloat(const QString& section, const QString& key, float value) const {
    return WriteString(section, key, QString::asprintf("%f", static_cast<double>(value)));
}

bool CIniWriter::WriteBool(const QString& section, const QString& key, bool value) const {
    return WriteString(section, key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

bool CIniWriter::WriteString(const QString& section, const QString& key,
                             const QString& value) const {
    return platform::IniFile(configFilePath_).write(section, key, value);
}
