#include "platform/LocalSocketSecurity.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace platform {

std::optional<PeerCredentials> peerCredentials(qintptr socketDescriptor) {
    if (socketDescriptor < 0)
        return std::nullopt;
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials,
                     &size) != 0 ||
        size != sizeof credentials) {
        return std::nullopt;
    }
    return PeerCredentials{credentials.pid, credentials.uid, credentials.gid};
}

bool isSameUserPeer(const std::optional<PeerCredentials>& peer, uid_t self) {
    return peer && peer->uid == self;
}

bool isSameUserPeer(qintptr socketDescriptor) {
    return isSameUserPeer(peerCredentials(socketDescriptor), ::geteuid());
}

bool ensurePrivateFolder(const QString& folder) {
    constexpr mode_t kPrivate = 0700;
    // A trailing "/" would make the kernel follow a symbolic link.
    QString bare = folder;
    while (bare.size() > 1 && bare.endsWith(u'/'))
        bare.chop(1);
    const QByteArray path = QFile::encodeName(bare);
    if (::mkdir(path.constData(), kPrivate) != 0 && errno != EEXIST)
        return false;
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
    if (ok && (info.st_mode & 07777) != kPrivate)
        ok = ::fchmod(fd, kPrivate) == 0;
    ::close(fd);
    return ok;
}

}  // namespace platform
