#pragma once
// A named single-instance guard, in place of a named mutex ("Tessaly001").
// isDuplicated(name) answers whether another live process already holds the
// name. Either way the guard keeps the name for its whole life, as an open
// mutex handle keeps the mutex: a duplicate that goes on running (after it
// asked the old program to end) takes the name over as soon as the holder is
// gone, so a third program started later is told it is duplicated. A guard
// left behind by a program that crashed is not a running program: its lock
// file and socket are taken over.
//
// Holding the name means a lock file "<name>.lock" in the folder and a local
// server "<name>" beside it that a later program first tries as a client.
// The lock file is a QLockFile: created exclusively, it holds the holder's
// process id, program name and host, and it stays on disk when its holder
// crashes. A later guard takes it over as stale only when no process has
// that id any more or the id now runs another program; its age never makes
// it stale, however long the holder runs.
//
// Threads: one thread (normally the UI thread, at start-up).

#include <memory>

#include <QString>

#include "platform/Folders.h"

class QLocalServer;
class QLockFile;
class QTimer;

namespace platform {

class SingleInstance {
public:
    explicit SingleInstance(QString folder = Folders::runtimeFolder());
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // true when another live process (or another guard of this process)
    // holds the name, and also when the guard cannot be created at all (a
    // name that is not a plain file name, an empty folder or one that cannot
    // be made private): the running program is then assumed to be there.
    [[nodiscard]] bool isDuplicated(const QString& name);
    // true once this guard holds the name (at once, or after a take-over).
    bool holdsName() const;

    // How often a duplicate tries to take the name over.
    static constexpr int kTakeOverIntervalMs = 200;

private:
    bool takeOver();

    QString folder_;
    QString serverPath_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
    std::unique_ptr<QTimer> retry_;
};

}  // namespace platform
