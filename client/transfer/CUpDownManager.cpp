#include "client/transfer/CUpDownManager.h"

#include <exception>
#include <list>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <QDeadlineTimer>

#include "client/transfer/CGroupMessageManager.h"
#include "client/transfer/CMDAsyncSocket.h"
#include "client/transfer/CReceiveReservedThread.h"
#include "client/transfer/CServiceASyncSocket.h"
#include "client/transfer/CSocketWrapper.h"
#include "client/transfer/CUpDownThread.h"
#include "core/CLogFile.h"
#include "core/CServerInfo_.h"
#include "platform/Clock.h"
#include "platform/MessageDispatcher.h"
#include "platform/ThreadEvent.h"

using namespace transfer;

namespace {

using ServiceWrapper = std::shared_ptr<CServiceSocketWrapperEx>;
using ClientWrapper = std::shared_ptr<CClientSocketWrapperEx>;
using ListLock = std::unique_lock<std::recursive_mutex>;

// What a failed post logs as its error: the thread no longer takes messages.
constexpr int kThreadGoneError = 1444;

std::uint32_t Elapsed(std::uint32_t stamp) {
    return platform::clock().tickCount() - stamp;
}

// The stop and wake events of one run of the worker. Each run has its own,
// so a worker that outlived its stop (it was left behind after 5 s) still
// sees its stop when it comes back and ends, whatever runs after it.
struct RunControl {
    platform::ThreadEvent stop{platform::ThreadEvent::Reset::Manual};
    platform::ThreadEvent wake{platform::ThreadEvent::Reset::Automatic};
    platform::ThreadEvent ended{platform::ThreadEvent::Reset::Manual};
};

}  // namespace

// Locks, in the order they may nest:
//   serviceLock or clientLock (never both) -> threadLock -> the socket
//   thread's grave lock; serviceLock or clientLock -> runLock (Wake).
//   reservedLock stands alone; none is held across a wait that can last,
//   and a socket is never called to finish under a list lock (Disconnect).
// serviceLock guards `services` and the fields of its wrappers, clientLock
// `clients` and theirs. threadLock guards socketThread, socketOwner and
// retired; reservedLock the stored-items threads; runLock the worker.
struct CUpDownManager::Impl {
    std::recursive_mutex serviceLock;
    std::list<ServiceWrapper> services;
    std::recursive_mutex clientLock;
    std::list<ClientWrapper> clients;
    // Set whenever wrappers leave a list, for cleanup's wait.
    platform::ThreadEvent listShrank{platform::ThreadEvent::Reset::Automatic};

    mutable std::mutex threadLock;
    // The socket thread that takes messages; null once cleanup let it go.
    std::shared_ptr<CUpDownThread> socketThread;
    // The thread that the sockets of the lists live on, until cleanup has
    // emptied them (it outlasts socketThread by the end of cleanup).
    std::shared_ptr<CUpDownThread> socketOwner;
    // Socket threads that did not end within cleanup's wait.
    std::vector<std::shared_ptr<CUpDownThread>> retired;

    std::mutex reservedLock;
    std::unique_ptr<CReceiveReservedThread> reservedThread;
    bool reservedEnded = false;  // its run told OnReceiveReservedThreadExit
    std::vector<std::unique_ptr<CReceiveReservedThread>> reservedLeft;

    std::mutex runLock;
    std::shared_ptr<RunControl> run;
    std::thread runThread;

    std::shared_ptr<CUpDownThread> SocketThread() const {
        std::lock_guard guard(threadLock);
        return socketThread;
    }
    std::shared_ptr<CUpDownThread> SocketOwner() const {
        std::lock_guard guard(threadLock);
        return socketOwner;
    }
    void Wake() {
        std::lock_guard guard(runLock);
        if (run)
            run->wake.set();
    }

    ServiceWrapper FindService(std::uint32_t id) {
        for (const ServiceWrapper& wrapper : services)
            if (wrapper->m_nId == id)
                return wrapper;
        return {};
    }
    ClientWrapper FindClient(std::uint32_t id) {
        for (const ClientWrapper& wrapper : clients)
            if (wrapper->m_nId == id)
                return wrapper;
        return {};
    }

    // A socket that left its wrapper dies on the thread it lives on; with no
    // such thread, nothing else can reach it and it goes here.
    void DestroySocket(CAsyncSocketEx* socket) {
        if (const std::shared_ptr<CUpDownThread> owner = SocketOwner())
            owner->DestroySocketLater(socket);
        else
            delete socket;
    }

