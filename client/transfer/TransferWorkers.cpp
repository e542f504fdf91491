#include "client/transfer/TransferWorkers.h"

#include <algorithm>
#include <mutex>

#include <QThread>

namespace {

std::mutex g_lock;
int g_workers = 0;  // 0: one per core
bool g_made = false;

int Chosen() {
    return g_workers > 0 ? g_workers : std::max(QThread::idealThreadCount(), 1);
}

}  // namespace

platform::WorkerPool& TransferWorkers::Cipher() {
    static platform::WorkerPool pool([] {
        std::lock_guard guard(g_lock);
        g_made = true;
        return Chosen();
    }());
    return pool;
}

platform::WorkerPool& TransferWorkers::Files() {
    static platform::WorkerPool pool(kFileWorkers);
    return pool;
}

bool TransferWorkers::SetWorkerCount(int workers) {
    std::lock_guard guard(g_lock);
    if (g_made || workers < 1)
        return false;
    g_workers = workers;
    return true;
}

int TransferWorkers::WorkerCount() {
    std::lock_guard guard(g_lock);
    return Chosen();
}
