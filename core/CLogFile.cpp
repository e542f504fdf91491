#include "core/CLogFile.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstring>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/Clock.h"
#include "platform/Cp949Codec.h"
#include "platform/Folders.h"

namespace {

constexpr const char kLineEnd[] = "\r\n";
constexpr std::size_t kLineEndBytes = sizeof(kLineEnd) - 1;
// Room for the longest line plus the terminating zero of the formatters.
constexpr std::size_t kBufferBytes = CLogFile::kMaxLineBytes + 1;

// The longest prefix of at most maxBytes that does not split a double-byte
// character; works in place so that a line needs no heap allocation.
std::size_t CutAtCharacter(const char* text, std::size_t length, std::size_t maxBytes) {
    if (length <= maxBytes)
        return length;
    std::size_t end = 0;
    while (end < maxBytes) {
        const std::size_t width =
            platform::Cp949Codec::isLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
        if (end + width > maxBytes)
            break;
        end += width;
    }
    return end;
}

// "[YYYY-MM-DD hh:mm:ss] " of the current local time; a moment the clock
// cannot give prints its date as 0 and its time as -1.
int FormatTimeStamp(char* buffer, std::size_t size) {
    const QDateTime now = platform::clock().now();
    const bool valid = now.isValid();
    const QDate date = now.date();
    const QTime time = now.time();
    return std::snprintf(buffer, size, "[%04d-%02d-%02d %02d:%02d:%02d] ", valid ? date.year() : 0,
                         valid ? date.month() : 0, valid ? date.day() : 0, valid ? time.hour() : -1,
                         valid ? time.minute() : -1, valid ? time.second() : -1);
}

}  // namespace

CLogFile& CLogFile::Instance() {
    static CLogFile instance;
    return instance;
}

CLogFile::~CLogFile() {
    Close();
}

QString CLogFile::ResolvePath(const QString& name) {
    if (name.isEmpty())
        return {};
    QString path = platform::Folders::toNativeSeparators(name);
    if (!path.startsWith(u'/'))
        path = platform::Folders::programFolder() + path;
    // A path the system cannot open is refused whole: cutting it would name
    // some other file.
    if (QFile::encodeName(path).size() >= PATH_MAX)
        return {};
    return path;
}

void CLogFile::Open(const QString& name, bool append) {
    std::lock_guard guard(lock_);
    if (file_) {
        // Reopening without Close would lose the old file's END banner.
        WriteLine(kEndBanner, std::strlen(kEndBanner));
        file_.reset();
    }
    const QString path = ResolvePath(name);
    if (path.isEmpty())
        return;
    OpenFile(path, append);
    if (file_)
        WriteLine(kStartBanner, std::strlen(kStartBanner));
}

void CLogFile::OpenFile(const QString& path, bool append) {
    const QByteArray native = QFile::encodeName(path);
    // Binary, so the line ends stay "\r\n"; close-on-exec, so programs we
    // start do not inherit the log.
    const char* mode = append ? "abe" : "wbe";
    file_.reset(std::fopen(native.constData(), mode));
    if (file_)
        return;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    file_.reset(std::fopen(native.constData(), mode));
}

void CLogFile::Close() {
    std::lock_guard guard(lock_);
    if (!file_)
        return;
    WriteLine(kEndBanner, std::strlen(kEndBanner));
    file_.reset();
}

void CLogFile::Write(const char* format, ...) {
    std::lock_guard guard(lock_);
    if (!file_ || !format)
        return;
    char message[kBufferBytes];
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);
    if (written < 0)
        return;
    WriteLine(message, std::min(static_cast<std::size_t>(written), kMaxLineBytes));
}

void CLogFile::WriteText(const QString& message) {
    std::lock_guard guard(lock_);
    if (!file_)
        return;
    const QByteArray bytes = platform::Cp949Codec::encode(message);
    WriteLine(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Called with the lock held and a file open.
void CLogFile::WriteLine(const char* message, std::size_t length) {
    char line[kBufferBytes];
    const int stamp = FormatTimeStamp(line, sizeof(line));
    if (stamp < 0)
        return;
    const std::size_t stampBytes = static_cast<std::size_t>(stamp);
    const std::size_t room = kMaxLineBytes - stampBytes - kLineEndBytes;
    const std::size_t kept = CutAtCharacter(message, length, room);
    std::memcpy(line + stampBytes, message, kept);
    std::memcpy(line + stampBytes + kept, kLineEnd, kLineEndBytes);
    // A failed write is not reported: the log has nowhere to report it.
    std::fwrite(line, 1, stampBytes + kept + kLineEndBytes, file_.get());
    std::fflush(file_.get());
}
