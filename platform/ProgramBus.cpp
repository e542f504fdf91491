#include "platform/ProgramBus.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <poll.h>
#include <set>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include "platform/LocalEventWait.h"
#include "platform/LocalSocketSecurity.h"
#include "platform/ProgramSlot.h"

namespace platform {
namespace {

const QString kSocketPrefix = QStringLiteral("bus-");

std::uint32_t nextRequestId() {
    static std::atomic<std::uint32_t> next{1};
    return next++;
}

bool isValidEndpointName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return pattern.match(name).hasMatch();
}

// An empty folder stays empty: it names no folder, least of all the root.
QString withSlash(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// A descriptor that closes itself.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// One call's connection to an endpoint, non-blocking, so that every wait can
// also handle the messages sent to the calling thread meanwhile.
class CallSocket {
public:
    CallSocket(const QString& endpoint, QDeadlineTimer deadline)
        : socket_(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)),
          deadline_(deadline) {
        connected_ = socket_.get() >= 0 && connectTo(QFile::encodeName(endpoint));
    }

    bool isConnected() const { return connected_; }

    bool writeAll(const QByteArray& bytes) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(socket_.get(), bytes.constData() + done,
                                     static_cast<std::size_t>(bytes.size() - done), MSG_NOSIGNAL);
            if (n > 0) {
                done += n;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && errno == EAGAIN) {
                if (!waitFor(POLLOUT))
                    return false;
            } else {
                return false;
            }
        }
        return true;
    }

    // Reads until one whole frame is there; nullopt on junk, a hang-up or
    // the deadline.
    std::optional<BusFrame> readFrame() {
        QByteArray buffer;
        for (;;) {
            const BusFrameCut cut = cutBusFrame(buffer);
            if (cut.status == BusFrameCut::Complete)
                return cut.frame;
            if (cut.status == BusFrameCut::Invalid)
                return std::nullopt;
            char chunk[4096];
            const ssize_t n = ::recv(socket_.get(), chunk, sizeof chunk, 0);
            if (n > 0) {
                buffer.append(chunk, n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && errno == EAGAIN) {
                if (!waitFor(POLLIN))
                    return std::nullopt;
            } else {
                return std::nullopt;  // the peer hung up or failed
            }
        }
    }

private:
    bool connectTo(const QByteArray& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
        for (;;) {
            if (::connect(socket_.get(), reinterpret_cast<const sockaddr*>(&address),
                          sizeof address) == 0)
                return true;
            if (errno == EINTR)
                continue;
            // A full backlog: the endpoint's thread is behind; try again soon.
            if (errno != EAGAIN || deadline_.hasExpired())
                return false;
            LocalEventWait pause;
            pause.wait([] { return false; }, std::min(deadline_, QDeadlineTimer(5)));
        }
    }

    bool waitFor(short events) {
        LocalEventWait wait;
        const short revents = wait.waitForDescriptor(socket_.get(), events, deadline_);
        // An error or hang-up shows in the next send or recv.
        return revents != 0;
    }

    Descriptor socket_;
    QDeadlineTimer deadline_;
    bool connected_ = false;
};

}  // namespace

// The windows this program shows to others. Shared by the owner of the bus
// and its server thread.
struct ProgramBus::WindowList {
    struct Window {
        WindowHandle handle;
        QString className;
        QString caption;
    };
    std::mutex lock;  // guards windows
    std::vector<Window> windows;

    WindowHandle find(const WindowQuery& query) {
        std::lock_guard guard(lock);
        for (const Window& window : windows) {
            // Only this process's windows are served.
            if (query.matches(window.className, window.caption) &&
                MessageDispatcher::instance().isLocalWindow(window.handle)) {
                return window.handle;
            }
        }
        return {};
    }

    std::vector<WindowHandle> findAll(const WindowQuery& query) {
        std::vector<WindowHandle> found;
        std::lock_guard guard(lock);
        for (const Window& window : windows) {
            if (found.size() == kMaxFoundWindows)
                break;
            if (query.matches(window.className, window.caption) &&
                MessageDispatcher::instance().isLocalWindow(window.handle)) {
                found.push_back(window.handle);
            }
        }
        return found;
    }
};

// The message codes other programs may bring in.
struct ProgramBus::AcceptedCodes {
    std::mutex lock;  // guards codes
    std::set<std::uint32_t> codes;

    bool accepts(std::uint32_t code) {
        std::lock_guard guard(lock);
        return codes.contains(code);
    }
};

