#pragma once
// A fixed set of worker threads for work that an owner thread hands off and
// must never wait for (enciphering, deciphering, file reads and writes of
// the transfers). Jobs come in lanes, one lane per stream of work: a lane's
// jobs start in the order they were posted, and the workers take the busy
// lanes in turn, one job of each, so every lane gets its share however many
// jobs another has queued. Jobs of one lane may run at the same time on
// different workers; a lane that needs order between two jobs posts the
// second when the first is done.
//
// Jobs report by posting (a thread message, a queued call); a worker never
// sends to a target and never waits for an owner thread, so no owner thread
// that posts jobs can deadlock with the pool.
//
// Lifecycle: the workers start with the pool. close() on a lane drops its
// queued jobs; a job already running finishes (it keeps what it uses alive
// itself). The pool's destructor lets the running jobs finish, drops the
// queued ones and joins the workers; lanes that outlive it take no more jobs.
//
// Thread-safe. One lock (a leaf) guards the queues of the pool and its lanes.

#include <functional>
#include <memory>

namespace platform {

class WorkerPool {
public:
    using Job = std::function<void()>;

    // At least one worker, whatever `workers` says.
    explicit WorkerPool(int workers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int workerCount() const;

    class Lane {
    public:
        ~Lane();
        Lane(const Lane&) = delete;
        Lane& operator=(const Lane&) = delete;

        // false once the lane or its pool is closed.
        bool post(Job job);
        // Drops the queued jobs and refuses new ones.
        void close();

        struct State;

    private:
        friend class WorkerPool;
        explicit Lane(std::shared_ptr<State> state);
        std::shared_ptr<State> state_;
    };

    std::unique_ptr<Lane> openLane();

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace platform
