#pragma once
// The search worker of the user search tab: when the server has answered a
// search (its rows are in the directory), the tab hands the kind and word
// here; a thread of its own searches the directory, builds a row per found
// user and hands the rows to the result list on the user-interface thread,
// which appends the users not yet listed. When the search has ended (or was
// reset or stopped) the number of rows the list added is posted to the
// notify window as UM_SEARCH_USER_RESULT (wParam = count, lParam 0).
//
// States: 0 no worker, 1 idle, 2 quitting, 3 searching.
//
// Threads: the daemon's operations are called on the user-interface thread
// (the thread of the list); the worker thread only reads the directory and
// queues calls to that thread, never blocking on it. Every request gets a
// search generation; a Reset, Stop or new request starts a new one, and rows
// of an older generation that have not been appended yet are dropped, so a
// reset search adds nothing after the Reset has returned. The count of the
// interrupted search is still posted. A search is running (state 3) until
// the list has appended its last rows, just before its count is posted, so
// a new search cannot start while rows of the last one are still on their
// way.
//
// A worker that does not end within the Stop time-out is detached; it keeps
// what it uses alive (shared ownership), notices its own quit flag, and its
// rows belong to a generation that is no longer current.
//
// Locks: Shared::lock guards the state, the request and the current worker;
// it is a leaf, never held while queueing rows, posting or waiting. The
// events are thread-safe on their own; the generation and quit flags are
// atomic.

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QtGlobal>

#include "client/contacts/SearchUserListRules.h"
#include "core/TreeData.h"
#include "platform/WindowHandle.h"

class CSearchUserListCtrl;

class CSearchUserDaemon {
public:
    enum State { NoWorker = 0, Idle = 1, Quit = 2, Searching = 3 };

    // How long Stop waits for the worker before leaving it to end alone.
    static constexpr std::chrono::milliseconds kStopWaitTimeout{1000};
    // How much longer the destructor (program exit) waits: the worker's
    // directory fetches are bounded, and a worker left running would read the
    // directory while the program's other parts are torn down.
    static constexpr std::chrono::milliseconds kExitWaitTimeout{5000};
    // Rows handed to the list in one queued call.
    static constexpr int kRowsPerBatch = 64;

    // The directory search the worker runs (kind, word -> found entries);
    // the default is CDBEmulator::SearchOrganization.
    using DirectorySearch =
        std::function<void(int kind, const QString& word, std::vector<_tagTreeData>& found)>;
    // The row of a found entry. Without one the rows are read from the
    // directory, each department once per search (searchRowFromDirectory),
    // and the rows built so far go to the list before a department is
    // fetched from the server.
    using RowBuilder = std::function<SearchUserRow(const _tagTreeData& entry)>;

    // The process-wide daemon, made on first use on the user-interface thread
    // and stopped at exit.
    static CSearchUserDaemon& Instance();

    explicit CSearchUserDaemon(DirectorySearch search = {}, RowBuilder buildRow = {});
    ~CSearchUserDaemon();
    CSearchUserDaemon(const CSearchUserDaemon&) = delete;
    CSearchUserDaemon& operator=(const CSearchUserDaemon&) = delete;

    // Refused (false, nothing changed) unless the state is 0 or 1, or when no
    // worker can be started. Otherwise the search runs for `list` and its
    // count goes to `notifyWindow`; true.
    bool RequestSearch(CSearchUserListCtrl* list, int kind, const QString& word,
                       platform::WindowHandle notifyWindow);
    bool IsSearching() const;
    // With a worker: idle again, the running search ends after its current
    // row; the request is forgotten.
    void Reset();
    // With a worker: quit, wake it, wait up to kStopWaitTimeout; a worker that
    // has not ended by then is detached (and logged). The state becomes 0.
    void Stop();

    State GetState() const;
    // The generation of the search now asked for; rows of another are dropped.
    quint64 CurrentGeneration() const;

    struct Shared;
    struct Worker;

private:
    bool StartThread();
    void StopWorker(bool exiting);
    static bool endsWithin(const Worker& worker, std::chrono::milliseconds timeout);
    static void ThreadProc(std::shared_ptr<Shared> shared, std::shared_ptr<Worker> worker);

    std::shared_ptr<Shared> shared_;
};
