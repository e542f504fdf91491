#include "platform/ProgramSlot.h"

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

// The descriptor holding slot `slot` in `folder`, or -1 when another live
// program holds it or the file cannot be opened.
int lockSlot(const QString& folder, std::uint32_t slot) {
    const QByteArray path = QFile::encodeName(folder + QString::number(slot) + QStringLiteral(".lock"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

ProgramSlot::ProgramSlot(const QString& runtimeFolder) {
    if (runtimeFolder.isEmpty())
        return;
    QString folder = runtimeFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    folder += QStringLiteral("slots/");
    if (!ensurePrivateFolder(folder))
        return;
    for (std::uint32_t slot = 1; slot <= WindowHandle::kMaxSlot; ++slot) {
        fd_ = lockSlot(folder, slot);
        if (fd_ >= 0) {
            number_ = slot;
            return;
        }
    }
}

ProgramSlot::~ProgramSlot() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::uint32_t ProgramSlot::current() {
    // Never destroyed: handles of this process stay valid until its end.
    static const ProgramSlot* const slot = [] {
        auto* taken = new ProgramSlot(Folders::runtimeFolder());
        if (taken->number() == 0)
            qWarning("ProgramSlot: no free program slot; other programs cannot reach this one");
        return taken;
    }();
    return slot->number();
}

}  // namespace platform
