#pragma once
// The program's slot among the user's running programs of the suite: a
// number 1..127 that goes into the high bits of every window handle the
// program issues and names its bus endpoint ("bus-<slot>"), so handles stay
// unique across programs while fitting in 32 bits (WindowHandle.h).
//
// A slot is held by an exclusive advisory lock (flock) on
// "<runtime folder>/slots/<n>.lock", a file kept open, close-on-exec, for
// the holder's whole life. The kernel drops the lock when the holder ends,
// however it ends, so a slot is free again as soon as its program is gone;
// a lock file left behind holds nothing. Slot 0 means none: there is no
// runtime folder, or all 127 slots are taken. A program without a slot
// still registers its windows and handles messages among its own threads,
// but no other program can reach them (its bus does not listen).
//
// Thread-safe.

#include <cstdint>

#include <QString>

namespace platform {

class ProgramSlot {
public:
    // This process's slot, taken on first use in Folders::runtimeFolder()
    // and kept until the process ends. Logs once when there is none.
    static std::uint32_t current();

    // Takes the lowest free slot in `runtimeFolder` (a folder only this user
    // can enter); number() is 0 when none could be taken.
    explicit ProgramSlot(const QString& runtimeFolder);
    ~ProgramSlot();
    ProgramSlot(const ProgramSlot&) = delete;
    ProgramSlot& operator=(const ProgramSlot&) = delete;

    std::uint32_t number() const { return number_; }

private:
    std::uint32_t number_ = 0;
    int fd_ = -1;
};

}  // namespace platform