    bool ListsEmpty() {
        {
            std::lock_guard guard(serviceLock);
            if (!services.empty())
                return false;
        }
        std::lock_guard guard(clientLock);
        return clients.empty();
    }
};

CUpDownManager& CUpDownManager::Instance() {
    static CUpDownManager instance;
    return instance;
}

CUpDownManager::CUpDownManager() : impl_(std::make_unique<Impl>()) {}

CUpDownManager::~CUpDownManager() {
    cleanup();
    // A socket thread still stuck at exit is left to the end of the process:
    // destroying it would wait for it.
    std::lock_guard guard(impl_->threadLock);
    for (std::shared_ptr<CUpDownThread>& thread : impl_->retired)
        new std::shared_ptr<CUpDownThread>(std::move(thread));
}

platform::ThreadId CUpDownManager::SocketThreadId() const {
    const std::shared_ptr<CUpDownThread> thread = impl_->SocketThread();
    return thread ? thread->Id() : platform::ThreadId::None;
}

bool CUpDownManager::IsSocketThread() const {
    const std::shared_ptr<CUpDownThread> thread = impl_->SocketOwner();
    return thread && thread->IsCurrentThread();
}

quint16 CUpDownManager::ListenerPort() const {
    const std::shared_ptr<CUpDownThread> thread = impl_->SocketThread();
    return thread ? thread->ListenerPort() : 0;
}

bool CUpDownManager::PostP2PSocketThreadMessage(std::uint32_t message, std::intptr_t lParam,
                                                std::uintptr_t wParam) {
    const std::shared_ptr<CUpDownThread> thread = impl_->SocketThread();
    if (!thread)
        return false;
    try {
        const std::uint32_t first = platform::clock().tickCount();
        while (!thread->Post(message, wParam, lParam)) {
            if (Elapsed(first) >= kPostRetryMs) {
                CLogFile::Instance().Write(
                    "[ ERROR ] CUpDownManager::PostP2PSocketThreadMessage() error. ErrorCode(%d)",
                    kThreadGoneError);
                return false;
            }
            // A thread that refuses a post is ending; a millisecond between
            // tries keeps the retry from spinning (and moves a test's clock).
            platform::clock().sleepFor(1);
        }
        return true;
    } catch (const std::exception&) {
        CLogFile::Instance().Write(
            "[ ERROR ] CUpDownManager::PostP2PSocketThreadMessage() exception error.");
        return false;
    }
}

// ---- Client side ----

std::uint32_t CUpDownManager::AddP2PClient(std::unique_ptr<CMDAsyncSocket>& socket,
                                           const QString& host, int port) {
    if (m_bCleaning || !socket)
        return 0;
    Impl& d = *impl_;
    ListLock lock(d.clientLock);
    auto wrapper = std::make_shared<CClientSocketWrapperEx>(socket.get(), host, port);
    const std::uint32_t id = wrapper->m_nId;
    d.clients.push_back(wrapper);
    socket->SetTransferId(id);
    CMDAsyncSocket* handedOver = socket.release();
    if (!PostP2PSocketThreadMessage(UMT_CONNECT_P2P_CLIENT, id)) {
        // The socket never reached the socket thread: it goes back to the
        // caller, and the empty wrapper leaves with the worker's next pass.
        socket.reset(handedOver);
        socket->SetTransferId(0);
        wrapper->m_pSocket = nullptr;
        wrapper->SetConnectState(kIdle);
        wrapper->m_nCloseState = kEndedBadly;
        wrapper->m_bDelete = 1;
        d.Wake();
        CLogFile::Instance().Write(
            "[ ERROR ] CUPDownManager::AddP2PClient() "
            "PostP2PServceThreadMessage() function call failed.");
        return 0;
    }
    return id;
}

void CUpDownManager::SetP2PClientConnectState(std::uint32_t id, int state) {
    {
        std::lock_guard guard(impl_->clientLock);
        const ClientWrapper wrapper = impl_->FindClient(id);
        if (!wrapper)
            return;
        wrapper->SetConnectState(state);
    }
    if (state == kConnectedState || state == kDirectFailed)
        impl_->Wake();
}

