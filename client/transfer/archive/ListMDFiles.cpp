#include "client/transfer/archive/ListMDFiles.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "client/transfer/archive/CMDFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"

namespace {

qint64 nanoseconds(const struct statx_timestamp& stamp) {
    return static_cast<qint64>(stamp.tv_sec) * 1000000000 + stamp.tv_nsec;
}

}  // namespace

qint64 MDFileCreationTime(const QString& path) {
    struct statx info {};
    const QByteArray name = QFile::encodeName(path);
    if (statx(AT_FDCWD, name.constData(), 0, STATX_BTIME | STATX_MTIME, &info) != 0)
        return 0;
    if (info.stx_mask & STATX_BTIME)
        return nanoseconds(info.stx_btime);
    if (info.stx_mask & STATX_MTIME)
        return nanoseconds(info.stx_mtime);
    return 0;
}

QList<MDFileEntry> FindMDFilesIn(const QString& folder, const QString& extension) {
    QList<MDFileEntry> found;
    if (extension.isEmpty())
        return found;
    const QString suffix = u'.' + extension;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System,
                                                     QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        if (!name.endsWith(suffix, Qt::CaseInsensitive))
            continue;
        const QString path = folder + name;
        found.append({path, MDFileCreationTime(path)});
    }
    return found;
}

QStringList OrderNewestFirst(QList<MDFileEntry> entries) {
    std::reverse(entries.begin(), entries.end());
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const MDFileEntry& a, const MDFileEntry& b) { return a.created > b.created; });
    QStringList paths;
    paths.reserve(entries.size());
    for (const MDFileEntry& entry : entries)
        paths.append(entry.path);
    return paths;
}

void ListMDFiles(int kind, QStringList& files) {
    files.clear();
    const QString extension = CMDFile::ExtensionOfKind(kind);
    if (extension.isEmpty())
        return;
    const QString folder = CQuarrowMessengerApp::Instance().GetMDFolder(CMDFile::FolderOfKind(kind),
                                                                        CMyInfo_::GetUserId());
    files = OrderNewestFirst(FindMDFilesIn(folder, extension));
}
