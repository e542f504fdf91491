#pragma once
// A private program folder for the favourites tests: the user data folder
// (where "favorite.txt" lives) becomes a temporary folder that links to the
// test program's installed skins, and the settings file is one of its own.
// Everything is put back when the object goes. One test thread owns it.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/CEnviromentInfo_.h"
#include "platform/Folders.h"

class FavoriteFolder {
public:
    FavoriteFolder() : m_oldConfig(CEnviromentInfo_::GetConfigFilePath()) {
        QFile::link(QCoreApplication::applicationDirPath() + QStringLiteral("/Skins"),
                    m_folder.filePath(QStringLiteral("Skins")));
        platform::Folders::setProgramFolderOverride(m_folder.path());
        CEnviromentInfo_::SetConfigFilePath(m_folder.filePath(QStringLiteral("Messenger.Config")));
    }
    ~FavoriteFolder() {
        platform::Folders::setProgramFolderOverride(QString());
        CEnviromentInfo_::SetConfigFilePath(m_oldConfig);
    }
    FavoriteFolder(const FavoriteFolder&) = delete;
    FavoriteFolder& operator=(const FavoriteFolder&) = delete;

    bool isValid() const { return m_folder.isValid(); }
    QString favoritesPath() const { return m_folder.filePath(QStringLiteral("favorite.txt")); }
    QString configPath() const { return m_folder.filePath(QStringLiteral("Messenger.Config")); }

    // The favourites file as it is on disk (code page 949, CR LF).
    bool writeFavorites(const QByteArray& bytes) const {
        QFile file(favoritesPath());
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    QByteArray readFavorites() const {
        QFile file(favoritesPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_folder;
    QString m_oldConfig;
};