void CUpDownManager::SetP2PClientCloseState(std::uint32_t id, int state) {
    std::lock_guard guard(impl_->clientLock);
    if (const ClientWrapper wrapper = impl_->FindClient(id))
        wrapper->m_nCloseState = state;
}

int CUpDownManager::GetP2PClientState(std::uint32_t id) {
    std::lock_guard guard(impl_->clientLock);
    const ClientWrapper wrapper = impl_->FindClient(id);
    return wrapper ? wrapper->m_nConnectState : kIdle;
}

int CUpDownManager::GetP2PClientCloseState(std::uint32_t id) {
    std::lock_guard guard(impl_->clientLock);
    const ClientWrapper wrapper = impl_->FindClient(id);
    return wrapper ? wrapper->m_nCloseState : kEndedBadly;
}

platform::WindowHandle CUpDownManager::GetP2PClientOwnerWnd(std::uint32_t id) {
    std::lock_guard guard(impl_->clientLock);
    const ClientWrapper wrapper = impl_->FindClient(id);
    return wrapper && wrapper->m_pSocket ? wrapper->m_pSocket->GetOwnerWnd()
                                         : platform::WindowHandle();
}

std::intptr_t CUpDownManager::GetP2PClientOwnerData(std::uint32_t id) {
    std::lock_guard guard(impl_->clientLock);
    const ClientWrapper wrapper = impl_->FindClient(id);
    if (!wrapper)
        return -1;
    return wrapper->m_pSocket ? wrapper->m_pSocket->GetOwnerData() : 0;
}

bool CUpDownManager::IsP2PClientRelay(std::uint32_t id) {
    std::lock_guard guard(impl_->clientLock);
    const ClientWrapper wrapper = impl_->FindClient(id);
    return wrapper && wrapper->m_pSocket && wrapper->m_pSocket->IsRelay();
}

void CUpDownManager::DeleteP2PClient(std::uint32_t id) {
    {
        std::lock_guard guard(impl_->clientLock);
        const ClientWrapper wrapper = impl_->FindClient(id);
        if (!wrapper)
            return;
        wrapper->m_bDelete = 1;
    }
    impl_->Wake();
}

bool CUpDownManager::ConnectP2PClient(std::uint32_t id) {
    if (m_bCleaning)
        return false;
    bool connecting = false;
    try {
        std::lock_guard guard(impl_->clientLock);
        if (const ClientWrapper wrapper = impl_->FindClient(id))
            connecting = wrapper->ConnectToHost();
    } catch (const std::exception&) {
        return false;
    }
    if (connecting)
        impl_->Wake();
    return connecting;
}

void CUpDownManager::DisconnectP2PClient(std::uint32_t id) {
    ListLock lock(impl_->clientLock);
    if (const ClientWrapper wrapper = impl_->FindClient(id))
        wrapper->Disconnect(lock);
}

bool CUpDownManager::ReconnectP2PClientByRelay(std::uint32_t id) {
    std::lock_guard guard(impl_->clientLock);
    const ClientWrapper wrapper = impl_->FindClient(id);
    if (!wrapper)
        return false;
    wrapper->CompulsionDisconnect();
    return wrapper->SwitchToRelay();
}

CMDAsyncSocket* CUpDownManager::FindP2PClientSocket(std::uint32_t id) {
    if (!IsSocketThread())
        return nullptr;
    std::lock_guard guard(impl_->clientLock);
    const ClientWrapper wrapper = impl_->FindClient(id);
    return wrapper ? wrapper->m_pSocket : nullptr;
}

// ---- Service side ----

std::uint32_t CUpDownManager::AddP2PService(platform::WindowHandle owner,
                                            std::uint32_t relayNumber) {
    if (m_bCleaning)
        return 0;
    auto* socket = new CServiceASyncSocket();
    socket->SetConnectInfo(owner, true, relayNumber);
    std::lock_guard guard(impl_->serviceLock);
    const std::uint32_t id = AddP2PServiceSocket(socket, kIdle);
    if (id == 0) {
        delete socket;
        return 0;
    }
    if (!PostP2PSocketThreadMessage(UMT_START_P2P_SERVICE, id)) {
        SetP2PServiceState(id, kIdle);
        SetP2PServiceCloseState(id, kEndedBadly);
        // It never reached the socket thread, so it can go here; its
        // destructor takes it out of its wrapper.
        delete socket;
        CLogFile::Instance().Write(
            "[ ERROR ] CUPDownManager::AddP2PService() "
            "PostP2PServceThreadMessage() function call failed.");
        return 0;
    }
    return id;
}

