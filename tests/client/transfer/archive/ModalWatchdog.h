#pragma once
// Ends the test program when a modal run hangs, instead of hanging the whole
// test run: a modal dialog that never returns cannot fail a test otherwise.

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "tests/platform/TestThreads.h"

namespace archivetest {

class ModalWatchdog {
public:
    ModalWatchdog()
        : thread_([this] {
              std::unique_lock lock(mutex_);
              if (!released_.wait_for(lock, std::chrono::milliseconds(platform::test::kBoundMs),
                                      [this] { return done_; })) {
                  ADD_FAILURE() << "the dialog did not return; the test program ends here";
                  std::abort();
              }
          }) {}
    ~ModalWatchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        released_.notify_one();
        thread_.join();
    }
    ModalWatchdog(const ModalWatchdog&) = delete;
    ModalWatchdog& operator=(const ModalWatchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace archivetest
