#pragma once
// The workers that every transfer of the process shares: the cipher's, one
// per core (QThread::idealThreadCount) or the count set before their first
// use (a test or a bench runs with one), and a few that read the files
// being sent and write those being received, so that the disk and the
// cipher never wait on each other. The busy transfers take the workers in
// turn (platform::WorkerPool's lanes), so many transfers share them fairly.
// Thread-safe.

#include "platform/WorkerPool.h"

class TransferWorkers {
public:
    static constexpr int kFileWorkers = 2;

    // Made on first use; they live until the program ends.
    static platform::WorkerPool& Cipher();
    static platform::WorkerPool& Files();
    // The cipher's workers, only before the first Cipher(); false (and no
    // change) after it.
    static bool SetWorkerCount(int workers);
    // What Cipher() has or will have.
    static int WorkerCount();
};