std::uint32_t CUpDownManager::AddP2PServiceSocket(CServiceASyncSocket* socket, int connectState) {
    if (m_bCleaning || !socket)
        return 0;
    std::lock_guard guard(impl_->serviceLock);
    auto wrapper = std::make_shared<CServiceSocketWrapperEx>(socket);
    wrapper->SetConnectState(connectState);
    impl_->services.push_back(wrapper);
    socket->SetTransferId(wrapper->m_nId);
    return wrapper->m_nId;
}

void CUpDownManager::SetP2PServiceState(std::uint32_t id, int state) {
    std::lock_guard guard(impl_->serviceLock);
    if (const ServiceWrapper wrapper = impl_->FindService(id))
        wrapper->SetConnectState(state);
}

void CUpDownManager::SetP2PServiceCloseState(std::uint32_t id, int state) {
    std::lock_guard guard(impl_->serviceLock);
    if (const ServiceWrapper wrapper = impl_->FindService(id))
        wrapper->m_nCloseState = state;
}

bool CUpDownManager::StartP2PService(std::uint32_t id) {
    if (m_bCleaning)
        return false;
    bool connecting = false;
    {
        std::lock_guard guard(impl_->serviceLock);
        if (const ServiceWrapper wrapper = impl_->FindService(id))
            connecting =
                wrapper->Connect(CServerInfo_::GetRelayAddress(), CServerInfo_::GetRelayPort());
    }
    if (connecting)
        impl_->Wake();
    return connecting;
}

void CUpDownManager::DisconnectP2PService(std::uint32_t id) {
    ListLock lock(impl_->serviceLock);
    if (const ServiceWrapper wrapper = impl_->FindService(id))
        wrapper->Disconnect(lock);
}

void CUpDownManager::DeleteP2PServiceSocket(std::uint32_t id) {
    CServiceASyncSocket* socket = nullptr;
    {
        std::lock_guard guard(impl_->serviceLock);
        if (const ServiceWrapper wrapper = impl_->FindService(id))
            socket = wrapper->m_pSocket;
    }
    // Outside the lock: the destructor comes back through
    // OnP2PServiceSocketDestroyed.
    delete socket;
}

void CUpDownManager::OnP2PServiceSocketDestroyed(std::uint32_t id) {
    {
        std::lock_guard guard(impl_->serviceLock);
        const ServiceWrapper wrapper = impl_->FindService(id);
        if (!wrapper)
            return;
        wrapper->m_pSocket = nullptr;
        wrapper->m_bDelete = 1;
    }
    impl_->Wake();
}

CServiceASyncSocket* CUpDownManager::FindP2PServiceSocket(std::uint32_t id) {
    if (!IsSocketThread())
        return nullptr;
    std::lock_guard guard(impl_->serviceLock);
    const ServiceWrapper wrapper = impl_->FindService(id);
    return wrapper ? wrapper->m_pSocket : nullptr;
}

bool CUpDownManager::AnswerAllow(std::uint32_t serviceId, bool accept) {
    return PostP2PSocketThreadMessage(UMT_ANSWER_ALLOW, serviceId, accept ? 1 : 0);
}

// ---- The worker ----

namespace {

void LogSweepPostFailure() {
    CLogFile::Instance().Write(
        "[ ERROR ] CUpDownManager::ConnectionTimeoutP2PSocketProcess() - "
        "PostP2PSocketThreadMessage() function failed.");
}

}  // namespace

struct CUpDownManager::Worker {
    CUpDownManager& manager;
    Impl& d;

    bool HasP2PSocketToDelete() {
        {
            std::lock_guard guard(d.serviceLock);
            for (const ServiceWrapper& wrapper : d.services)
                if (wrapper->m_bDelete)
                    return true;
        }
        std::lock_guard guard(d.clientLock);
        for (const ClientWrapper& wrapper : d.clients)
            if (wrapper->m_bDelete)
                return true;
        return false;
    }

    static bool InProgress(int state) { return state == kConnecting || state == kDirectFailed; }

