#pragma once
// Another program's endpoint on the bus, answering as that program would:
// it lists the windows a test adds, publishes them in its table as a running
// program of its own slot, and records the messages posted to them. Tests
// give the windows handles of another slot, so the program under test takes
// them for another program's.
//
// Threads: the endpoint runs on a thread of its own, since a caller waiting
// for it handles no socket events; `lock_` guards the windows and the posts.

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QString>

#include "platform/BusWire.h"
#include "platform/Folders.h"
#include "platform/ProgramSlot.h"
#include "platform/WindowHandle.h"
#include "tests/platform/TestThreads.h"

namespace platform::test {

class OtherProgramEndpoint {
public:
    using Post = std::pair<WindowHandle, std::uint32_t>;

    explicit OtherProgramEndpoint(const QString& path)
        : tablePath_(path + QStringLiteral(".windows")) {
        thread_.run([this, path] {
            server_ = new QLocalServer;
            listening_ = server_->listen(path);
            QObject::connect(server_, &QLocalServer::newConnection, server_, [this] {
                while (QLocalSocket* socket = server_->nextPendingConnection())
                    serve(socket);
            });
        });
    }
    ~OtherProgramEndpoint() {
        QFile::remove(tablePath_);
        thread_.run([this] { delete server_; });
    }

    bool isListening() const { return listening_; }
    void add(WindowHandle handle, const QString& caption) {
        std::lock_guard guard(lock_);
        windows_.push_back({handle, caption});
        table_.windows.push_back({handle, QStringLiteral("Other"), caption});
        QFile file(tablePath_);
        if (file.open(QIODevice::WriteOnly))
            file.write(*encodeBusWindowTable(table_));
    }
    std::vector<Post> posted() {
        std::lock_guard guard(lock_);
        return posted_;
    }

private:
    struct Window {
        WindowHandle handle;
        QString caption;
    };

    void serve(QLocalSocket* socket) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            const BusFrameCut cut = cutBusFrame(socket->peek(socket->bytesAvailable()));
            if (cut.status != BusFrameCut::Complete)
                return;
            socket->read(cut.consumed);
            if (auto reply = answer(cut.frame))
                socket->write(*encodeBusFrame(*reply));
        });
    }

    std::optional<BusFrame> answer(const BusFrame& request) {
        std::lock_guard guard(lock_);
        BusFrame reply;
        reply.requestId = request.requestId;
        reply.kind = BusKind::Reply;
        switch (request.kind) {
            case BusKind::FindWindows:
                reply.kind = BusKind::Windows;
                for (const Window& window : windows_)
                    if (request.query.matches(QStringLiteral("Other"), window.caption))
                        reply.handles.push_back(window.handle);
                return reply;
            case BusKind::FindWindow:
                for (const Window& window : windows_)
                    if (request.query.matches(QStringLiteral("Other"), window.caption)) {
                        reply.value = window.handle.value();
                        break;
                    }
                return reply;
            case BusKind::Post:
                posted_.emplace_back(request.handle, request.message);
                return std::nullopt;
            default:
                return reply;
        }
    }

    platform::test::OwnerThread thread_;
    QLocalServer* server_ = nullptr;  // lives on thread_
    bool listening_ = false;
    ProgramSlot slot_{Folders::runtimeFolder()};
    const QString tablePath_;
    std::mutex lock_;  // guards windows_, table_ and posted_
    std::vector<Window> windows_;
    BusWindowTable table_{slot_.number(), slot_.start().first, slot_.runtimeFolder(), {}, {}};
    std::vector<Post> posted_;
};

}  // namespace platform::test
