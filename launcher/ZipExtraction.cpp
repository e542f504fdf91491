#include "launcher/ZipExtraction.h"

#include <unzip.h>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include "platform/Cp949Codec.h"

namespace {

// The general-purpose flag saying the name is UTF-8.
constexpr uLong kUtf8NameFlag = 0x0800;
// "Version made by" of an archive made on Unix: its external attributes carry
// the file mode in their upper 16 bits.
constexpr uLong kMadeOnUnix = 3;
constexpr uLong kModeTypeMask = 0170000;
constexpr uLong kRegularFileType = 0100000;

struct Item {
    QString name;  // with "/" separators
    bool folder = false;
    QFile::Permissions permissions;  // none: the default
};

class Archive {
public:
    explicit Archive(const QString& path) : file_(unzOpen64(QFile::encodeName(path).constData())) {}
    ~Archive() {
        if (file_)
            unzClose(file_);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    unzFile handle() const { return file_; }

private:
    unzFile file_;
};

QFile::Permissions UnixPermissions(const unz_file_info64& info) {
    if ((info.version >> 8) != kMadeOnUnix)
        return {};
    const uLong mode = info.external_fa >> 16;
    if ((mode & kModeTypeMask) != kRegularFileType)
        return {};
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    const std::pair<uLong, QFile::Permission> bits[] = {
        {0400, QFile::ReadOwner}, {0200, QFile::WriteOwner}, {0100, QFile::ExeOwner},
        {0040, QFile::ReadGroup}, {0020, QFile::WriteGroup}, {0010, QFile::ExeGroup},
        {0004, QFile::ReadOther}, {0002, QFile::WriteOther}, {0001, QFile::ExeOther},
    };
    for (const auto& [bit, permission] : bits) {
        if (mode & bit)
            permissions |= permission;
    }
    if (permissions & QFile::ReadOwner)
        permissions |= QFile::ReadUser;
    if (permissions & QFile::WriteOwner)
        permissions |= QFile::WriteUser;
    if (permissions & QFile::ExeOwner)
        permissions |= QFile::ExeUser;
    return permissions;
}

bool ReadItem(unzFile archive, Item& item, QString* error) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        *error = QStringLiteral("unreadable item header");
        return false;
    }
    QByteArray rawName(static_cast<qsizetype>(info.size_filename) + 1, '\0');
    if (unzGetCurrentFileInfo64(archive, &info, rawName.data(), rawName.size(), nullptr, 0, nullptr,
                                0) != UNZ_OK) {
        *error = QStringLiteral("unreadable item header");
        return false;
    }
    rawName.truncate(static_cast<qsizetype>(info.size_filename));
    item.name = (info.flag & kUtf8NameFlag) ? QString::fromUtf8(rawName)
                                            : platform::Cp949Codec::decode(rawName);
    item.name.replace(u'\\', u'/');
    item.folder = item.name.endsWith(u'/');
    item.permissions = UnixPermissions(info);
    return true;
}

bool IsSafeName(const QString& name) {
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(QChar(u'\0')))
        return false;
    const QStringList pieces = name.split(u'/');
    return !pieces.contains(QStringLiteral(".."));
}

bool StaysBelow(const QString& path, const QString& folder) {
    return QDir::cleanPath(path).startsWith(QDir::cleanPath(folder) + u'/');
}

// The folder the item goes into, made and checked to lie below the canonical
// target folder (a link already on disk must not lead out of it).
bool PrepareFolder(const QString& folder, const QString& canonicalRoot) {
    if (!QDir().mkpath(folder))
        return false;
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical == canonicalRoot || canonical.startsWith(canonicalRoot + u'/');
}

bool WriteItem(unzFile archive, const Item& item, const QString& path, QString* error) {
    if (unzOpenCurrentFile(archive) != UNZ_OK) {
        *error = QStringLiteral("item %1 cannot be opened").arg(item.name);
        return false;
    }
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    char buffer[16384];
    int read = 0;
    while (written && (read = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0)
        written = file.write(buffer, read) == read;
    const bool closed = unzCloseCurrentFile(archive) == UNZ_OK;
    if (!written || read < 0 || !closed) {
        *error = QStringLiteral("item %1 cannot be unpacked").arg(item.name);
        return false;
    }
    if (item.permissions)
        file.setPermissions(item.permissions);
    if (!file.commit()) {
        *error = QStringLiteral("item %1 cannot be written").arg(item.name);
        return false;
    }
    return true;
}

}  // namespace

bool ZipExtraction::ExtractAll(const QString& zipPath, const QString& folder, QString* error) {
    Archive archive(zipPath);
    if (!archive.handle()) {
        *error = QStringLiteral("not a zip archive");
        return false;
    }

    std::vector<Item> items;
    for (int step = unzGoToFirstFile(archive.handle()); step != UNZ_END_OF_LIST_OF_FILE;
         step = unzGoToNextFile(archive.handle())) {
        if (step != UNZ_OK) {
            *error = QStringLiteral("damaged item list");
            return false;
        }
        Item item;
        if (!ReadItem(archive.handle(), item, error))
            return false;
        if (!IsSafeName(item.name) || !StaysBelow(folder + item.name, folder)) {
            *error = QStringLiteral("item name %1 leaves the folder").arg(item.name);
            return false;
        }
        items.push_back(std::move(item));
    }

    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("the folder cannot be made");
        return false;
    }
    const QString canonicalRoot = QFileInfo(folder).canonicalFilePath();
    int step = unzGoToFirstFile(archive.handle());
    for (const Item& item : items) {
        if (step != UNZ_OK) {
            *error = QStringLiteral("damaged item list");
            return false;
        }
        const QString path = QDir::cleanPath(folder + item.name);
        const QString itemFolder = item.folder ? path : QFileInfo(path).path();
        if (!PrepareFolder(itemFolder, canonicalRoot)) {
            *error = QStringLiteral("the folder of item %1 cannot be made").arg(item.name);
            return false;
        }
        if (!item.folder && !WriteItem(archive.handle(), item, path, error))
            return false;
        step = unzGoToNextFile(archive.handle());
    }
    return true;
}
