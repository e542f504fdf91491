#include "platform/WorkerPool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

namespace platform {

struct WorkerPool::Lane::State {
    std::shared_ptr<WorkerPool::Core> core;
    std::deque<Job> jobs;  // under the core's lock
    bool closed = false;   // under the core's lock
    bool inTurn = false;   // in the core's turn list (under its lock)
};

struct WorkerPool::Core {
    std::mutex lock;
    std::condition_variable work;
    // The lanes with queued jobs, in the order their turn comes.
    std::deque<std::shared_ptr<Lane::State>> turns;
    bool stopping = false;
    std::vector<std::thread> workers;

    void run() {
        std::unique_lock guard(lock);
        for (;;) {
            work.wait(guard, [this] { return stopping || !turns.empty(); });
            if (stopping)
                return;
            std::shared_ptr<Lane::State> lane = std::move(turns.front());
            turns.pop_front();
            Job job = std::move(lane->jobs.front());
            lane->jobs.pop_front();
            // The lane's next job waits for the other lanes' turns.
            if (lane->jobs.empty())
                lane->inTurn = false;
            else
                turns.push_back(lane);
            guard.unlock();
            job();
            // Whatever the job held goes before the lock is taken again.
            job = nullptr;
            lane.reset();
            guard.lock();
        }
    }
};

WorkerPool::WorkerPool(int workers) : core_(std::make_shared<Core>()) {
    const int count = std::max(workers, 1);
    core_->workers.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        core_->workers.emplace_back([core = core_.get()] { core->run(); });
        pthread_setname_np(core_->workers.back().native_handle(), "worker pool");
    }
}

WorkerPool::~WorkerPool() {
    // The queued jobs release what they hold outside the lock: a job may
    // hold the last reference to something that closes a lane.
    std::deque<std::shared_ptr<Lane::State>> lanes;
    std::vector<Job> dropped;
    {
        std::lock_guard guard(core_->lock);
        core_->stopping = true;
        lanes.swap(core_->turns);
        for (const auto& lane : lanes) {
            std::move(lane->jobs.begin(), lane->jobs.end(), std::back_inserter(dropped));
            lane->jobs.clear();
            lane->inTurn = false;
        }
    }
    core_->work.notify_all();
    for (std::thread& worker : core_->workers)
        worker.join();
}

int WorkerPool::workerCount() const {
    return static_cast<int>(core_->workers.size());
}

std::unique_ptr<WorkerPool::Lane> WorkerPool::openLane() {
    auto state = std::make_shared<Lane::State>();
    state->core = core_;
    return std::unique_ptr<Lane>(new Lane(std::move(state)));
}

WorkerPool::Lane::Lane(std::shared_ptr<State> state) : state_(std::move(state)) {}

WorkerPool::Lane::~Lane() {
    close();
}

bool WorkerPool::Lane::post(Job job) {
    Core& core = *state_->core;
    {
        std::lock_guard guard(core.lock);
        if (state_->closed || core.stopping)
            return false;
        state_->jobs.push_back(std::move(job));
        if (!state_->inTurn) {
            state_->inTurn = true;
            core.turns.push_back(state_);
        }
    }
    core.work.notify_one();
    return true;
}

void WorkerPool::Lane::close() {
    // What the dropped jobs release may end this lane's owner, and the lane
    // with it: from here on only the state is used.
    const std::shared_ptr<State> state = state_;
    Core& core = *state->core;
    std::deque<Job> dropped;
    {
        std::lock_guard guard(core.lock);
        state->closed = true;
        dropped.swap(state->jobs);
        if (state->inTurn) {
            std::erase(core.turns, state);
            state->inTurn = false;
        }
    }
    // The dropped jobs release what they hold outside the lock.
}

}  // namespace platform
