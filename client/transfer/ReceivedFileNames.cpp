#include "client/transfer/ReceivedFileNames.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/PlainName.h"

bool ReceivedFileNames::IsTaken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString ReceivedFileNames::FreshName(const QString& path, const QString& suffix) {
    QString candidate = path + suffix;
    for (int n = 1; IsTaken(candidate) && n < kMaxTries; ++n)
        candidate = path + QStringLiteral(".%1").arg(n) + suffix;
    return IsTaken(candidate) ? QString() : candidate;
}

QString ReceivedFileNames::PathInside(const QString& folder, const QString& name) {
    const QString plain = PlainName(name);
    if (plain.isEmpty() || folder.isEmpty())
        return {};
    const QString path = folder.endsWith(u'/') ? folder + plain : folder + u'/' + plain;
    const QString parent = QFileInfo(QDir::cleanPath(path)).absolutePath();
    return parent == QFileInfo(QDir::cleanPath(folder)).absoluteFilePath() ? path : QString();
}

bool ReceivedFileNames::LiesDirectlyInside(const QString& folder, const QString& path) {
    const QString inside = QDir::cleanPath(folder) + QLatin1Char('/');
    const QString cleaned = QDir::cleanPath(path);
    return cleaned.startsWith(inside) && cleaned.size() > inside.size() &&
           !cleaned.mid(inside.size()).contains(QLatin1Char('/'));
}

QString ReceivedFileNames::NumberedName(const QString& path, int n) {
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    const qsizetype point = path.lastIndexOf(u'.');
    // A point that begins the name (a hidden file) starts no extension.
    const qsizetype split = point > nameStart ? point : path.size();
    return path.left(split) + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) +
           path.mid(split);
}

int ReceivedFileNames::RenameNoReplace(const char* from, const char* to) {
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

bool ReceivedFileNames::MoveWithoutReplacing(const QString& from, const QString& to) {
    return MoveWithoutReplacing(from, to, FileSystemCalls{});
}

bool ReceivedFileNames::MoveWithoutReplacing(const QString& from, const QString& to,
                                             const FileSystemCalls& calls) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (calls.renameNoReplace(source.constData(), target.constData()) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    // A hard link refuses an existing name too.
    if (calls.link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return true;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return false;
    // Only a writer in the same instant can be replaced here.
    if (IsTaken(to)) {
        errno = EEXIST;
        return false;
    }
    return std::rename(source.constData(), target.constData()) == 0;
}

QString ReceivedFileNames::MoveToFreeName(const QString& from, const QString& to) {
    return MoveToFreeName(from, to, FileSystemCalls{});
}

QString ReceivedFileNames::MoveToFreeName(const QString& from, const QString& to,
                                          const FileSystemCalls& calls) {
    for (int n = 0; n < kMaxTries; ++n) {
        const QString candidate = n == 0 ? to : NumberedName(to, n);
        if (MoveWithoutReplacing(from, candidate, calls))
            return candidate;
        if (errno != EEXIST)
            return {};
    }
    return {};
}
