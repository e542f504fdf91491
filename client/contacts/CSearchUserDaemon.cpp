#include "client/contacts/CSearchUserDaemon.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include "client/contacts/CSearchUserListCtrl.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/ClientMessages.h"
#include "platform/MessageDispatcher.h"
#include "platform/ThreadEvent.h"

namespace {

struct SearchRequest {
    QPointer<CSearchUserListCtrl> list;  // dereferenced on the list's thread only
    bool hasList = false;
    int kind = 0;
    QString word;
    platform::WindowHandle notifyWindow;
    quint64 generation = 0;
};

using Generation = std::shared_ptr<std::atomic<quint64>>;

// Deleted on its own thread once nobody queues to it any more.
std::shared_ptr<QObject> makeSink() {
    return std::shared_ptr<QObject>(new QObject, [](QObject* sink) { sink->deleteLater(); });
}

}  // namespace

struct CSearchUserDaemon::Worker {
    std::atomic<bool> quit{false};
    std::atomic<bool> finished{false};  // set with `ended`, read without waiting
    platform::ThreadEvent wake{platform::ThreadEvent::Reset::Automatic};
    platform::ThreadEvent idle{platform::ThreadEvent::Reset::Manual};
    platform::ThreadEvent ended{platform::ThreadEvent::Reset::Manual};
    std::thread thread;  // joined or detached by Stop, under Shared::lock
};

struct CSearchUserDaemon::Shared {
    DirectorySearch search;
    RowBuilder buildRow;  // empty: rows from the directory
    // Lives on the daemon's thread; the queued row calls run there.
    std::shared_ptr<QObject> sink = makeSink();
    Generation generation = std::make_shared<std::atomic<quint64>>(0);

    mutable std::mutex lock;  // guards the fields below
    State state = NoWorker;
    SearchRequest request;
    std::shared_ptr<Worker> worker;
};

namespace {

bool stillSearching(CSearchUserDaemon::Shared& shared, const CSearchUserDaemon::Worker& worker,
                    quint64 generation) {
    if (worker.quit)
        return false;
    std::lock_guard<std::mutex> locked(shared.lock);
    return shared.state == CSearchUserDaemon::Searching && shared.request.generation == generation;
}

void queueRows(CSearchUserDaemon::Shared& shared, const SearchRequest& request,
               std::vector<SearchUserRow> rows, const std::shared_ptr<int>& count) {
    if (rows.empty())
        return;
    QMetaObject::invokeMethod(
        shared.sink.get(),
        [list = request.list, generation = request.generation, current = shared.generation,
         rows = std::move(rows), count]() {
            if (current->load() != generation || !list)
                return;
            *count += list->AppendSearchRows(rows);
        },
        Qt::QueuedConnection);
}

// Runs after the search's rows on the list's thread: only then has the
// search ended (the list holds its rows), so only then does it become idle.
void queueResult(const std::shared_ptr<CSearchUserDaemon::Shared>& shared,
                 const SearchRequest& request, const std::shared_ptr<int>& count) {
    QMetaObject::invokeMethod(
        shared->sink.get(),
        [weakShared = std::weak_ptr<CSearchUserDaemon::Shared>(shared),
         generation = request.generation, window = request.notifyWindow, count]() {
            if (const auto shared = weakShared.lock()) {
                std::lock_guard<std::mutex> locked(shared->lock);
                if (shared->state == CSearchUserDaemon::Searching &&
                    shared->request.generation == generation)
                    shared->state = CSearchUserDaemon::Idle;
            }
            platform::postMessage(window, UM_SEARCH_USER_RESULT, std::uintptr_t(*count), 0);
        },
        Qt::QueuedConnection);
}

void runSearch(const std::shared_ptr<CSearchUserDaemon::Shared>& sharedPointer,
               const CSearchUserDaemon::Worker& worker, const SearchRequest& request) {
    CSearchUserDaemon::Shared& shared = *sharedPointer;
    std::vector<_tagTreeData> found;
    shared.search(request.kind, request.word, found);
    const auto count = std::make_shared<int>(0);
    SearchDepartmentNames departments;
    std::vector<SearchUserRow> batch;
    for (const _tagTreeData& entry : found) {
        if (!stillSearching(shared, worker, request.generation))
            break;
        if (shared.buildRow) {
            batch.push_back(shared.buildRow(entry));
        } else {
            // The rows so far are not held back while the server is asked.
            if (!batch.empty() && searchRowFetchesDepartment(entry, departments))
                queueRows(shared, request, std::exchange(batch, {}), count);
            batch.push_back(searchRowFromDirectory(entry, departments));
        }
        if (int(batch.size()) >= CSearchUserDaemon::kRowsPerBatch)
            queueRows(shared, request, std::exchange(batch, {}), count);
    }
    queueRows(shared, request, std::move(batch), count);
    queueResult(sharedPointer, request, count);
}

}  // namespace

CSearchUserDaemon& CSearchUserDaemon::Instance() {
    // Made first, the directory and the log are torn down after the daemon,
    // whose destructor waits for a worker that reads the one and writes the
    // other.
    CDBEmulator::Instance();
    CLogFile::Instance();
    static CSearchUserDaemon daemon;
    return daemon;
}

