#pragma once
// A record of values that the user-interface thread writes and worker
// threads read: every access copies under one lock, so no reader ever sees
// a half-written text. The process-wide value holders keep their fields in
// one of these.
// Thread-safe.

#include <mutex>

template <typename Values>
class LockedValues {
public:
    template <typename T>
    T get(T Values::*member) {
        std::lock_guard guard(lock_);
        return values_.*member;
    }

    template <typename T>
    void set(T Values::*member, const T& value) {
        std::lock_guard guard(lock_);
        values_.*member = value;
    }

    // Runs change(values) under the lock, for changes of several fields at once.
    template <typename Change>
    void update(Change change) {
        std::lock_guard guard(lock_);
        change(values_);
    }

private:
    std::mutex lock_;
    Values values_;
};
