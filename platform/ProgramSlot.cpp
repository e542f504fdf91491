#include "platform/ProgramSlot.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>

#include "platform/Folders.h"
#include "platform/LocalSocketSecurity.h"
#include "platform/WindowHandle.h"

namespace platform {
namespace {

constexpr std::uint32_t kSerials = WindowHandle::kMaxSerial;
// "%08u %08u\n": the first serial and the count reserved.
constexpr qsizetype kRecordBytes = 18;

QString slotsFolder(const QString& runtimeFolder) {
    QString folder = runtimeFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + QStringLiteral("slots/");
}

QByteArray slotPath(const QString& folder, std::uint32_t slot) {
    return QFile::encodeName(folder + QString::number(slot) + QStringLiteral(".lock"));
}

// The serial `count` places after `serial`, on the ring 1..kSerials.
std::uint32_t advance(std::uint32_t serial, std::uint32_t count) {
    return static_cast<std::uint32_t>((std::uint64_t{serial} - 1 + count) % kSerials) + 1;
}

struct flock wholeFile(short type) {
    struct flock range{};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    return range;
}

bool lockOpenFileDescription(int fd) {
    struct flock range = wholeFile(F_WRLCK);
    int locked;
    do {
        locked = ::fcntl(fd, F_OFD_SETLK, &range);
    } while (locked != 0 && errno == EINTR);
    return locked == 0;
}

// The descriptor holding slot `slot` in `folder`, or -1 when another live
// program holds it or the file cannot be opened. Every start takes the flock;
// the second lock is the one others can ask about.
int lockSlot(const QString& folder, std::uint32_t slot) {
    const QByteArray path = slotPath(folder, slot);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0 || !lockOpenFileDescription(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<ProgramSlot::Start> parseRecord(const QByteArray& bytes) {
    const QList<QByteArray> fields = bytes.trimmed().split(' ');
    if (fields.size() != 2)
        return std::nullopt;
    bool firstOk = false;
    bool reservedOk = false;
    const uint first = fields[0].toUInt(&firstOk);
    const uint reserved = fields[1].toUInt(&reservedOk);
    if (!firstOk || !reservedOk || first < 1 || first > kSerials || reserved > kSerials)
        return std::nullopt;
    return ProgramSlot::Start{first, reserved};
}

std::optional<ProgramSlot::Start> readRecord(int fd) {
    char buffer[kRecordBytes + 1];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    if (n <= 0)
        return std::nullopt;
    return parseRecord(QByteArray(buffer, n));
}

bool isLockedByAnother(int fd) {
    struct flock range = wholeFile(F_WRLCK);
    return ::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

}  // namespace

bool ProgramSlot::Start::covers(std::uint32_t serial) const {
    if (serial < 1 || serial > kSerials)
        return false;
    const std::uint32_t offset = (serial + kSerials - first) % kSerials;
    return offset < reserved;
}

ProgramSlot::ProgramSlot(const QString& runtimeFolder) {
    start_.reserved = kSerials;  // without a slot nobody else can tell our handles apart
    if (runtimeFolder.isEmpty())
        return;
    const QString folder = slotsFolder(runtimeFolder);
    if (!ensurePrivateFolder(folder))
        return;
    for (std::uint32_t slot = 1; slot <= WindowHandle::kMaxSlot; ++slot) {
        fd_ = lockSlot(folder, slot);
        if (fd_ < 0)
            continue;
        number_ = slot;
        runtimeFolder_ = runtimeFolder;
        const std::optional<Start> previous = readRecord(fd_);
        start_.first = previous ? advance(previous->first, previous->reserved) : 1;
        start_.reserved = kSerialBlock;
        record();
        return;
    }
}

ProgramSlot::~ProgramSlot() {
    if (fd_ >= 0)
        ::close(fd_);
}

ProgramSlot& ProgramSlot::thisProcess() {
    // Never destroyed: handles of this process stay valid until its end.
    static ProgramSlot* const slot = [] {
        auto* taken = new ProgramSlot(Folders::runtimeFolder());
        if (taken->number() == 0)
            qWarning("ProgramSlot: no free program slot; other programs cannot reach this one");
        return taken;
    }();
    return *slot;
}

ProgramSlot::Start ProgramSlot::start() const {
    std::lock_guard guard(lock_);
    return start_;
}

std::uint32_t ProgramSlot::takeSerial() {
    std::lock_guard guard(lock_);
    if (issued_ == kSerials)
        return 0;
    if (issued_ == start_.reserved) {
        start_.reserved = std::min(kSerials, start_.reserved + kSerialBlock);
        record();
    }
    return advance(start_.first, issued_++);
}

// Written whole at the front of the file, always of the same length, so a
// reader sees one record or the other.
void ProgramSlot::record() const {
    if (fd_ < 0)
        return;
    const QByteArray text = QByteArray::number(start_.first).rightJustified(8, '0') + ' ' +
                            QByteArray::number(start_.reserved).rightJustified(8, '0') + '\n';
    if (::pwrite(fd_, text.constData(), static_cast<std::size_t>(text.size()), 0) != text.size())
        qWarning("ProgramSlot: could not record the serials of slot %u", number_);
}

std::optional<ProgramSlot::Start> ProgramSlot::runningStart(const QString& runtimeFolder,
                                                            std::uint32_t slot) {
    if (runtimeFolder.isEmpty() || slot < 1 || slot > WindowHandle::kMaxSlot)
        return std::nullopt;
    const QByteArray path = slotPath(slotsFolder(runtimeFolder), slot);
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<Start> start;
    if (isLockedByAnother(fd)) {
        // A holder that has not written its record yet, or one that keeps
        // none, may have handed out any serial.
        start = readRecord(fd).value_or(Start{1, kSerials});
    }
    ::close(fd);
    return start;
}

}  // namespace platform