    bool HasP2PSocketInProgress() {
        {
            std::lock_guard guard(d.serviceLock);
            for (const ServiceWrapper& wrapper : d.services)
                if (InProgress(wrapper->m_nConnectState))
                    return true;
        }
        std::lock_guard guard(d.clientLock);
        for (const ClientWrapper& wrapper : d.clients)
            if (InProgress(wrapper->m_nConnectState))
                return true;
        return false;
    }

    bool HasP2PClientAwaitingAnswer() {
        std::lock_guard guard(d.clientLock);
        for (const ClientWrapper& wrapper : d.clients)
            if (wrapper->m_nConnectState == kConnectedState && wrapper->m_pSocket &&
                !wrapper->m_pSocket->IsAnswered())
                return true;
        return false;
    }

    std::chrono::milliseconds NextWaitTime() {
        if (HasP2PSocketToDelete())
            return std::chrono::milliseconds(kSweepWithDeletionsMs);
        if (HasP2PSocketInProgress() || HasP2PClientAwaitingAnswer())
            return std::chrono::milliseconds(kSweepWithPendingMs);
        return std::chrono::milliseconds::max();
    }

    // Flagged wrappers leave their list. A client wrapper's socket is handed
    // to the socket thread for deletion (see Impl::DestroySocket); a service
    // wrapper is flagged only once its socket is gone.
    void DeleteMarkedP2PSockets() {
        bool removed = false;
        {
            std::lock_guard guard(d.serviceLock);
            removed |= std::erase_if(d.services, [](const ServiceWrapper& w) {
                           return w->m_bDelete != 0;
                       }) != 0;
        }
        {
            std::lock_guard guard(d.clientLock);
            for (auto it = d.clients.begin(); it != d.clients.end();) {
                if (!(*it)->m_bDelete) {
                    ++it;
                    continue;
                }
                d.DestroySocket(std::exchange((*it)->m_pSocket, nullptr));
                it = d.clients.erase(it);
                removed = true;
            }
        }
        if (removed)
            d.listShrank.set();
    }

    // Caller holds clientLock.
    void GiveUp(CClientSocketWrapperEx& wrapper) {
        if (wrapper.m_pSocket)
            platform::postMessage(wrapper.m_pSocket->GetOwnerWnd(), UM_TRANSFER_EVENT,
                                  event::kTimedOut, wrapper.m_pSocket->GetOwnerData());
        wrapper.SetConnectState(kGivenUp);
        if (!manager.PostP2PSocketThreadMessage(UMT_DISCONNECT_P2P_CLIENT, wrapper.m_nId))
            LogSweepPostFailure();
    }

    // Caller holds clientLock: a direct connection goes to the relay, a
    // relayed one is given up.
    void MoveToRelayOrGiveUp(CClientSocketWrapperEx& wrapper) {
        if (wrapper.m_pSocket && wrapper.m_pSocket->IsRelay()) {
            GiveUp(wrapper);
            return;
        }
        if (!manager.PostP2PSocketThreadMessage(UMT_RECONNECT_P2P_CLIENT, wrapper.m_nId)) {
            LogSweepPostFailure();
            GiveUp(wrapper);
        }
    }

    void ConnectionTimeoutP2PSocketProcess() {
        {
            std::lock_guard guard(d.serviceLock);
            for (const ServiceWrapper& wrapper : d.services) {
                if (!wrapper->m_dwConnectTick ||
                    Elapsed(*wrapper->m_dwConnectTick) < kConnectTimeoutMs)
                    continue;
                wrapper->m_dwConnectTick.reset();
                if (!manager.PostP2PSocketThreadMessage(UMT_DISCONNECT_P2P_SERVICE, wrapper->m_nId))
                    LogSweepPostFailure();
            }
        }
        std::lock_guard guard(d.clientLock);
        // Each pass over a copy: a failed post may take long, and nothing
        // here adds or removes wrappers.
        const std::vector<ClientWrapper> clients(d.clients.begin(), d.clients.end());
        for (const ClientWrapper& wrapper : clients) {
            if (!wrapper->m_dwConnectTick ||
                Elapsed(*wrapper->m_dwConnectTick) < kConnectTimeoutMs)
                continue;
            wrapper->m_dwConnectTick.reset();
            MoveToRelayOrGiveUp(*wrapper);
        }
        for (const ClientWrapper& wrapper : clients) {
            if (wrapper->m_nConnectState != kDirectFailed)
                continue;
            wrapper->SetConnectState(kIdle);
            wrapper->m_nCloseState = kEndedBadly;
            if (!manager.PostP2PSocketThreadMessage(UMT_RECONNECT_P2P_CLIENT, wrapper->m_nId)) {
                LogSweepPostFailure();
                GiveUp(*wrapper);
            }
        }
        for (const ClientWrapper& wrapper : clients) {
            if (!wrapper->m_pSocket || !wrapper->m_dwConnectedTick ||
                wrapper->m_pSocket->IsAnswered() ||
                Elapsed(*wrapper->m_dwConnectedTick) < kAnswerTimeoutMs)
                continue;
            wrapper->m_dwConnectedTick.reset();
            MoveToRelayOrGiveUp(*wrapper);
        }
    }

