#pragma once
// Zip archives for the update tests, made by the system's `zip` from files
// the test writes, and bent afterwards where a test needs an archive that
// `zip` would not make (an item name that leaves its folder, a damaged item).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace ziptest {

inline bool WriteFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs `zip <options> <zipPath> <items...>` in `folder`; true when it worked.
inline bool Zip(const QString& folder, const QString& zipPath, const QStringList& items,
                const QStringList& options = {QStringLiteral("-q"), QStringLiteral("-r")}) {
    QProcess zip;
    zip.setWorkingDirectory(folder);
    zip.start(QStringLiteral("zip"), options + QStringList{zipPath} + items);
    if (!zip.waitForFinished(20000)) {
        zip.kill();
        zip.waitForFinished(5000);
        ADD_FAILURE() << "zip did not finish";
        return false;
    }
    if (zip.exitStatus() != QProcess::NormalExit || zip.exitCode() != 0) {
        ADD_FAILURE() << "zip failed: " << zip.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// Replaces every occurrence of `from` in the archive by `to` (same length),
// in the local headers and in the central directory alike.
inline bool Bend(const QString& zipPath, const QByteArray& from, const QByteArray& to) {
    if (from.size() != to.size())
        return false;
    QByteArray bytes = ReadFile(zipPath);
    if (!bytes.contains(from))
        return false;
    bytes.replace(from, to);
    QFile file(zipPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

}  // namespace ziptest
