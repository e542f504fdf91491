#include "platform/ProgramBus.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include "platform/LocalEventWait.h"
#include "platform/LocalSocketSecurity.h"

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
            // Only this process's windows are served; a liveness check
            // never leaves the process.
            if (query.matches(window.className, window.caption) &&
                MessageDispatcher::isLocal(window.handle) &&
                MessageDispatcher::instance().isWindow(window.handle)) {
                return window.handle;
            }
        }
        return {};
    }
};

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

// The endpoint's server; lives on the bus thread.
class ProgramBus::Server : public QObject {
public:
    explicit Server(std::shared_ptr<WindowList> windows)
        : windows_(std::move(windows)), route_(std::make_shared<ReplyRoute>()) {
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
    };

    void acceptConnections() {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            if (!isSameUserPeer(socket->socketDescriptor())) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            const std::uint64_t id = nextConnection_++;
            Connection& connection = connections_[id];
            connection.socket = socket;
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
            if (cut.status == BusFrameCut::Invalid || cut.frame.kind == BusKind::Reply) {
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
                writeReply(id, frame.requestId,
                           static_cast<std::intptr_t>(windows_->find(frame.query).value()));
                break;
            case BusKind::IsWindow:
                writeReply(
                    id, frame.requestId,
                    MessageDispatcher::isLocal(frame.handle) && dispatcher.isWindow(frame.handle));
                break;
            case BusKind::Send:
            case BusKind::Post:
                if (deliver(id, frame)) {
                    if (frame.kind == BusKind::Send)
                        ++connection.pendingReplies;
                } else if (frame.kind == BusKind::Send) {
                    writeReply(id, frame.requestId, 0);
                }
                break;
            case BusKind::Reply:  // refused by readFrames
                break;
        }
    }

    // Queues the message to the window's owner thread; only windows of this
    // process are served, so a call is never passed on to a third program.
    bool deliver(std::uint64_t id, const BusFrame& frame) {
        if (!MessageDispatcher::isLocal(frame.handle))
            return false;
        std::shared_ptr<CopyData> record;
        std::intptr_t lParam = static_cast<std::intptr_t>(frame.lParam);
        if (frame.message == WM_COPYDATA) {
            // A peer's number is never taken for an address of ours.
            if (frame.copyData)
                record = std::make_shared<CopyData>(*frame.copyData);
            lParam = record ? copyDataParam(*record) : 0;
        }
        const bool wantsReply = frame.kind == BusKind::Send;
        std::shared_ptr<ReplyRoute> route = route_;
        const std::uint32_t requestId = frame.requestId;
        return MessageDispatcher::instance().sendMessageCallback(
            frame.handle, frame.message, static_cast<std::uintptr_t>(frame.wParam), lParam,
            [route, id, requestId, record, wantsReply](std::intptr_t result) {
                if (wantsReply)
                    route->reply(id, requestId, result);
            });
    }

    void answerDelivered(std::uint64_t id, std::uint32_t requestId, std::intptr_t value) {
        auto found = connections_.find(id);
        if (found == connections_.end())
            return;  // the caller gave up
        --found->second.pendingReplies;
        writeReply(id, requestId, value);
    }

    void writeReply(std::uint64_t id, std::uint32_t requestId, std::intptr_t value) {
        auto found = connections_.find(id);
        if (found == connections_.end())
            return;
        Connection& connection = found->second;
        BusFrame reply;
        reply.kind = BusKind::Reply;
        reply.requestId = requestId;
        reply.value = value;
        if (auto bytes = encodeBusFrame(reply))
            connection.socket->write(*bytes);
        connection.idle->start(kIdleConnectionTimeout);
    }

    QLocalServer server_{this};  // a child, so it moves to the bus thread with us
    std::shared_ptr<WindowList> windows_;
    std::shared_ptr<ReplyRoute> route_;
    std::map<std::uint64_t, Connection> connections_;
    std::uint64_t nextConnection_ = 1;
};