// The calling side, shared by the bus and every call in progress, so a call
// outlives a bus destroyed under it.
class ProgramBus::Caller final : public RemoteRouter {
public:
    explicit Caller(QString folder) : folder_(std::move(folder)) {}

    void setTimeout(std::chrono::milliseconds timeout) { timeoutMs_ = timeout.count(); }

    BusAddress addressOf(WindowHandle handle) const {
        return {folder_ + kSocketPrefix + QString::number(handle.slot()), handle};
    }

    std::optional<BusAddress> findWindow(const WindowQuery& query) const {
        if (folder_.isEmpty())
            return std::nullopt;
        const QStringList sockets =
            QDir(folder_).entryList({kSocketPrefix + u'*'}, QDir::System | QDir::Files, QDir::Name);
        BusFrame request;
        request.kind = BusKind::FindWindow;
        request.query = query;
        for (const QString& name : sockets) {
            const QString endpoint = folder_ + name;
            auto reply = call(endpoint, request, true);
            const WindowHandle found =
                reply ? WindowHandle::fromWide(reply->value) : WindowHandle();
            if (found)
                return BusAddress{endpoint, found};
        }
        return std::nullopt;
    }

    std::vector<BusAddress> findWindows(const WindowQuery& query) const {
        BusFrame request;
        request.kind = BusKind::FindWindows;
        request.query = query;
        std::vector<BusAddress> found;
        for (const QString& endpoint : endpoints()) {
            const auto reply = call(endpoint, request, true, BusKind::Windows);
            if (!reply)
                continue;
            for (const WindowHandle handle : reply->handles) {
                if (found.size() == kMaxFoundWindows)
                    return found;
                if (handle)
                    found.push_back({endpoint, handle});
            }
        }
        return found;
    }

    std::optional<std::intptr_t> send(const BusAddress& to, std::uint32_t message,
                                      std::uintptr_t wParam, std::intptr_t lParam,
                                      const CopyData* copyData) const {
        auto reply = call(to.endpoint,
                          messageFrame(BusKind::Send, to, message, wParam, lParam, copyData), true);
        if (!reply)
            return std::nullopt;
        return static_cast<std::intptr_t>(reply->value);
    }

    bool post(const BusAddress& to, std::uint32_t message, std::uintptr_t wParam,
              std::intptr_t lParam, const CopyData* copyData) const {
        return call(to.endpoint, messageFrame(BusKind::Post, to, message, wParam, lParam, copyData),
                    false)
            .has_value();
    }

    bool isWindow(const BusAddress& to) const {
        BusFrame request;
        request.kind = BusKind::IsWindow;
        request.handle = to.handle;
        auto reply = call(to.endpoint, request, true);
        return reply && reply->value != 0;
    }

    std::intptr_t sendRemote(WindowHandle target, std::uint32_t message, std::uintptr_t wParam,
                             std::intptr_t lParam) override {
        const CopyData* record = message == WM_COPYDATA ? copyDataFrom(lParam) : nullptr;
        return send(addressOf(target), message, wParam, lParam, record).value_or(0);
    }
    bool postRemote(WindowHandle target, std::uint32_t message, std::uintptr_t wParam,
                    std::intptr_t lParam) override {
        return post(addressOf(target), message, wParam, lParam, nullptr);
    }
    bool isRemoteWindow(WindowHandle target) override { return isWindow(addressOf(target)); }

private:
    // The endpoints' sockets in name order; none without a folder.
    QStringList endpoints() const {
        if (folder_.isEmpty())
            return {};
        QStringList paths =
            QDir(folder_).entryList({kSocketPrefix + u'*'}, QDir::System | QDir::Files, QDir::Name);
        for (QString& path : paths)
            path.prepend(folder_);
        return paths;
    }

    static BusFrame messageFrame(BusKind kind, const BusAddress& to, std::uint32_t message,
                                 std::uintptr_t wParam, std::intptr_t lParam,
                                 const CopyData* copyData) {
        BusFrame frame;
        frame.kind = kind;
        frame.handle = to.handle;
        frame.message = message;
        frame.wParam = wParam;
        frame.lParam = lParam;
        if (message == WM_COPYDATA) {
            frame.lParam = 0;
            frame.copyData = copyData ? *copyData : CopyData{};
        }
        return frame;
    }

