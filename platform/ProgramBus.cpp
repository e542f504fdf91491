#include "platform/ProgramBus.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <iterator>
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
const QString kTableSuffix = QStringLiteral(".windows");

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
// also handle the messages sent to the calling thread meanwhile. A caller
// that wants no answer does not wait for room in a full backlog either: an
// endpoint that lets nobody in (a program that is stopped, or hangs with
// callers piling up) makes it fail at once instead.
class CallSocket {
public:
    enum class FullBacklog { WaitForRoom, Fail };

    CallSocket(const QString& endpoint, QDeadlineTimer deadline, FullBacklog fullBacklog)
        : socket_(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)),
          deadline_(deadline),
          fullBacklog_(fullBacklog) {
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
            if (errno != EAGAIN || fullBacklog_ == FullBacklog::Fail || deadline_.hasExpired())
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
    FullBacklog fullBacklog_;
    bool connected_ = false;
};

}  // namespace

// The windows this program shows to others. Shared by the owner of the bus
// and its server thread. While the endpoint listens, every change is
// published in its table file at once (written aside, then renamed over the
// old one, so a reader sees one table or the other).
struct ProgramBus::WindowList {
    using Window = BusWindowTable::Window;
    std::mutex lock;  // guards everything below
    std::vector<Window> windows;
    std::deque<WindowHandle> withdrawn;  // newest last
    QString tablePath;                   // empty while nothing is published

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

    void add(Window window) {
        std::lock_guard guard(lock);
        std::erase(withdrawn, window.handle);
        windows.push_back(std::move(window));
        publish();
    }

    void setCaption(WindowHandle handle, const QString& caption) {
        std::lock_guard guard(lock);
        bool changed = false;
        for (Window& window : windows) {
            if (window.handle == handle && window.caption != caption) {
                window.caption = caption;
                changed = true;
            }
        }
        if (changed)
            publish();
    }

    void remove(WindowHandle handle) {
        std::lock_guard guard(lock);
        if (std::erase_if(windows, [handle](const Window& w) { return w.handle == handle; }) == 0)
            return;
        withdrawn.push_back(handle);
        if (withdrawn.size() > kMaxWithdrawnWindows)
            withdrawn.pop_front();
        publish();
    }

    void startPublishing(const QString& path) {
        std::lock_guard guard(lock);
        tablePath = path;
        publish();
    }

    void stopPublishing() {
        std::lock_guard guard(lock);
        if (!tablePath.isEmpty())
            QFile::remove(tablePath);
        tablePath.clear();
    }

private:
    // Under the lock.
    void publish() {
        if (tablePath.isEmpty())
            return;
        ProgramSlot& slot = ProgramSlot::thisProcess();
        BusWindowTable table;
        table.slot = slot.number();
        table.firstSerial = slot.start().first;
        table.runtimeFolder = slot.runtimeFolder();
        // Windows of other programs are never served, so never published.
        std::copy_if(windows.begin(), windows.end(), std::back_inserter(table.windows),
                     [](const Window& w) { return MessageDispatcher::isLocal(w.handle); });
        table.withdrawn.assign(withdrawn.begin(), withdrawn.end());
        const std::optional<QByteArray> bytes = encodeBusWindowTable(table);
        if (!bytes || !writeReplacing(tablePath, *bytes))
            qWarning("ProgramBus: could not publish the windows in %s", qUtf8Printable(tablePath));
    }