ProgramBus::ProgramBus(QString folder, QString endpointName)
    : folder_(withSlash(std::move(folder))), windows_(std::make_shared<WindowList>()) {
    if (endpointName.isEmpty())
        endpointName = QString::number(MessageDispatcher::processId());
    endpointPath_ = folder_ + kSocketPrefix + endpointName;
    if (!isValidEndpointName(endpointName) || !ensurePrivateFolder(folder_))
        return;

    thread_ = std::make_unique<QThread>();
    thread_->setObjectName(QStringLiteral("ProgramBus"));
    server_ = new Server(windows_);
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
    if (dispatcher.remoteRouter() == this)
        dispatcher.setRemoteRouter(nullptr);
    if (!thread_)
        return;
    Server* server = server_;
    QMetaObject::invokeMethod(
        server_, [server] { delete server; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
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

std::optional<BusAddress> ProgramBus::findWindow(const WindowQuery& query) const {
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
        if (reply && reply->value != 0) {
            return BusAddress{endpoint, WindowHandle(static_cast<std::uint64_t>(reply->value))};
        }
    }
    return std::nullopt;
}

BusFrame ProgramBus::messageFrame(BusKind kind, const BusAddress& to, std::uint32_t message,
                                  std::uintptr_t wParam, std::intptr_t lParam,
                                  const CopyData* copyData) const {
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

std::optional<std::intptr_t> ProgramBus::send(const BusAddress& to, std::uint32_t message,
                                              std::uintptr_t wParam, std::intptr_t lParam,
                                              const CopyData* copyData) const {
    auto reply =
        call(to.endpoint, messageFrame(BusKind::Send, to, message, wParam, lParam, copyData), true);
    if (!reply)
        return std::nullopt;
    return static_cast<std::intptr_t>(reply->value);
}

bool ProgramBus::post(const BusAddress& to, std::uint32_t message, std::uintptr_t wParam,
                      std::intptr_t lParam, const CopyData* copyData) const {
    return call(to.endpoint, messageFrame(BusKind::Post, to, message, wParam, lParam, copyData),
                false)
        .has_value();
}

bool ProgramBus::isWindow(const BusAddress& to) const {
    BusFrame request;
    request.kind = BusKind::IsWindow;
    request.handle = to.handle;
    auto reply = call(to.endpoint, request, true);
    return reply && reply->value != 0;
}

BusAddress ProgramBus::addressOf(WindowHandle handle) const {
    return {folder_ + kSocketPrefix + QString::number(handle.processId()), handle};
}

std::intptr_t ProgramBus::sendRemote(WindowHandle target, std::uint32_t message,
                                     std::uintptr_t wParam, std::intptr_t lParam) {
    const CopyData* record = message == WM_COPYDATA ? copyDataFrom(lParam) : nullptr;
    return send(addressOf(target), message, wParam, lParam, record).value_or(0);
}

bool ProgramBus::postRemote(WindowHandle target, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) {
    return post(addressOf(target), message, wParam, lParam);
}

bool ProgramBus::isRemoteWindow(WindowHandle target) {
    return isWindow(addressOf(target));
}

// One connection per call: connect, write the frame, and for a call that
// wants an answer read until a whole reply frame is there. Every step is
// bounded by the call time-out. A thread that owns windows waits in a nested
// loop, so messages sent to its windows meanwhile are handled; any other
// thread (which nobody can send to) simply blocks on the socket.
std::optional<BusFrame> ProgramBus::call(const QString& endpoint, BusFrame request,
                                         bool awaitReply) const {
    // Without a folder an endpoint's bare name would be looked for in /tmp.
    if (folder_.isEmpty())
        return std::nullopt;
    request.requestId = nextRequestId();
    const auto bytes = encodeBusFrame(request);
    if (!bytes)
        return std::nullopt;

    const QDeadlineTimer deadline(callTimeoutMs_.load());
    std::optional<LocalEventWait> loop;
    if (MessageDispatcher::instance().currentThreadOwnsTargets())
        loop.emplace();
    QLocalSocket socket;
    const auto gone = [&] { return socket.state() == QLocalSocket::UnconnectedState; };
    const auto waitUntil = [&](const std::function<bool()>& done,
                               const std::function<bool(int)>& blockingStep) {
        if (loop)
            return loop->wait(done, deadline);
        while (!done() && !deadline.hasExpired()) {
            const int left = static_cast<int>(std::max<qint64>(1, deadline.remainingTime()));
            if (!blockingStep(left))
                break;
        }
        return done();
    };

    socket.connectToServer(endpoint);
    waitUntil([&] { return gone() || socket.state() == QLocalSocket::ConnectedState; },
              [&](int ms) { return socket.waitForConnected(ms); });
    if (socket.state() != QLocalSocket::ConnectedState)
        return std::nullopt;

    socket.write(*bytes);
    if (!awaitReply) {
        const bool written = waitUntil([&] { return gone() || socket.bytesToWrite() == 0; },
                                       [&](int ms) { return socket.waitForBytesWritten(ms); }) &&
                             !gone();
        socket.disconnectFromServer();
        return written ? std::optional<BusFrame>(request) : std::nullopt;
    }

    QByteArray buffer;
    BusFrameCut cut;
    const auto answered = [&] {
        buffer += socket.readAll();
        cut = cutBusFrame(buffer);
        return cut.status != BusFrameCut::Incomplete || gone();
    };
    waitUntil(answered, [&](int ms) {
        if (socket.bytesToWrite() > 0)
            return socket.waitForBytesWritten(ms);
        return socket.waitForReadyRead(ms);
    });
    socket.abort();
    if (cut.status != BusFrameCut::Complete || cut.frame.kind != BusKind::Reply ||
        cut.frame.requestId != request.requestId) {
        return std::nullopt;
    }
    return cut.frame;
}

}  // namespace platform
