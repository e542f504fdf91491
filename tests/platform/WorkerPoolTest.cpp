#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/WorkerPool.h"
#include "tests/platform/TestThreads.h"

using platform::WorkerPool;
using platform::test::pollUntil;

namespace {

// What the jobs did, in the order they did it.
class Journal {
public:
    void add(const std::string& entry) {
        std::lock_guard guard(lock_);
        entries_.push_back(entry);
    }
    std::vector<std::string> entries() const {
        std::lock_guard guard(lock_);
        return entries_;
    }
    std::size_t size() const {
        std::lock_guard guard(lock_);
        return entries_.size();
    }

private:
    mutable std::mutex lock_;
    std::vector<std::string> entries_;
};

// A job that holds its worker until the test opens it.
class Gate {
public:
    WorkerPool::Job job() {
        return [this] {
            entered_ = true;
            pollUntil([this] { return open_.load(); });
        };
    }
    bool entered() const { return entered_.load(); }
    void open() { open_ = true; }

private:
    std::atomic<bool> entered_{false};
    std::atomic<bool> open_{false};
};

TEST(WorkerPool, HasAtLeastOneWorker) {
    for (const int asked : {-3, 0, 1, 4}) {
        WorkerPool pool(asked);
        EXPECT_EQ(pool.workerCount(), std::max(asked, 1)) << asked;
    }
}

// One worker, two lanes queued behind a held job: the lanes take turns, one
// job each, however many jobs each has; within a lane the order is kept.
TEST(WorkerPool, BusyLanesTakeTurnsOneJobEach) {
    WorkerPool pool(1);
    Journal journal;
    Gate gate;
    auto held = pool.openLane();
    auto first = pool.openLane();
    auto second = pool.openLane();
    ASSERT_TRUE(held->post(gate.job()));
    ASSERT_TRUE(pollUntil([&] { return gate.entered(); }));
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(first->post([&journal, i] { journal.add("a" + std::to_string(i)); }));
    for (int i = 1; i <= 2; ++i)
        ASSERT_TRUE(second->post([&journal, i] { journal.add("b" + std::to_string(i)); }));
    gate.open();
    ASSERT_TRUE(pollUntil([&] { return journal.size() == 6; }));
    EXPECT_EQ(journal.entries(), (std::vector<std::string>{"a1", "b1", "a2", "b2", "a3", "a4"}));
}

// The jobs of one lane run side by side on as many workers as there are:
// each waits until all of them have started.
TEST(WorkerPool, JobsOfOneLaneRunOnEveryWorkerAtOnce) {
    constexpr int kWorkers = 4;
    WorkerPool pool(kWorkers);
    auto lane = pool.openLane();
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    for (int i = 0; i < kWorkers; ++i) {
        ASSERT_TRUE(lane->post([&] {
            ++started;
            if (pollUntil([&] { return started.load() == kWorkers; }))
                ++finished;
        }));
    }
    ASSERT_TRUE(pollUntil([&] { return finished.load() == kWorkers; }))
        << "the jobs did not run at the same time";
}

TEST(WorkerPool, AClosedLaneDropsItsQueuedJobsAndTakesNoMore) {
    WorkerPool pool(1);
    Journal journal;
    Gate gate;
    auto lane = pool.openLane();
    auto other = pool.openLane();
    ASSERT_TRUE(lane->post(gate.job()));
    ASSERT_TRUE(pollUntil([&] { return gate.entered(); }));
    // What a dropped job holds is released.
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    ASSERT_TRUE(lane->post([&journal, held] { journal.add("dropped"); }));
    held.reset();
    ASSERT_TRUE(other->post([&journal] { journal.add("other"); }));
    lane->close();
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(lane->post([&journal] { journal.add("late"); }));
    gate.open();  // the running job finishes all the same
    ASSERT_TRUE(pollUntil([&] { return journal.size() == 1; }));
    ASSERT_TRUE(other->post([&journal] { journal.add("after"); }));
    ASSERT_TRUE(pollUntil([&] { return journal.size() == 2; }));
    EXPECT_EQ(journal.entries(), (std::vector<std::string>{"other", "after"}));
}

// The pool's end lets the running job finish, drops the queued ones and
// leaves lanes that outlive it refusing jobs.
TEST(WorkerPool, ItsEndFinishesTheRunningJobAndDropsTheRest) {
    Journal journal;
    auto pool = std::make_unique<WorkerPool>(1);
    auto lane = pool->openLane();
    auto probe = pool->openLane();
    std::atomic<bool> entered{false};
    // The running job goes on until the pool has begun to end: a lane of
    // an ending pool refuses jobs (those it took before are dropped).
    ASSERT_TRUE(lane->post([&] {
        entered = true;
        pollUntil([&] { return !probe->post([] {}); });
        journal.add("running");
    }));
    ASSERT_TRUE(pollUntil([&] { return entered.load(); }));
    ASSERT_TRUE(lane->post([&journal] { journal.add("queued"); }));
    pool.reset();
    EXPECT_EQ(journal.entries(), std::vector<std::string>{"running"});
    EXPECT_FALSE(lane->post([&journal] { journal.add("late"); }));
}

}  // namespace
