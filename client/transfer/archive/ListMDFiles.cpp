#include "client/transfer/archive/ListMDFiles.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include <QFile>

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/MDFolderScope.h"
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
    // The folder open as folderFd, read through a descriptor of its own.
    explicit FolderStream(int folderFd) : dir_(openedAgain(folderFd)) {}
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
    static DIR* openedAgain(int folderFd) {
        const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        DIR* dir = ::fdopendir(fd);
        if (dir == nullptr)
            ::close(fd);
        return dir;
    }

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

bool isAscii(const char* text, size_t length) {
    return std::all_of(text, text + length,
                       [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
}

char asciiLower(char ch) {
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// Whether a folder entry's name ends with suffix (".rmb"), compared as text
// without regard to case. Most names and every kind's suffix are ASCII and
// are decided on their bytes (asciiSuffix, in lower case; empty for a suffix
// that is not ASCII); a name with other bytes is decoded, since a letter
// such as the long s folds to an ASCII one.
bool nameHasSuffix(const char* name, const QByteArray& asciiSuffix, const QString& suffix) {
    const size_t length = std::strlen(name);
    if (!asciiSuffix.isEmpty()) {
        const auto suffixLength = static_cast<size_t>(asciiSuffix.size());
        if (length >= suffixLength &&
            std::equal(asciiSuffix.begin(), asciiSuffix.end(), name + length - suffixLength,
                       [](char wanted, char given) { return wanted == asciiLower(given); }))
            return true;
        if (isAscii(name, length))
            return false;
    }
    return QFile::decodeName(name).endsWith(suffix, Qt::CaseInsensitive);
}

// folder + the entry's name. Most names are ASCII, whose bytes are their
// letters: the path is then built in one allocation without decoding.
QString pathInFolder(const QString& folder, const char* name, size_t length) {
    if (!isAscii(name, length))
        return folder + QFile::decodeName(name);
    QString path;
    path.reserve(folder.size() + static_cast<qsizetype>(length));
    path.append(folder);
    path.append(QLatin1StringView(name, static_cast<qsizetype>(length)));
    return path;
}

// The names of the entries found, kept together with a NUL after each, so
// finding them allocates nothing per entry and the paths can be made in
// the order they are handed out: the items are then opened in the order
// their paths lie in memory.
class FoundNames {
public:
    struct Entry {
        size_t offset;
        size_t length;
        qint64 created;
        // The place of the entry among those found, in the folder's order.
        size_t found;
    };

    void add(const char* name, qint64 created) {
        const size_t length = std::strlen(name);
        entries_.push_back({names_.size(), length, created, entries_.size()});
        names_.append(name, length + 1);
    }
    std::vector<Entry>& entries() { return entries_; }
    const char* nameOf(const Entry& entry) const { return names_.data() + entry.offset; }
    QString pathOf(const QString& folder, const Entry& entry) const {
        return pathInFolder(folder, nameOf(entry), entry.length);
    }

private:
    std::string names_;
    std::vector<Entry> entries_;
};

// Hands each entry of the folder read by stream that ends with the
// extension to onFound with its creation time, in the order the folder
// gives them.
template <typename OnFound>
void forEachMDFileOf(const FolderStream& stream, const QString& extension, OnFound onFound) {
    if (extension.isEmpty() || !stream.isOpen())
        return;
    const QString suffix = u'.' + extension;
    const QByteArray lowerSuffix = suffix.toLower().toUtf8();
    const QByteArray asciiSuffix =
        isAscii(lowerSuffix.constData(), static_cast<size_t>(lowerSuffix.size())) ? lowerSuffix
                                                                                 : QByteArray();
    while (const struct dirent* entry = stream.next()) {
        if (!nameHasSuffix(entry->d_name, asciiSuffix, suffix))
            continue;
        const std::optional<qint64> created = listedFileTime(stream.fd(), entry->d_name);
        if (created)
            onFound(entry->d_name, *created);
    }
}

// The entries of the folder that end with the extension, with their
// creation times, in the order the folder gives them.
FoundNames findMDFiles(const QString& folder, const QString& extension) {
    FoundNames found;
    forEachMDFileOf(FolderStream(folder), extension,
                    [&found](const char* name, qint64 created) { found.add(name, created); });
    return found;
}

QList<MDFileEntry> collectMDFiles(const QString& folder, const QString& extension) {
    FoundNames names = findMDFiles(folder, extension);
    QList<MDFileEntry> found;
    found.reserve(static_cast<qsizetype>(names.entries().size()));
    for (const FoundNames::Entry& entry : names.entries())
        found.append({names.pathOf(folder, entry), entry.created});
    return found;
}

// By file name compared in lower case; names that differ only in case by
// their own code units, so the order does not depend on the folder's.
bool nameComesFirst(const QString& lowerA, const QString& pathA, const QString& lowerB,
                    const QString& pathB) {
    const int byLower = lowerA.compare(lowerB);
    return byLower != 0 ? byLower < 0 : pathA < pathB;
}

void sortByNameIgnoringCase(QList<MDFileEntry>& entries, qsizetype folderLength) {
    QList<std::pair<QString, qsizetype>> keys;
    keys.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        keys.append({entries[i].path.mid(folderLength).toLower(), i});
    std::sort(keys.begin(), keys.end(), [&entries](const auto& a, const auto& b) {
        return nameComesFirst(a.first, entries[a.second].path, b.first, entries[b.second].path);
    });
    QList<MDFileEntry> sorted;
    sorted.reserve(entries.size());
    for (const auto& key : keys)
        sorted.append(std::move(entries[key.second]));
    entries = std::move(sorted);
}

QStringList pathsOf(QList<MDFileEntry>& entries) {
    QStringList paths;
    paths.reserve(entries.size());
    for (MDFileEntry& entry : entries)
        paths.append(std::move(entry.path));
    return paths;
}

// Orders the files found as OrderNewestFirst orders them, in one sort to
// the order that searching by name and reversing it for equal times gives;
// names are compared only where times are equal.
void sortNewestFirst(FoundNames& found) {
    std::vector<FoundNames::Entry>& entries = found.entries();
    std::sort(entries.begin(), entries.end(),
              [&found](const FoundNames::Entry& a, const FoundNames::Entry& b) {
                  if (a.created != b.created)
                      return a.created > b.created;
                  const QString nameA = QFile::decodeName(found.nameOf(a));
                  const QString nameB = QFile::decodeName(found.nameOf(b));
                  return nameComesFirst(nameB.toLower(), nameB, nameA.toLower(), nameA);
              });
}

QString folderOfKind(int kind) {
    return CQuarrowMessengerApp::Instance().GetMDFolder(CMDFile::FolderOfKind(kind),
                                                        CMyInfo_::GetUserId());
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
    QList<MDFileEntry> found = collectMDFiles(folder, extension);
    sortByNameIgnoringCase(found, folder.size());
    return found;
}

QStringList OrderNewestFirst(QList<MDFileEntry> entries) {
    std::reverse(entries.begin(), entries.end());
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const MDFileEntry& a, const MDFileEntry& b) { return a.created > b.created; });
    return pathsOf(entries);
}

QStringList ListMDFilesIn(const QString& folder, const QString& extension) {
    FoundNames found = findMDFiles(folder, extension);
    sortNewestFirst(found);
    QStringList paths;
    paths.reserve(static_cast<qsizetype>(found.entries().size()));
    for (const FoundNames::Entry& entry : found.entries())
        paths.append(found.pathOf(folder, entry));
    return paths;
}

void ListMDFiles(int kind, QStringList& files) {
    files.clear();
    const QString extension = CMDFile::ExtensionOfKind(kind);
    if (extension.isEmpty())
        return;
    files = ListMDFilesIn(folderOfKind(kind), extension);
}

void ReadMDFilesInFolderOrder(int kind, const std::function<void(const QString& path)>& read,
                              const std::function<void(size_t read, const QString& path)>& visit) {
    const QString extension = CMDFile::ExtensionOfKind(kind);
    if (extension.isEmpty())
        return;
    const QString folder = folderOfKind(kind);
    FoundNames found;
    std::vector<QString> paths;
    {
        const MDFolderScope scope(folder);
        const auto readWhenFound = [&](const char* name, qint64 created) {
            found.add(name, created);
            paths.push_back(found.pathOf(folder, found.entries().back()));
            read(paths.back());
        };
        if (scope.fd() >= 0)
            forEachMDFileOf(FolderStream(scope.fd()), extension, readWhenFound);
        else
            forEachMDFileOf(FolderStream(folder), extension, readWhenFound);
    }
    sortNewestFirst(found);
    for (const FoundNames::Entry& entry : found.entries())
        visit(entry.found, paths[entry.found]);
}