    // One connection per call: connect, write the frame, and for a call
    // that wants an answer read until a whole reply frame is there. Every
    // step is bounded by the call time-out.
    std::optional<BusFrame> call(const QString& endpoint, BusFrame request, bool awaitReply,
                                 BusKind replyKind = BusKind::Reply) const {
        // Without a folder an endpoint's bare name would be looked for in
        // the working folder.
        if (folder_.isEmpty())
            return std::nullopt;
        request.requestId = nextRequestId();
        const auto bytes = encodeBusFrame(request);
        if (!bytes)
            return std::nullopt;
        CallSocket socket(endpoint, QDeadlineTimer(timeoutMs_.load()));
        if (!socket.isConnected() || !socket.writeAll(*bytes))
            return std::nullopt;
        if (!awaitReply)
            return request;
        const auto reply = socket.readFrame();
        if (!reply || reply->kind != replyKind || reply->requestId != request.requestId)
            return std::nullopt;
        return reply;
    }

    const QString folder_;
    std::atomic<std::int64_t> timeoutMs_{kCallTimeout.count()};
};

namespace {

// Answers to incoming calls find their way back to the bus thread through
// this route; it is cut when the server goes, so a window that answers late
// writes nothing.
struct ReplyRoute {
    std::mutex lock;  // guards server
    QObject* server = nullptr;
    std::function<void(std::uint64_t, std::uint32_t, std::intptr_t)> write;  // bus thread

    void reply(std::uint64_t connection, std::uint32_t requestId, std::intptr_t value) {
        std::lock_guard guard(lock);
        if (!server)
            return;
        QMetaObject::invokeMethod(
            server, [this, connection, requestId, value] { write(connection, requestId, value); },
            Qt::QueuedConnection);
    }
};

// Whether the caller on the other end of a connection still waits. A copy
// of the connection's descriptor, so any thread may look at any time.
class CallerLine {
public:
    explicit CallerLine(qintptr descriptor)
        : fd_(::fcntl(static_cast<int>(descriptor), F_DUPFD_CLOEXEC, 0)) {}
    bool callerGone() const {
        if (fd_.get() < 0)
            return false;
        pollfd line{fd_.get(), POLLRDHUP, 0};
        return ::poll(&line, 1, 0) == 1 && (line.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
    }

private:
    Descriptor fd_;
};

}  // namespace

// The endpoint's server; lives on the bus thread.
class ProgramBus::Server : public QObject {
public:
    Server(std::shared_ptr<WindowList> windows, std::shared_ptr<AcceptedCodes> accepted)
        : windows_(std::move(windows)),
          accepted_(std::move(accepted)),
          route_(std::make_shared<ReplyRoute>()) {
        route_->server = this;
        route_->write = [this](std::uint64_t connection, std::uint32_t id, std::intptr_t value) {
            answerDelivered(connection, id, value);
        };
        connect(&server_, &QLocalServer::newConnection, this, &Server::acceptConnections);
    }
    ~Server() override {
        {
            std::lock_guard guard(route_->lock);
            route_->server = nullptr;
        }
        // The sockets die with server_ below, after our map; they must not
        // call back into it.
        for (auto& [id, connection] : connections_)
            connection.socket->disconnect(this);
    }

    // A live endpoint of the same name is not replaced; a socket file left
    // by a program that died is.
    bool listen(const QString& path) {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(static_cast<int>(kCallTimeout.count())))
            return false;
        QLocalServer::removeServer(path);
        server_.setSocketOptions(QLocalServer::UserAccessOption);
        return server_.listen(path);
    }

private:
    struct Connection {
        QLocalSocket* socket = nullptr;
        QTimer* idle = nullptr;
        QByteArray buffer;
        int pendingReplies = 0;
        qint64 peerPid = 0;
        std::shared_ptr<CallerLine> line;
    };

