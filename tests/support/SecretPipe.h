#pragma once
// Starting a program of the suite from a test as its siblings start it: the
// secrets travel through a pipe on the descriptor where the program looks
// for them (platform/SecretHandOver.h), never on its command line.

#include <fcntl.h>
#include <optional>
#include <unistd.h>

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include "platform/SecretHandOver.h"

namespace testsupport {

// Writes the secrets into a new pipe whose read end `process` finds on
// SecretHandOver::kChildFd when it starts. Returns that end, which the caller
// closes once the process has started, or -1 when the pipe cannot be made.
// The caller names the descriptor in the process's environment
// (SecretHandOver::kEnvironmentVariable).
inline int handSecretsOver(QProcess& process, const QStringList& secrets) {
    using platform::SecretHandOver;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    const std::optional<QByteArray> bytes = SecretHandOver::encode(secrets);
    const bool written =
        bytes && ::write(pipeFds[1], bytes->constData(), bytes->size()) == bytes->size();
    ::close(pipeFds[1]);
    if (!written) {
        ::close(pipeFds[0]);
        return -1;
    }
    const int readFd = pipeFds[0];
    process.setChildProcessModifier([readFd] {
        if (readFd == SecretHandOver::kChildFd)
            ::fcntl(readFd, F_SETFD, 0);
        else
            ::dup2(readFd, SecretHandOver::kChildFd);
    });
    return readFd;
}

}  // namespace testsupport