    static bool writeReplacing(const QString& path, const QByteArray& bytes) {
        const QByteArray target = QFile::encodeName(path);
        const QByteArray aside = target + ".new";
        Descriptor fd(::open(aside.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                             0600));
        if (fd.get() < 0)
            return false;
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd.get(), bytes.constData() + done,
                                      static_cast<std::size_t>(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += n;
        }
        return ::rename(aside.constData(), target.constData()) == 0;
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

    // Searches read what the endpoints publish: no endpoint is asked, so a
    // program that hangs or is stopped holds up no search.
    std::optional<BusAddress> findWindow(const WindowQuery& query) const {
        std::optional<BusAddress> first;
        forEachMatch(query, [&](BusAddress found) {
            first = std::move(found);
            return false;
        });
        return first;
    }

    std::vector<BusAddress> findWindows(const WindowQuery& query) const {
        std::vector<BusAddress> found;
        forEachMatch(query, [&](BusAddress window) {
            found.push_back(std::move(window));
            return found.size() < kMaxFoundWindows;
        });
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

    // What the program's table and slot tell: gone when the program ended
    // (its table or its hold on the slot is gone), when the handle is of
    // another start than the one that holds the slot, or when the program
    // took the window off the bus; otherwise it may live.
    bool mayBeRemoteWindow(WindowHandle target) override {
        const std::optional<BusWindowTable> table =
            readTable(addressOf(target).endpoint + kTableSuffix);
        if (!table || table->slot != target.slot())
            return false;
        const std::optional<ProgramSlot::Start> start = runningStartOf(*table);
        return start && start->covers(target.serial()) &&
               std::find(table->withdrawn.begin(), table->withdrawn.end(), target) ==
                   table->withdrawn.end();
    }

private:
    // Calls `take` with each matching window of a live endpoint, the
    // endpoints in name order and each one's windows in the order they were
    // listed, while it answers true.
    template <typename Take>
    void forEachMatch(const WindowQuery& query, Take take) const {
        for (const auto& [endpoint, table] : liveTables()) {
            // A window of this process counts only while it lives.
            const bool ours = isOfThisProcess(table);
            for (const BusWindowTable::Window& window : table.windows) {
                const bool gone =
                    ours && !MessageDispatcher::instance().isLocalWindow(window.handle);
                if (window.handle && !gone && query.matches(window.className, window.caption) &&
                    !take(BusAddress{endpoint, window.handle}))
                    return;
            }
        }
    }

    static bool isOfThisProcess(const BusWindowTable& table) {
        const ProgramSlot& slot = ProgramSlot::thisProcess();
        return table.slot == slot.number() && table.firstSerial == slot.start().first &&
               table.runtimeFolder == slot.runtimeFolder();
    }

    // The tables of the endpoints whose program still runs, by endpoint
    // socket, in name order with numbers by their value ("bus-2" before
    // "bus-10"); none without a folder. A table a program left behind when
    // it died is skipped.
    std::vector<std::pair<QString, BusWindowTable>> liveTables() const {
        std::vector<std::pair<QString, BusWindowTable>> tables;
        if (folder_.isEmpty())
            return tables;
        QStringList names;
        for (const QString& file : QDir(folder_).entryList({kSocketPrefix + u'*' + kTableSuffix},
                                                            QDir::Files)) {
            const QString name =
                file.mid(kSocketPrefix.size(), file.size() - kSocketPrefix.size() - kTableSuffix.size());
            if (isValidEndpointName(name))
                names.push_back(name);
        }
        std::sort(names.begin(), names.end(), comesBefore);
        for (const QString& name : names) {
            const QString endpoint = folder_ + kSocketPrefix + name;
            std::optional<BusWindowTable> table = readTable(endpoint + kTableSuffix);
            if (table && runningStartOf(*table))
                tables.emplace_back(endpoint, std::move(*table));
        }
        return tables;
    }

    // The start of the slot that wrote the table, while it runs.
    static std::optional<ProgramSlot::Start> runningStartOf(const BusWindowTable& table) {
        const auto start = ProgramSlot::runningStart(table.runtimeFolder, table.slot);
        if (!start || start->first != table.firstSerial)
            return std::nullopt;
        return start;
    }

    static std::optional<BusWindowTable> readTable(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBusTableBytes)
            return std::nullopt;
        return decodeBusWindowTable(file.read(kMaxBusTableBytes + 1));
    }

    // Names that are numbers (the programs' slots) by their value, before
    // any other name; those by their text.
    static bool comesBefore(const QString& a, const QString& b) {
        bool aIsNumber = false;
        bool bIsNumber = false;
        const qulonglong aValue = a.toULongLong(&aIsNumber);
        const qulonglong bValue = b.toULongLong(&bIsNumber);
        if (aIsNumber != bIsNumber)
            return aIsNumber;
        if (aIsNumber && aValue != bValue)
            return aValue < bValue;
        return a < b;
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
        CallSocket socket(endpoint, QDeadlineTimer(timeoutMs_.load()),
                          awaitReply ? CallSocket::FullBacklog::WaitForRoom
                                     : CallSocket::FullBacklog::Fail);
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
    if (listening_)
        windows_->startPublishing(endpointPath_ + kTableSuffix);
}

ProgramBus::~ProgramBus() {
    MessageDispatcher& dispatcher = MessageDispatcher::instance();
    if (dispatcher.remoteRouter() == caller_)
        dispatcher.setRemoteRouter(nullptr);
    windows_->stopPublishing();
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
    windows_->add({handle, className, caption});
}

void ProgramBus::setCaption(WindowHandle handle, const QString& caption) {
    windows_->setCaption(handle, caption);
}

void ProgramBus::removeWindow(WindowHandle handle) {
    windows_->remove(handle);
}

std::optional<BusAddress> ProgramBus::findOwnWindow(const WindowQuery& query) const {
    const WindowHandle found = windows_->find(query);
    if (!found)
        return std::nullopt;
    return BusAddress{endpointPath_, found};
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