CSearchUserDaemon::CSearchUserDaemon(DirectorySearch search, RowBuilder buildRow)
    : shared_(std::make_shared<Shared>()) {
    shared_->search = search ? std::move(search)
                             : [](int kind, const QString& word, std::vector<_tagTreeData>& found) {
                                   CDBEmulator::Instance().SearchOrganization(kind, word, found);
                               };
    shared_->buildRow = std::move(buildRow);
}

CSearchUserDaemon::~CSearchUserDaemon() {
    Reset();
    StopWorker(true);
}

bool CSearchUserDaemon::RequestSearch(CSearchUserListCtrl* list, int kind, const QString& word,
                                      platform::WindowHandle notifyWindow) {
    std::shared_ptr<Worker> worker;
    {
        std::lock_guard<std::mutex> locked(shared_->lock);
        if (shared_->state != NoWorker && shared_->state != Idle)
            return false;
    }
    if (!StartThread())
        return false;
    {
        std::lock_guard<std::mutex> locked(shared_->lock);
        if (shared_->state != Idle || !shared_->worker)
            return false;
        SearchRequest& request = shared_->request;
        request.list = list;
        request.hasList = list != nullptr;
        request.kind = kind;
        request.word = word;
        request.notifyWindow = notifyWindow;
        request.generation = ++*shared_->generation;
        shared_->state = Searching;
        worker = shared_->worker;
    }
    worker->wake.set();
    return true;
}

bool CSearchUserDaemon::IsSearching() const {
    return GetState() == Searching;
}

CSearchUserDaemon::State CSearchUserDaemon::GetState() const {
    std::lock_guard<std::mutex> locked(shared_->lock);
    return shared_->state;
}

quint64 CSearchUserDaemon::CurrentGeneration() const {
    return shared_->generation->load();
}

void CSearchUserDaemon::Reset() {
    std::lock_guard<std::mutex> locked(shared_->lock);
    if (shared_->worker)
        shared_->state = Idle;
    ++*shared_->generation;
    shared_->request = SearchRequest{};
}

bool CSearchUserDaemon::StartThread() {
    bool hasWorker = false;
    {
        std::lock_guard<std::mutex> locked(shared_->lock);
        hasWorker = shared_->worker != nullptr;
    }
    if (hasWorker) {
        Reset();
        return true;
    }
    auto worker = std::make_shared<Worker>();
    try {
        worker->thread = std::thread(&CSearchUserDaemon::ThreadProc, shared_, worker);
    } catch (const std::system_error& error) {
        CLogFile::Instance().Write("[ ERROR ] The search worker could not start: %s", error.what());
        return false;
    }
    std::lock_guard<std::mutex> locked(shared_->lock);
    shared_->worker = std::move(worker);
    shared_->state = Idle;
    return true;
}

// At program exit the calling thread's event wait is already torn down, so
// the end is watched by polling.
bool CSearchUserDaemon::endsWithin(const Worker& worker, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!worker.finished) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void CSearchUserDaemon::Stop() {
    StopWorker(false);
}

void CSearchUserDaemon::StopWorker(bool exiting) {
    std::shared_ptr<Worker> worker;
    {
        std::lock_guard<std::mutex> locked(shared_->lock);
        worker = std::exchange(shared_->worker, nullptr);
        if (!worker)
            return;
        shared_->state = Quit;
        ++*shared_->generation;
    }
    worker->quit = true;
    worker->wake.set();
    if (exiting ? endsWithin(*worker, kStopWaitTimeout + kExitWaitTimeout)
                : worker->ended.wait(kStopWaitTimeout)) {
        worker->thread.join();
    } else {
        CLogFile::Instance().Write(
            "[ WARN ] The search worker did not end within %lld ms; it is left to end alone.",
            static_cast<long long>(kStopWaitTimeout.count()));
        worker->thread.detach();
    }
    std::lock_guard<std::mutex> locked(shared_->lock);
    shared_->state = NoWorker;
    shared_->request = SearchRequest{};
}

void CSearchUserDaemon::ThreadProc(std::shared_ptr<Shared> shared, std::shared_ptr<Worker> worker) {
    worker->idle.set();
    worker->wake.wait();
    while (!worker->quit) {
        worker->idle.reset();
        SearchRequest request;
        bool searching = false;
        {
            std::lock_guard<std::mutex> locked(shared->lock);
            if (shared->worker == worker && shared->state == Searching) {
                request = shared->request;
                searching = true;
            }
        }
        if (searching && request.hasList && request.notifyWindow) {
            // Idle again once the list has taken the rows (queueResult).
            runSearch(shared, *worker, request);
        } else if (searching) {
            std::lock_guard<std::mutex> locked(shared->lock);
            if (shared->worker == worker && shared->state == Searching &&
                shared->request.generation == request.generation)
                shared->state = Idle;
        }
        worker->idle.set();
        if (worker->quit)
            break;
        worker->wake.wait();
    }
    worker->idle.set();
    worker->finished = true;
    worker->ended.set();
}