    // Waits (real time) for its wake or stop; the time-outs it enforces are
    // read from platform::clock() on every pass, so a test clock drives them.
    void Run(const std::shared_ptr<RunControl>& control) {
        std::chrono::milliseconds waitTime = std::chrono::milliseconds::max();
        for (;;) {
            const bool woken = control->wake.wait(waitTime);
            if (control->stop.isSet())
                break;
            if (woken) {
                waitTime = NextWaitTime();
                continue;
            }
            DeleteMarkedP2PSockets();
            ConnectionTimeoutP2PSocketProcess();
            control->wake.set();
        }
        control->ended.set();
    }
};

// ---- Stored items ----

void CUpDownManager::StartReceiveReserved(platform::WindowHandle owner, bool reserved,
                                          bool relayStored) {
    Impl& d = *impl_;
    std::vector<std::unique_ptr<CReceiveReservedThread>> ended;
    {
        std::lock_guard guard(d.reservedLock);
        if (d.reservedThread && !d.reservedEnded)
            return;
        if (d.reservedThread)
            ended.push_back(std::move(d.reservedThread));
        d.reservedThread = std::make_unique<CReceiveReservedThread>(owner, reserved, relayStored);
        d.reservedEnded = false;
        if (!d.reservedThread->Start()) {
            ended.push_back(std::move(d.reservedThread));
            CLogFile::Instance().Write("[ ERROR ] CReceiveReservedThread thread creation failed.");
        }
    }
    // Destroyed outside the lock: a run that ends takes it on its way out.
}

// The run tells this from its own thread, so the object is only marked here;
// it is destroyed by the next start or by cleanup. A run that cleanup had to
// leave behind (it did not end within 5 s) and that ends during a later
// login marks that login's run as ended instead; the next start then runs
// beside it, which costs a second fetch and nothing else.
void CUpDownManager::OnReceiveReservedThreadExit() {
    std::lock_guard guard(impl_->reservedLock);
    impl_->reservedEnded = true;
}

// ---- Start and end ----

bool CUpDownManager::init(platform::WindowHandle owner) {
    cleanup();
    m_bCleaning = false;
    Impl& d = *impl_;

    {
        std::lock_guard guard(d.runLock);
        auto control = std::make_shared<RunControl>();
        try {
            d.runThread = std::thread([this, control] { Worker{*this, *impl_}.Run(control); });
            d.run = std::move(control);
        } catch (const std::system_error&) {
            CLogFile::Instance().Write("[ ERROR ] CUpDownManager::_Run() thread creation failed.");
        }
    }

    auto thread = std::make_shared<CUpDownThread>(*this, owner);
    if (!thread->Start()) {
        CLogFile::Instance().Write("[ ERROR ] CUpDownThread thread creation failed.");
    } else {
        {
            std::lock_guard guard(d.threadLock);
            d.socketThread = thread;
            d.socketOwner = thread;
        }
        if (!PostP2PSocketThreadMessage(UMT_START_P2P_LISTENER,
                                        thread->ListenerStarted().toParam()))
            CLogFile::Instance().Write(
                "[ ERROR ] PostThreadMessage(UMT_START_P2P_LISTENER) failed.");
        else
            thread->ListenerStarted().wait(std::chrono::milliseconds(kListenerStartWaitMs));
    }

    StartReceiveReserved(owner, false, false);
    CGroupMessageManager::Instance().CancelAllDownloads();
    return true;
}