    void acceptConnections() {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            const auto peer = peerCredentials(socket->socketDescriptor());
            if (!isSameUserPeer(peer, ::geteuid())) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            const std::uint64_t id = nextConnection_++;
            Connection& connection = connections_[id];
            connection.socket = socket;
            connection.peerPid = peer->pid;
            connection.line = std::make_shared<CallerLine>(socket->socketDescriptor());
            connection.idle = new QTimer(socket);
            connection.idle->setSingleShot(true);
            connection.idle->start(kIdleConnectionTimeout);
            connect(connection.idle, &QTimer::timeout, this, [this, id] {
                auto found = connections_.find(id);
                if (found != connections_.end() && found->second.pendingReplies == 0)
                    drop(id);
            });
            connect(socket, &QLocalSocket::readyRead, this, [this, id] { readFrames(id); });
            connect(socket, &QLocalSocket::disconnected, this, [this, id] { drop(id); });
            readFrames(id);
        }
    }

    void drop(std::uint64_t id) {
        auto found = connections_.find(id);
        if (found == connections_.end())
            return;
        QLocalSocket* socket = found->second.socket;
        connections_.erase(found);
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }

    void readFrames(std::uint64_t id) {
        for (;;) {
            // Looked up again each round: handling a frame may drop the peer.
            auto found = connections_.find(id);
            if (found == connections_.end())
                return;
            Connection& connection = found->second;
            connection.buffer += connection.socket->readAll();
            connection.idle->start(kIdleConnectionTimeout);
            const BusFrameCut cut = cutBusFrame(connection.buffer);
            if (cut.status == BusFrameCut::Incomplete)
                return;
            if (cut.status == BusFrameCut::Invalid || cut.frame.kind == BusKind::Reply ||
                cut.frame.kind == BusKind::Windows) {
                drop(id);  // junk, an oversize frame, or an answer nobody asked for
                return;
            }
            connection.buffer.remove(0, cut.consumed);
            handle(id, connection, cut.frame);
        }
    }

    void handle(std::uint64_t id, Connection& connection, const BusFrame& frame) {
        MessageDispatcher& dispatcher = MessageDispatcher::instance();
        switch (frame.kind) {
            case BusKind::FindWindow:
                writeReply(id, frame.requestId, windows_->find(frame.query).value());
                break;
            case BusKind::FindWindows: {
                BusFrame reply;
                reply.kind = BusKind::Windows;
                reply.requestId = frame.requestId;
                reply.handles = windows_->findAll(frame.query);
                writeFrame(id, reply);
                break;
            }
            case BusKind::IsWindow:
                writeReply(id, frame.requestId, dispatcher.isLocalWindow(frame.handle));
                break;
            case BusKind::Send:
            case BusKind::Post:
                if (deliver(id, connection, frame)) {
                    if (frame.kind == BusKind::Send)
                        ++connection.pendingReplies;
                } else if (frame.kind == BusKind::Send) {
                    writeReply(id, frame.requestId, 0);
                }
                break;
            case BusKind::Reply:  // answers are refused by readFrames
            case BusKind::Windows:
                break;
        }
    }

    // Queues the message to the window's owner thread; only windows of this
    // process are served, so a call is never passed on to a third program.
    bool deliver(std::uint64_t id, const Connection& connection, const BusFrame& frame) {
        if (!accepted_->accepts(frame.message)) {
            qWarning("ProgramBus: refused message 0x%x from process %lld", frame.message,
                     static_cast<long long>(connection.peerPid));
            return false;
        }
        std::shared_ptr<CopyData> record;
        std::intptr_t lParam = static_cast<std::intptr_t>(frame.lParam);
        if (frame.message == WM_COPYDATA) {
            // A peer's number is never taken for an address of ours.
            if (frame.copyData)
                record = std::make_shared<CopyData>(*frame.copyData);
            lParam = record ? copyDataParam(*record) : 0;
        }
        MessageDispatcher& dispatcher = MessageDispatcher::instance();
        const auto wParam = static_cast<std::uintptr_t>(frame.wParam);
        if (frame.kind == BusKind::Post)
            return dispatcher.postFromOtherProgram(frame.handle, frame.message, wParam, lParam,
                                                   record);
        std::shared_ptr<ReplyRoute> route = route_;
        std::shared_ptr<CallerLine> line = connection.line;
        const std::uint32_t requestId = frame.requestId;
        return dispatcher.sendFromOtherProgram(
            frame.handle, frame.message, wParam, lParam, record,
            [line] { return !line->callerGone(); },
            [route, id, requestId](std::intptr_t result) { route->reply(id, requestId, result); });
    }

    void answerDelivered(std::uint64_t id, std::uint32_t requestId, std::intptr_t value) {
        auto found = connections_.find(id);
        if (found == connections_.end())
            return;  // the caller gave up
        --found->second.pendingReplies;
        writeReply(id, requestId, value);
    }

    void writeReply(std::uint64_t id, std::uint32_t requestId, std::intptr_t value) {
        BusFrame reply;
        reply.kind = BusKind::Reply;
        reply.requestId = requestId;
        reply.value = value;
        writeFrame(id, reply);
    }

    void writeFrame(std::uint64_t id, const BusFrame& frame) {
        auto found = connections_.find(id);
        if (found == connections_.end())
            return;
        Connection& connection = found->second;
        if (auto bytes = encodeBusFrame(frame))
            connection.socket->write(*bytes);
        connection.idle->start(kIdleConnectionTimeout);
    }

    QLocalServer server_{this};  // a child, so it moves to the bus thread with us
    std::shared_ptr<WindowList> windows_;
    std::shared_ptr<AcceptedCodes> accepted_;
    std::shared_ptr<ReplyRoute> route_;
    std::map<std::uint64_t, Connection> connections_;
    std::uint64_t nextConnection_ = 1;
};

