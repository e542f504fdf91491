#include "client/transfer/archive/ListMDFiles.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <utility>

#include <QFile>

#include "client/transfer/archive/CMDFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"

namespace {

qint64 nanoseconds(const struct statx_timestamp& stamp) {
    return static_cast<qint64>(stamp.tv_sec) * 1000000000 + stamp.tv_nsec;
}

qint64 creationTimeOf(const struct statx& info) {
    if (info.stx_mask & STATX_BTIME)
        return nanoseconds(info.stx_btime);
    if (info.stx_mask & STATX_MTIME)
        return nanoseconds(info.stx_mtime);
    return 0;
}

// A folder's entries read one by one; "." and ".." are left out.
class FolderStream {
public:
    explicit FolderStream(const QString& folder)
        : dir_(::opendir(QFile::encodeName(folder).constData())) {}
    ~FolderStream() {
        if (dir_ != nullptr)
            ::closedir(dir_);
    }
    FolderStream(const FolderStream&) = delete;
    FolderStream& operator=(const FolderStream&) = delete;

    bool isOpen() const { return dir_ != nullptr; }
    int fd() const { return ::dirfd(dir_); }
    const struct dirent* next() const {
        while (const struct dirent* entry = ::readdir(dir_)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                return entry;
        }
        return nullptr;
    }

private:
    DIR* dir_;
};

// The creation time of a folder entry that is listed: anything but a
// folder, links followed, hidden and special files included. A link that
// leads nowhere is listed with the time 0; an entry that is gone is not.
std::optional<qint64> listedFileTime(int folderFd, const char* name) {
    struct statx info {};
    if (statx(folderFd, name, 0, STATX_TYPE | STATX_BTIME | STATX_MTIME, &info) == 0) {
        if (S_ISDIR(info.stx_mode))
            return std::nullopt;
        return creationTimeOf(info);
    }
    if (statx(folderFd, name, AT_SYMLINK_NOFOLLOW, STATX_TYPE, &info) == 0 &&
        S_ISLNK(info.stx_mode))
        return 0;
    return std::nullopt;
}

// By file name compared in lower case; names that differ only in case by
// their own code units, so the order does not depend on the folder's.
void sortByNameIgnoringCase(QList<MDFileEntry>& entries, qsizetype folderLength) {
    QList<std::pair<QString, qsizetype>> keys;
    keys.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        keys.append({entries[i].path.mid(folderLength).toLower(), i});
    std::sort(keys.begin(), keys.end(), [&entries](const auto& a, const auto& b) {
        const int byLower = a.first.compare(b.first);
        return byLower != 0 ? byLower < 0 : entries[a.second].path < entries[b.second].path;
    });
    QList<MDFileEntry> sorted;
    sorted.reserve(entries.size());
    for (const auto& key : keys)
        sorted.append(std::move(entries[key.second]));
    entries = std::move(sorted);
}

}  // namespace

qint64 MDFileCreationTime(const QString& path) {
    struct statx info {};
    const QByteArray name = QFile::encodeName(path);
    if (statx(AT_FDCWD, name.constData(), 0, STATX_BTIME | STATX_MTIME, &info) != 0)
        return 0;
    return creationTimeOf(info);
}

QList<MDFileEntry> FindMDFilesIn(const QString& folder, const QString& extension) {
    QList<MDFileEntry> found;
    if (extension.isEmpty())
        return found;
    const QString suffix = u'.' + extension;
    const FolderStream stream(folder);
    if (!stream.isOpen())
        return found;
    while (const struct dirent* entry = stream.next()) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!name.endsWith(suffix, Qt::CaseInsensitive))
            continue;
        const std::optional<qint64> created = listedFileTime(stream.fd(), entry->d_name);
        if (created)
            found.append({folder + name, *created});
    }
    sortByNameIgnoringCase(found, folder.size());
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
