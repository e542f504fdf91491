#pragma once
// A settings file of its own for an options test: the client's settings
// path points into a temporary folder while the fixture lives, the file
// starting with the given text (or absent).

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "core/CEnviromentInfo_.h"
#include "core/CIniReader.h"
#include "platform/Cp949Codec.h"

class OptionsSettingsFile {
public:
    OptionsSettingsFile() : m_oldPath(CEnviromentInfo_::GetConfigFilePath()) {
        CEnviromentInfo_::SetConfigFilePath(path());
    }
    ~OptionsSettingsFile() { CEnviromentInfo_::SetConfigFilePath(m_oldPath); }

    bool isValid() const { return m_folder.isValid(); }
    QString path() const { return m_folder.filePath(QStringLiteral("Messenger.Config")); }

    // Writes "[MessengerAppInfo]" and the lines given, in code page 949 as
    // the programs keep their settings.
    bool write(const QStringList& lines) const {
        QFile file(path());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const QByteArray text = platform::Cp949Codec::encode(
            (QStringList{QStringLiteral("[MessengerAppInfo]")} + lines).join(u'\n') + u'\n');
        return file.write(text) == text.size();
    }
    QByteArray text() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString value(const char* key) const {
        return CIniReader(path()).GetString(QStringLiteral("MessengerAppInfo"),
                                            QString::fromLatin1(key), QStringLiteral("<absent>"));
    }

private:
    QTemporaryDir m_folder;
    QString m_oldPath;
};
