#include "platform/SecretHandOver.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtEndian>

namespace platform {

namespace {

const QChar kOpen(0x1F);
// A different closing mark, so that a cut placeholder cannot borrow the
// opening of the next one.
const QChar kClose(0x1E);
const QString kToken = QStringLiteral("{5E0C7B1A-3D92-4F6B-8A17-C24D9E61B0F3}:");
// More digits than any real request has secrets; longer runs are no placeholder.
constexpr int kMaxIndexDigits = 6;
constexpr qsizetype kLengthBytes = 4;

QString prefix() {
    return kOpen + kToken;
}

// Clears a buffer that held secrets before its memory goes back to the heap.
void scrub(QByteArray& bytes) {
    if (!bytes.isEmpty()) {
        explicit_bzero(bytes.data(), static_cast<size_t>(bytes.size()));
    }
}

// Where the placeholder starting at `start` ends (one past its closing mark),
// and its index; nullopt when the text there is not a whole placeholder.
struct Found {
    qsizetype end;
    qsizetype index;
};
std::optional<Found> placeholderAt(const QString& text, qsizetype start) {
    qsizetype pos = start + prefix().size();
    qsizetype index = 0;
    int digits = 0;
    while (pos < text.size() && text.at(pos) >= u'0' && text.at(pos) <= u'9' &&
           digits < kMaxIndexDigits) {
        index = index * 10 + (text.at(pos).unicode() - '0');
        ++pos;
        ++digits;
    }
    if (digits == 0 || pos >= text.size() || text.at(pos) != kClose) {
        return std::nullopt;
    }
    return Found{pos + 1, index};
}

QString replaceIn(const QString& text, const QStringList& secrets) {
    const QString marker = prefix();
    QString result;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(marker); at >= 0; at = text.indexOf(marker, at)) {
        auto found = placeholderAt(text, at);
        if (!found) {
            at += marker.size();
            continue;
        }
        result += QStringView(text).mid(from, at - from);
        if (found->index < secrets.size()) {
            result += secrets.at(found->index);
        }
        from = found->end;
        at = found->end;
    }
    result += QStringView(text).mid(from);
    return result;
}

// Reads what the starter left in the pipe. The starter writes everything and
// closes its end before the child starts, so a non-blocking read sees all of it;
// a pipe whose writer is still open elsewhere never makes start-up hang.
QByteArray readAvailable(int fd) {
    QByteArray bytes;
    bytes.reserve(SecretHandOver::kMaxBytes);
    char chunk[4096];
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    while (bytes.size() < SecretHandOver::kMaxBytes) {
        const auto wanted =
            std::min<qsizetype>(sizeof chunk, SecretHandOver::kMaxBytes - bytes.size());
        const ssize_t got = ::read(fd, chunk, static_cast<size_t>(wanted));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        bytes.append(chunk, got);
    }
    explicit_bzero(chunk, sizeof chunk);
    return bytes;
}

// The descriptor named by the variable, when it is one a starter could have
// given us: above the standard streams and a pipe.
std::optional<int> handedOverFd(const QByteArray& variable) {
    bool ok = false;
    const int fd = variable.toInt(&ok);
    if (!ok || fd <= STDERR_FILENO) {
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) {
        return std::nullopt;
    }
    return fd;
}

QStringList takeSecrets() {
    static std::atomic<bool> taken{false};
    if (taken.exchange(true)) {
        return {};
    }
    const QByteArray variable = qgetenv(SecretHandOver::kEnvironmentVariable);
    qunsetenv(SecretHandOver::kEnvironmentVariable);
    const auto fd = handedOverFd(variable);
    if (!fd) {
        return {};
    }
    QByteArray bytes = readAvailable(*fd);
    ::close(*fd);
    QStringList secrets = SecretHandOver::decode(bytes);
    scrub(bytes);
    return secrets;
}

}  // namespace

QString SecretHandOver::placeholder(int index) {
    return prefix() + QString::number(index) + kClose;
}

QStringList SecretHandOver::resolveArguments(const QStringList& argv) {
    return replacePlaceholders(argv, takeSecrets());
}

QStringList SecretHandOver::replacePlaceholders(const QStringList& argv,
                                                const QStringList& secrets) {
    QStringList resolved;
    resolved.reserve(argv.size());
    for (const QString& argument : argv) {
        resolved.append(replaceIn(argument, secrets));
    }
    return resolved;
}

std::optional<QByteArray> SecretHandOver::encode(const QStringList& secrets) {
    QByteArray bytes;
    for (const QString& secret : secrets) {
        QByteArray utf8 = secret.toUtf8();
        if (bytes.size() + kLengthBytes + utf8.size() > kMaxBytes) {
            scrub(utf8);
            scrub(bytes);
            return std::nullopt;
        }
        char length[kLengthBytes];
        qToBigEndian(static_cast<quint32>(utf8.size()), length);
        bytes.append(length, kLengthBytes);
        bytes.append(utf8);
        scrub(utf8);
    }
    return bytes;
}

QStringList SecretHandOver::decode(const QByteArray& bytes) {
    QStringList secrets;
    qsizetype pos = 0;
    while (bytes.size() - pos >= kLengthBytes) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + pos);
        pos += kLengthBytes;
        if (length > static_cast<quint32>(bytes.size() - pos)) {
            break;
        }
        secrets.append(QString::fromUtf8(bytes.constData() + pos, length));
        pos += length;
    }
    return secrets;
}

}  // namespace platform
