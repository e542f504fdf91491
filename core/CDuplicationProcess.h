#pragma once
// The client's single-instance guard: holds a name (the client's is
// "Tessaly001") for the life of the object, so a second program started
// meanwhile learns that one already runs.
//
// Threads: one thread, the user-interface thread at start-up.

#include <memory>

#include <QString>

namespace platform {
class SingleInstance;
}

class CDuplicationProcess {
public:
    // The guard lives in the user's runtime folder unless a folder is given.
    CDuplicationProcess();
    explicit CDuplicationProcess(QString folder);
    ~CDuplicationProcess();
    CDuplicationProcess(const CDuplicationProcess&) = delete;
    CDuplicationProcess& operator=(const CDuplicationProcess&) = delete;

    // Takes the name: true when another live program already holds it or
    // the guard cannot be made; false when this one now holds it. In both
    // cases the guard keeps trying to hold the name until it is destroyed.
    // Call once.
    [[nodiscard]] bool IsDuplicated(const QString& name);

private:
    QString folder_;
    std::unique_ptr<platform::SingleInstance> guard_;
};
