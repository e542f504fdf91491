#pragma once
// Who may talk to this program over a local socket, and where its sockets
// live: only processes of the same user, through sockets in a folder only
// that user can enter (mode 0700).
// Thread-safe.

#include <optional>
#include <sys/types.h>

#include <QString>

namespace platform {

struct PeerCredentials {
    pid_t pid = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};

// The credentials the kernel recorded for the other end of a connected
// local socket; nullopt when it cannot tell.
std::optional<PeerCredentials> peerCredentials(qintptr socketDescriptor);

// A peer is accepted only when the kernel vouches that it runs as `self`.
bool isSameUserPeer(const std::optional<PeerCredentials>& peer, uid_t self);
bool isSameUserPeer(qintptr socketDescriptor);

// Creates the folder (mode 0700) or tightens an existing one of ours to 0700.
// false when it cannot be made private: not a folder, a symbolic link, or
// another user's.
bool ensurePrivateFolder(const QString& folder);

}  // namespace platform
