#pragma once
// A program folder of the test's own for the client: a copy of the built
// program (or none, for tests in this process) with the skins beside it, so
// its settings file, log and data are the test's alone. The data folder of
// a writable program folder is the program folder itself.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "core/CIniWriter.h"

namespace clientapptest {

class ProgramFolder {
public:
    ProgramFolder() { ok_ = root_.isValid() && copyTree(QStringLiteral(TESSALY_SKINS), skins()); }

    bool isValid() const { return ok_; }
    QString path() const { return root_.path() + u'/'; }
    QString file(const QString& name) const { return path() + name; }
    QString configPath() const { return file(QStringLiteral("Messenger.Config")); }
    QString skins() const { return file(QStringLiteral("Skins")); }

    // The built client, copied in; its path, empty when the copy failed.
    QString copyProgram() const {
        const QString target = file(QStringLiteral("tessaly"));
        return QFile::copy(QStringLiteral(TESSALY_PROGRAM), target) ? target : QString();
    }

    void setting(const char* section, const char* key, const QString& value) const {
        CIniWriter(configPath()).WriteString(section, key, value);
    }

    QByteArray readFile(const QString& name) const {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The one log file of the log folder, empty when there is none.
    QString logFile() const {
        const QStringList logs = QDir(file(QStringLiteral("log")))
                                     .entryList({QStringLiteral("Messenger_*.log")}, QDir::Files);
        return logs.size() == 1 ? file(QStringLiteral("log/") + logs.constFirst()) : QString();
    }

private:
    static bool copyTree(const QString& from, const QString& to) {
        QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        bool copied = QDir().mkpath(to);
        while (copied && it.hasNext()) {
            const QString source = it.next();
            const QString target = to + u'/' + QDir(from).relativeFilePath(source);
            copied = QDir().mkpath(QFileInfo(target).path()) && QFile::copy(source, target);
        }
        return copied;
    }

    QTemporaryDir root_;
    bool ok_ = false;
};

}  // namespace clientapptest
