#include "core/ClientUtility.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QIODevice>

#include "platform/Cp949Codec.h"

namespace {

// The length of the character that starts at index: 2 for a surrogate pair.
qsizetype charLengthAt(const QString& text, qsizetype index) {
    return text[index].isHighSurrogate() && index + 1 < text.size() &&
                   text[index + 1].isLowSurrogate()
               ? 2
               : 1;
}

// Scales value by numerator / denominator in floating point, truncated.
// Kept wide: an intermediate may pass the int range before the next step
// brings it back inside the bounds.
qint64 scaled(qint64 value, qint64 numerator, qint64 denominator) {
    return static_cast<qint64>(
        std::trunc(static_cast<double>(value) * static_cast<double>(numerator) /
                   static_cast<double>(denominator)));
}

int clampedToInt(qint64 value) {
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

const QString kMailClientsKey = QStringLiteral("SOFTWARE\\Clients\\Mail");

// A name must name exactly one key below the mail clients.
bool isKeyName(const QString& name) {
    return !name.isEmpty() && !name.contains(u'\\');
}

QString mailClientCommand(const platform::RegistryStore& store, const QString& clientName,
                          const QString& verbKey) {
    if (!isKeyName(clientName))
        return {};
    const std::optional<QString> command = store.value(
        platform::RegistryRoot::LocalMachine, kMailClientsKey + u'\\' + clientName + verbKey,
        platform::kRegistryDefaultValueName);
    // A value that does not fit the buffer with its closing zero is not read
    // at all, rather than cut into a different command.
    if (!command || platform::Cp949Codec::byteLength(*command) + 1 > kMailCommandBufferBytes)
        return {};
    return *command;
}

constexpr int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool deleteEntriesOf(int folderFd);

// Opens the sub folder `name` without following a link; a folder the owner
// may not read or search is opened up first.
int openSubFolder(int folderFd, const char* name, mode_t mode) {
    int fd = ::openat(folderFd, name, kOpenFolderFlags);
    if (fd < 0 && errno == EACCES &&
        ::fchmodat(folderFd, name, (mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW) == 0)
        fd = ::openat(folderFd, name, kOpenFolderFlags);
    return fd;
}

// Removing a name needs write permission on its folder only, so a
// read-only file goes as it is, while a read-only sub folder is made
// writable before its entries are removed.
bool deleteEntry(int folderFd, const char* name) {
    struct stat status {};
    if (::fstatat(folderFd, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(status.st_mode))
        return ::unlinkat(folderFd, name, 0) == 0 || errno == ENOENT;
    const int subFd = openSubFolder(folderFd, name, status.st_mode);
    if (subFd < 0)
        return false;
    struct stat opened {};
    if (::fstat(subFd, &opened) == 0 && (opened.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmod(subFd, (opened.st_mode & 07777) | S_IRWXU);
    const bool emptied = deleteEntriesOf(subFd);
    ::close(subFd);
    return ::unlinkat(folderFd, name, AT_REMOVEDIR) == 0 && emptied;
}

// The names are read first, so deleting never races the listing.
bool deleteEntriesOf(int folderFd) {
    const int listFd = ::openat(folderFd, ".", kOpenFolderFlags);
    if (listFd < 0)
        return false;
    DIR* listing = ::fdopendir(listFd);
    if (!listing) {
        ::close(listFd);
        return false;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(listing);
    bool all = true;
    for (const std::string& name : names)
        all = deleteEntry(folderFd, name.c_str()) && all;
    return all;
}

}  // namespace

int GetCharCount(const QString& text) {
    int count = 0;
    for (qsizetype index = 0; index < text.size(); index += charLengthAt(text, index))
        ++count;
    return count;
}

QString WrapTextByChars(const QString& text, int charsPerLine) {
    if (charsPerLine < 1)
        return text;
    QString wrapped;
    wrapped.reserve(text.size() + text.size() / charsPerLine * 2);
    int inLine = 0;
    for (qsizetype index = 0; index < text.size();) {
        if (inLine == charsPerLine) {
            wrapped += QStringLiteral("\r\n");
            inLine = 0;
        }
        const qsizetype length = charLengthAt(text, index);
        wrapped += QStringView(text).mid(index, length);
        index += length;
        ++inLine;
    }
    return wrapped;
}

QRect FitRectKeepAspect(QSize size, const QRect& bounds, int alignment) {
    const qint64 boundsWidth = bounds.width();
    const qint64 boundsHeight = bounds.height();
    qint64 width = 0;
    qint64 height = 0;
    if (size.width() > 0 && size.height() > 0) {
        width = size.width();
        height = size.height();
        if (width < boundsWidth && height < boundsHeight) {
            height = scaled(height, boundsWidth, width);
            width = boundsWidth;
        }
        if (width > boundsWidth) {
            height = scaled(height, boundsWidth, width);
            width = boundsWidth;
        }
        if (height > boundsHeight && height > 0) {
            width = scaled(width, boundsHeight, height);
            height = boundsHeight;
        }
    }
    qint64 left = bounds.left();
    qint64 top = bounds.top();
    if (alignment == kFitAlignRightTop) {
        left += boundsWidth - width;
    } else if (alignment != kFitAlignLeftTop) {
        left += (boundsWidth - width) / 2;
        top += (boundsHeight - height) / 2;
    }
    return {clampedToInt(left), clampedToInt(top), clampedToInt(width), clampedToInt(height)};
}

std::uint32_t EditStreamOutToFile(QIODevice& file, std::span<const char> block, qint64& done) {
    done = 0;
    if (block.empty())
        return kEditStreamContinue;
    const qint64 written = file.write(block.data(), static_cast<qint64>(block.size()));
    if (written < 0)
        return kEditStreamWriteFailed;
    done = written;
    return written == static_cast<qint64>(block.size()) ? kEditStreamContinue
                                                        : kEditStreamWriteFailed;
}

std::uint32_t EditStreamInFromText(QByteArray& text, std::span<char> buffer, qint64& done) {
    const qsizetype count = std::min<qsizetype>(text.size(), static_cast<qsizetype>(buffer.size()));
    if (count > 0)
        std::memcpy(buffer.data(), text.constData(), static_cast<std::size_t>(count));
    text.remove(0, count);
    done = count;
    return kEditStreamContinue;
}

std::uint32_t EditStreamOutToText(QByteArray& text, std::span<const char> block, qint64& done) {
    text.append(block.data(), static_cast<qsizetype>(block.size()));
    done = static_cast<qint64>(block.size());
    return kEditStreamContinue;
}

QString GetMailClientOpenCommand(const QString& clientName, const platform::RegistryStore& store) {
    return mailClientCommand(store, clientName, QStringLiteral("\\shell\\open\\command\\"));
}

QString GetMailClientMailtoCommand(const QString& clientName,
                                   const platform::RegistryStore& store) {
    return mailClientCommand(store, clientName,
                             QStringLiteral("\\Protocols\\mailto\\shell\\open\\command\\"));
}

QMap<QString, QString> ListMailClients(const platform::RegistryStore& store) {
    QMap<QString, QString> clients;
    for (const QString& name :
         store.subKeyNames(platform::RegistryRoot::LocalMachine, kMailClientsKey)) {
        const QString command = GetMailClientOpenCommand(name, store);
        clients.insert(name, command.isEmpty() ? name : command);
    }
    return clients;
}

bool DeleteFolderContents(const QString& folder) {
    if (folder.isEmpty())
        return false;
    const int folderFd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return false;
    const bool all = deleteEntriesOf(folderFd);
    ::close(folderFd);
    return all;
}

QString GetLocalIpAddress() {
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    if (info.error() != QHostInfo::NoError)
        return {};
    const QList<QHostAddress> addresses = info.addresses();
    for (const QHostAddress& address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.toString();
    }
    return addresses.isEmpty() ? QString() : addresses.first().toString();
}
