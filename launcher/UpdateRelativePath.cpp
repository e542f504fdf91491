#include "launcher/UpdateRelativePath.h"

#include <QDir>
#include <QStringList>

#include "core/CLogFile.h"
#include "launcher/CFileVersionInfo.h"

QString UrlFileName(const QString& url, bool* found) {
    const qsizetype slash = url.lastIndexOf(u'/');
    *found = slash >= 0;
    return slash >= 0 ? url.mid(slash + 1) : QString();
}

QString DownloadRelativePath(const QString& url, const QString& target, const char* logClass) {
    bool found = false;
    const QString fileName = UrlFileName(url, &found);
    if (!found) {
        CLogFile::Instance().WriteText(
            QStringLiteral("%1::GenerateRelativeFileNameAndPath() - ReverseFind failed.(%2)")
                .arg(QLatin1String(logClass), url));
        return {};
    }
    QString folder = target;
    folder.replace(u'/', u'\\');
    if (!folder.endsWith(u'\\'))
        folder += u'\\';
    return NormalizeRelativePath(folder + fileName);
}

bool StaysInsideFolder(const QString& relativePath) {
    QString path = relativePath;
    path.replace(u'\\', u'/');
    if (path.startsWith(u'/'))
        return false;
    const QStringList pieces = path.split(u'/');
    return !pieces.contains(QStringLiteral(".."));
}

QString PathBelow(const QString& folder, const QString& relativePath) {
    QString path = relativePath;
    path.replace(u'\\', u'/');
    while (path.startsWith(QStringLiteral("./")))
        path.remove(0, 2);
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    return folder + path;
}

bool CreateFoldersOf(const QString& folder, const QString& relativePath) {
    for (qsizetype at = relativePath.indexOf(u'\\', 1); at > 0;
         at = relativePath.indexOf(u'\\', at + 1)) {
        const QString below = PathBelow(folder, relativePath.left(at));
        if (!QDir().mkpath(below))
            return false;
    }
    return true;
}
