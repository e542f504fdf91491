#pragma once
// Hands passwords from one program of the suite to another without putting
// them on the command line, where every user of the machine can read them
// (/proc/<pid>/cmdline, ps).
//
// The starter (ProcessLauncher) writes the secrets of a LaunchRequest into a
// pipe before the child exists; the child inherits the read end as file
// descriptor kChildFd, named in the environment variable kEnvironmentVariable.
// In the arguments the caller writes placeholder(i) wherever secret i belongs,
// alone or inside an argument ("/arg:" + placeholder(1)). The child calls
// resolveArguments() once at start to get its real arguments.
//
// A placeholder is U+001F (unit separator), the token
// "{5E0C7B1A-3D92-4F6B-8A17-C24D9E61B0F3}", ":", the decimal index, and U+001E
// (record separator). Control characters cannot be typed on a command line
// and the token is unique, so a placeholder is never mistaken for real input.
//
// Thread-safe.

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

class SecretHandOver {
public:
    static constexpr const char* kEnvironmentVariable = "TESSALY_SECRETS_FD";
    // The descriptor where the child finds the read end of the pipe.
    static constexpr int kChildFd = 3;
    // The most bytes that travel through the pipe; what lies beyond is never read.
    static constexpr qsizetype kMaxBytes = 64 * 1024;

    // The text that stands for secret `index` in a LaunchRequest's arguments.
    static QString placeholder(int index);

    // In the child: takes the secrets handed over by the starter (once per
    // process: the descriptor is read, closed and the variable removed) and
    // returns argv with every placeholder replaced by its secret. A
    // placeholder without a received secret, and every placeholder in a later
    // call, becomes empty text.
    [[nodiscard]] static QStringList resolveArguments(const QStringList& argv);

    // The replacement itself, for any list of secrets.
    [[nodiscard]] static QStringList replacePlaceholders(const QStringList& argv,
                                                         const QStringList& secrets);

    // The bytes that travel through the pipe: for each secret its UTF-8 length
    // as 4 bytes big-endian, then the UTF-8 bytes. nullopt when they would
    // exceed kMaxBytes.
    [[nodiscard]] static std::optional<QByteArray> encode(const QStringList& secrets);
    // Reads encode()'s bytes; a secret cut short by the end is dropped.
    [[nodiscard]] static QStringList decode(const QByteArray& bytes);
};

}  // namespace platform
