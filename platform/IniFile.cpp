#include "platform/IniFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include <QFile>
#include <QMutex>
#include <QSaveFile>

#include "platform/IniText.h"

namespace platform {
namespace {

// Serialises the changes of this program's threads. The lock between
// programs is taken after it, inside.
QMutex& processLock() {
    static QMutex lock;
    return lock;
}

std::atomic<quint64> changes{0};

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }

private:
    int fd_;
};

// The advisory lock that the programs sharing a settings file take around
// read, change and replace: an exclusive flock on "<file>.lock". The lock
// file is never removed, since a program that opened it just before the
// removal would lock a file the others no longer see.
class ProgramLock {
public:
    explicit ProgramLock(const QString& settingsPath)
        : file_(::open(QFile::encodeName(settingsPath + QStringLiteral(".lock")).constData(),
                       O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (file_.get() < 0)
            return;
        int result = 0;
        do {
            result = ::flock(file_.get(), LOCK_EX);
        } while (result != 0 && errno == EINTR);
        held_ = result == 0;
    }

    // Closing the descriptor releases the lock.
    bool held() const { return held_; }

private:
    FileDescriptor file_;
    bool held_ = false;
};

enum class Load { Missing, Loaded, Failed };

// Opens and reads in one go, with no separate test for the file: another
// program replaces the file by a rename, so every open finds the old file or
// the new one. Only an absent file counts as missing; any other failure
// (no permission, a folder in its place) is a failure.
Load load(const QString& path, QByteArray& bytes) {
    bytes.clear();
    const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return errno == ENOENT ? Load::Missing : Load::Failed;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got == 0)
            return Load::Loaded;
        if (got > 0) {
            bytes.append(buffer, got);
        } else if (errno != EINTR) {
            return Load::Failed;
        }
    }
}

IniText readText(const QString& path) {
    QByteArray bytes;
    if (load(path, bytes) != Load::Loaded)
        return IniText();
    return IniText(bytes);
}

// A settings file may hold a saved password: a new file gets its owner-only
// mode before any byte goes into it, and the replacement keeps the mode of
// the file it replaces.
bool save(const QString& path, const QByteArray& bytes, bool isNew) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (isNew && !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        out.cancelWriting();
        return false;
    }
    return out.write(bytes) == bytes.size() && out.commit();
}

// Applies `change` (false when it refuses) to the file. A change that the
// file already holds needs no lock and writes nothing, so an unchanged value
// can be "written" to a file its program may not replace. Every other change
// reads, changes and replaces the file under both locks, so no program's
// change is lost; of two changes of one key the last one wins.
template <typename Change>
bool changeFile(const QString& path, Change change) {
    QByteArray before;
    if (load(path, before) == Load::Failed)
        return false;
    IniText text(before);
    if (!change(text))
        return false;
    if (text.bytes() == before)
        return true;

    QMutexLocker locker(&processLock());
    const ProgramLock lock(path);
    if (!lock.held())
        return false;
    const Load loaded = load(path, before);
    if (loaded == Load::Failed)
        return false;
    text = IniText(before);
    if (!change(text))
        return false;
    const QByteArray after = text.bytes();
    if (after == before)
        return true;
    if (!save(path, after, loaded == Load::Missing))
        return false;
    // Counted once the new file stands, so a reader that saw the count
    // before reads the new file or sees the count move.
    ++changes;
    return true;
}

qint64 nanoseconds(const struct statx_timestamp& stamp) {
    return static_cast<qint64>(stamp.tv_sec) * 1000000000 + stamp.tv_nsec;
}

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

quint64 IniFile::changeCount() {
    return changes.load();
}

IniFile::Stamp IniFile::stamp() const {
    struct statx info {};
    constexpr unsigned int wanted = STATX_INO | STATX_SIZE | STATX_MTIME | STATX_CTIME;
    if (::statx(AT_FDCWD, QFile::encodeName(path_).constData(), 0, wanted, &info) != 0)
        return {};
    return {(quint64{info.stx_dev_major} << 32) | info.stx_dev_minor, info.stx_ino,
            static_cast<qint64>(info.stx_size), nanoseconds(info.stx_mtime),
            nanoseconds(info.stx_ctime)};
}

std::optional<QString> IniFile::read(const QString& section, const QString& key) const {
    return readText(path_).value(section, key);
}

bool IniFile::write(const QString& section, const QString& key, const QString& value) const {
    return changeFile(path_, [&](IniText& text) { return text.setValue(section, key, value); });
}

bool IniFile::createSection(const QString& section) const {
    return changeFile(path_, [&](IniText& text) { return text.addSection(section); });
}

bool IniFile::removeKey(const QString& section, const QString& key) const {
    return changeFile(path_, [&](IniText& text) {
        text.removeKey(section, key);
        return true;
    });
}

bool IniFile::removeSection(const QString& section) const {
    return changeFile(path_, [&](IniText& text) {
        text.removeSection(section);
        return true;
    });
}

QStringList IniFile::sections() const {
    return readText(path_).sections();
}

QStringList IniFile::keys(const QString& section) const {
    return readText(path_).keys(section);
}

}  // namespace platform
