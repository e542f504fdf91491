#pragma once
// The one pool of workers that every transfer of the process shares for
// reading its files, enciphering, deciphering and writing: one worker per
// core (QThread::idealThreadCount), or the count set before its first use
// (a test or a bench runs with one). The busy transfers take the workers in
// turn (platform::WorkerPool's lanes), so many transfers share them fairly.
// Thread-safe.

#include "platform/WorkerPool.h"

class TransferWorkers {
public:
    // Made on first use; lives until the program ends.
    static platform::WorkerPool& Shared();
    // Only before the first Shared(); false (and no change) after it.
    static bool SetWorkerCount(int workers);
    // What Shared() has or will have.
    static int WorkerCount();
};