void CUpDownManager::cleanup() {
    m_bCleaning = true;
    Impl& d = *impl_;
    const std::chrono::milliseconds cleanupWait(kCleanupWaitMs);

    // 1. The stored-items fetch.
    std::unique_ptr<CReceiveReservedThread> reserved;
    std::vector<std::unique_ptr<CReceiveReservedThread>> reservedLeft;
    {
        std::lock_guard guard(d.reservedLock);
        reserved = std::move(d.reservedThread);
        d.reservedEnded = false;
        reservedLeft = std::move(d.reservedLeft);
    }
    if (reserved && !reserved->WaitForEnd(cleanupWait)) {
        reserved->PostQuit();
        reservedLeft.push_back(std::move(reserved));
    }
    reserved.reset();
    // Runs left behind by an earlier cleanup are destroyed once they ended.
    std::erase_if(reservedLeft, [](const std::unique_ptr<CReceiveReservedThread>& left) {
        return left->WaitForEnd(std::chrono::milliseconds(0));
    });
    {
        std::lock_guard guard(d.reservedLock);
        for (auto& left : reservedLeft)
            d.reservedLeft.push_back(std::move(left));
    }

    // 2. The client connections, then the socket thread.
    const std::shared_ptr<CUpDownThread> thread = d.SocketThread();
    if (thread) {
        {
            std::lock_guard guard(d.clientLock);
            for (const ClientWrapper& wrapper : d.clients) {
                if (wrapper->m_nConnectState != kIdle) {
                    if (!PostP2PSocketThreadMessage(UMT_DISCONNECT_AND_DELETE_P2P_CLIENT,
                                                    wrapper->m_nId))
                        CLogFile::Instance().Write(
                            "[ ERROR ] CUpDownManager::cleanup() - PostP2PSocketThreadMessage("
                            "UMT_DISCONNECT_AND_DELETE_P2P_CLIENT) function failed.");
                } else if (!PostP2PSocketThreadMessage(UMT_DELETE_P2P_CLIENT, wrapper->m_nId)) {
                    CLogFile::Instance().Write(
                        "[ ERROR ] CUpDownManager::cleanup() - PostP2PSocketThreadMessage("
                        "UMT_DELETE_P2P_CLIENT) function failed.");
                }
            }
        }
        // Waits handle what other threads send to this one, so a socket
        // thread that reports to this thread meanwhile is not held up.
        const QDeadlineTimer deadline(cleanupWait);
        while (!d.ListsEmpty() && !deadline.hasExpired())
            d.listShrank.wait(std::min(std::chrono::milliseconds(10),
                                       std::chrono::milliseconds(deadline.remainingTime())));
        {
            std::lock_guard guard(d.threadLock);
            d.socketThread.reset();
        }
        thread->PostQuit();
        thread->WaitForEnd(
            std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime())));
    }

    // 3. What is left in the lists. Sockets that still exist go to the thread
    // they live on, which deletes them as it ends.
    std::vector<CAsyncSocketEx*> sockets;
    {
        std::lock_guard guard(d.serviceLock);
        for (const ServiceWrapper& wrapper : d.services)
            if (wrapper->m_pSocket)
                sockets.push_back(std::exchange(wrapper->m_pSocket, nullptr));
        d.services.clear();
    }
    {
        std::lock_guard guard(d.clientLock);
        for (const ClientWrapper& wrapper : d.clients)
            if (wrapper->m_pSocket)
                sockets.push_back(std::exchange(wrapper->m_pSocket, nullptr));
        d.clients.clear();
    }
    for (CAsyncSocketEx* socket : sockets)
        d.DestroySocket(socket);
    {
        std::lock_guard guard(d.threadLock);
        if (d.socketOwner && !d.socketOwner->WaitForEnd(std::chrono::milliseconds(0)))
            d.retired.push_back(d.socketOwner);
        d.socketOwner.reset();
        std::erase_if(d.retired, [](const std::shared_ptr<CUpDownThread>& left) {
            return left->WaitForEnd(std::chrono::milliseconds(0));
        });
    }

    // 4. The worker. One that does not stop in time is left to end on its
    // own: it stops at its next wake, since its stop event stays set.
    std::shared_ptr<RunControl> control;
    std::thread runThread;
    {
        std::lock_guard guard(d.runLock);
        control = std::move(d.run);
        runThread = std::move(d.runThread);
    }
    if (control) {
        control->stop.set();
        control->wake.set();
        if (control->ended.wait(cleanupWait))
            runThread.join();
        else
            runThread.detach();
    }
}