ProgramBus::ProgramBus(QString folder, QString endpointName)
    : windows_(std::make_shared<WindowList>()), accepted_(std::make_shared<AcceptedCodes>()) {
    folder = withSlash(std::move(folder));
    caller_ = std::make_shared<Caller>(folder);
    if (endpointName.isEmpty()) {
        const std::uint32_t slot = MessageDispatcher::programSlot();
        if (slot == 0)
            return;  // other programs could not tell our handles from another slotless one's
        endpointName = QString::number(slot);
    }
    endpointPath_ = folder + kSocketPrefix + endpointName;
    if (!isValidEndpointName(endpointName) || !ensurePrivateFolder(folder))
        return;

    thread_ = std::make_unique<QThread>();
    thread_->setObjectName(QStringLiteral("ProgramBus"));
    server_ = new Server(windows_, accepted_);
    server_->moveToThread(thread_.get());
    thread_->start();
    bool listening = false;
    Server* server = server_;
    const QString path = endpointPath_;
    QMetaObject::invokeMethod(
        server_, [server, path, &listening] { listening = server->listen(path); },
        Qt::BlockingQueuedConnection);
    listening_ = listening;
}

ProgramBus::~ProgramBus() {
    MessageDispatcher& dispatcher = MessageDispatcher::instance();
    if (dispatcher.remoteRouter() == caller_)
        dispatcher.setRemoteRouter(nullptr);
    if (!thread_)
        return;
    Server* server = server_;
    QMetaObject::invokeMethod(
        server_, [server] { delete server; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
}

void ProgramBus::setCallTimeout(std::chrono::milliseconds timeout) {
    caller_->setTimeout(timeout);
}

void ProgramBus::acceptFromOtherPrograms(std::initializer_list<std::uint32_t> codes) {
    std::lock_guard guard(accepted_->lock);
    accepted_->codes.insert(codes.begin(), codes.end());
}

void ProgramBus::addWindow(WindowHandle handle, const QString& className, const QString& caption) {
    std::lock_guard guard(windows_->lock);
    windows_->windows.push_back({handle, className, caption});
}

void ProgramBus::setCaption(WindowHandle handle, const QString& caption) {
    std::lock_guard guard(windows_->lock);
    for (auto& window : windows_->windows) {
        if (window.handle == handle)
            window.caption = caption;
    }
}

void ProgramBus::removeWindow(WindowHandle handle) {
    std::lock_guard guard(windows_->lock);
    std::erase_if(windows_->windows, [handle](const auto& w) { return w.handle == handle; });
}

// Each call holds its own reference to the caller: the bus may go meanwhile.
std::optional<BusAddress> ProgramBus::findWindow(const WindowQuery& query) const {
    const std::shared_ptr<Caller> caller = caller_;
    return caller->findWindow(query);
}

std::vector<BusAddress> ProgramBus::findWindows(const WindowQuery& query) const {
    const std::shared_ptr<Caller> caller = caller_;
    return caller->findWindows(query);
}

std::optional<std::intptr_t> ProgramBus::send(const BusAddress& to, std::uint32_t message,
                                              std::uintptr_t wParam, std::intptr_t lParam,
                                              const CopyData* copyData) const {
    const std::shared_ptr<Caller> caller = caller_;
    return caller->send(to, message, wParam, lParam, copyData);
}

bool ProgramBus::post(const BusAddress& to, std::uint32_t message, std::uintptr_t wParam,
                      std::intptr_t lParam, const CopyData* copyData) const {
    const std::shared_ptr<Caller> caller = caller_;
    return caller->post(to, message, wParam, lParam, copyData);
}

bool ProgramBus::isWindow(const BusAddress& to) const {
    const std::shared_ptr<Caller> caller = caller_;
    return caller->isWindow(to);
}

BusAddress ProgramBus::addressOf(WindowHandle handle) const {
    return caller_->addressOf(handle);
}

std::shared_ptr<RemoteRouter> ProgramBus::router() const {
    return caller_;
}

void ProgramBus::installAsRouter() const {
    MessageDispatcher::instance().setRemoteRouter(caller_);
}

}  // namespace platform
