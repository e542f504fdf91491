#include "core/LocateConfigFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryFile>

#include "platform/Folders.h"

namespace {

// Moves the finished copy into place only when no file of that name has
// appeared meanwhile: a settings file is never replaced by the shipped one.
bool renameWithoutReplacing(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // The file system cannot rename without replacing; a hard link fails
    // just as well when the name is taken.
    return ::link(source.constData(), target.constData()) == 0;
}

// Copies through a temporary file (mode 0600) so that the settings file is
// either absent or complete, and only its owner can read it.
bool seedCopy(const QString& shipped, const QString& target) {
    QFile source(shipped);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return false;

    QTemporaryFile copy(target + QStringLiteral(".XXXXXX"));
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
        return false;
    return renameWithoutReplacing(copy.fileName(), target);
}

}  // namespace

QString LocateConfigFile(const QString& fileName) {
    return LocateConfigFile(fileName, platform::Folders::dataFolder(),
                            platform::Folders::programFolder());
}

QString LocateConfigFile(const QString& fileName, const QString& dataFolder,
                         const QString& programFolder) {
    const QString target = dataFolder + fileName;
    if (!QFile::exists(target)) {
        // When the copy fails the path still stands: reads give their
        // defaults until something is written.
        seedCopy(programFolder + fileName, target);
    }
    return target;
}
