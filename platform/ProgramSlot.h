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
// The serials of a start's handles (their low bits) begin where the slot's
// previous holder stopped, so a handle that a sibling still holds from an
// earlier start never names a window of a later one. The holder keeps in
// its lock file the first serial of its start and how many serials it has
// reserved from there ("%08u %08u\n"), reserving kSerialBlock more at a time
// before it hands them out, so even a holder that crashed leaves the next
// start a range it never used. Serials run 1..WindowHandle::kMaxSerial and
// wrap to 1; a start hands out each at most once.
//
// Others may ask, without waiting on the holder, whether a slot is held and
// which serials its start may have handed out: besides the flock, the holder
// keeps an open-file-description lock on the same file, which the kernel
// reports to whoever asks (F_OFD_GETLK) without giving it to them.
//
// Thread-safe.

#include <cstdint>
#include <mutex>
#include <optional>

#include <QString>

namespace platform {

class ProgramSlot {
public:
    // How many serials a start reserves at a time.
    static constexpr std::uint32_t kSerialBlock = 4096;

    // The serials a start may hand out: `reserved` of them from `first` on.
    struct Start {
        std::uint32_t first = 1;
        std::uint32_t reserved = 0;
        bool covers(std::uint32_t serial) const;
    };

    // This process's slot, taken on first use in Folders::runtimeFolder()
    // and kept until the process ends. Logs once when there is none.
    static ProgramSlot& thisProcess();
    static std::uint32_t current() { return thisProcess().number(); }

    // What the program holding `slot` in `runtimeFolder` may have handed
    // out; nullopt when no program holds it. Never waits on the holder.
    static std::optional<Start> runningStart(const QString& runtimeFolder, std::uint32_t slot);

    // Takes the lowest free slot in `runtimeFolder` (a folder only this user
    // can enter); number() is 0 when none could be taken.
    explicit ProgramSlot(const QString& runtimeFolder);
    ~ProgramSlot();
    ProgramSlot(const ProgramSlot&) = delete;
    ProgramSlot& operator=(const ProgramSlot&) = delete;

    std::uint32_t number() const { return number_; }
    QString runtimeFolder() const { return runtimeFolder_; }
    Start start() const;
    // The next serial of this start; 0 once it has handed out every one.
    std::uint32_t takeSerial();

private:
    void record() const;

    std::uint32_t number_ = 0;
    QString runtimeFolder_;
    int fd_ = -1;
    mutable std::mutex lock_;  // guards start_ and issued_; a leaf
    Start start_;
    std::uint32_t issued_ = 0;
};

}  // namespace platform
