#pragma once
// A plain client for the server tests, written from raw bytes: it knows
// nothing of the protocol, it writes what a test gives it and reads exactly
// as many bytes as the test expects, so every byte the server sends is
// checked in order. Every wait is bounded.
// One test thread; blocking socket calls without an event loop.

#include <utility>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace messengerserver::test {

// Long enough for a machine busy with other test processes.
inline constexpr int kBoundMs = 20000;

class RawClient {
public:
    bool connectTo(quint16 port) {
        socket_.connectToHost(QHostAddress::LocalHost, port);
        return socket_.waitForConnected(kBoundMs);
    }

    bool write(const QByteArray& bytes) {
        if (socket_.write(bytes) != bytes.size())
            return false;
        while (socket_.bytesToWrite() > 0) {
            if (!socket_.waitForBytesWritten(kBoundMs))
                return false;
        }
        return true;
    }

    // The next `count` bytes from the server; fewer when the bound passed or
    // the server closed first.
    QByteArray read(qsizetype count) {
        const QDeadlineTimer deadline(kBoundMs);
        while (buffer_.size() < count && fill(deadline)) {
        }
        const QByteArray taken = buffer_.left(count);
        buffer_.remove(0, taken.size());
        return taken;
    }

    // Everything up to and including the first `end`; empty when it did not
    // come within the bound.
    QByteArray readThrough(const QByteArray& end) {
        const QDeadlineTimer deadline(kBoundMs);
        qsizetype at = -1;
        while ((at = buffer_.indexOf(end)) < 0) {
            if (!fill(deadline))
                return {};
        }
        const QByteArray taken = buffer_.left(at + end.size());
        buffer_.remove(0, taken.size());
        return taken;
    }

    // True when the server closed the connection; what it sent before stays
    // readable.
    bool waitForClosedByServer() {
        const QDeadlineTimer deadline(kBoundMs);
        while (socket_.state() == QAbstractSocket::ConnectedState) {
            if (!fill(deadline) && socket_.state() == QAbstractSocket::ConnectedState)
                return false;
        }
        return true;
    }

    void disconnect() {
        socket_.disconnectFromHost();
        if (socket_.state() != QAbstractSocket::UnconnectedState)
            socket_.waitForDisconnected(kBoundMs);
    }

private:
    bool fill(const QDeadlineTimer& deadline) {
        if (socket_.bytesAvailable() == 0) {
            if (deadline.hasExpired() ||
                !socket_.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
                return false;
        }
        buffer_.append(socket_.readAll());
        return true;
    }

    QTcpSocket socket_;
    QByteArray buffer_;
};

// The next bytes from the server are exactly these.
inline void expectNext(RawClient& client, const QByteArray& bytes) {
    EXPECT_EQ(client.read(bytes.size()), bytes);
}

// Connects and logs in with `answer` ("<id>\t<password>") from `address`
// through the whole download, each request's answer read through its end
// word, and the user's own "Status" after "HaveAGoodTime". What the server
// sent after "Password", from "Welcome" on, in order;
// empty (with the step that failed reported) when a step failed or did not
// come in time.
inline QByteArray logInThroughDownload(RawClient& client, quint16 port, const QByteArray& answer,
                                       const QByteArray& address) {
    const QByteArray greeting = "WhoRU?\f";
    const QByteArray passwordStep = "Password\f";
    const QByteArray welcome = "Welcome\f";
    if (!client.connectTo(port) || client.read(greeting.size()) != greeting) {
        ADD_FAILURE() << "no greeting";
        return {};
    }
    if (!client.write(answer) || client.read(passwordStep.size()) != passwordStep) {
        ADD_FAILURE() << "no password step for " << answer.toStdString();
        return {};
    }
    if (!client.write("Password\t" + address + "\f") || client.read(welcome.size()) != welcome) {
        ADD_FAILURE() << "no welcome for " << answer.toStdString();
        return {};
    }
    const std::pair<QByteArray, QByteArray> steps[] = {
        {"GOR\f", "\f"},
        {"OrganizationRequest\f", "OrganizationEnd\f"},
        {"FavorateRequest\f", "FavorateEnd\f"},
        {"MyFolderRequest\f", "MyFolderEnd\f"},
        {"ConfigRequest\f", "ConfigEnd\f"},
        {"Thanks\f", "GOREND\f"},
        {"GUL\f", "HaveAGoodTime\f"},
    };
    QByteArray stream = welcome;
    for (const auto& [request, end] : steps) {
        const QByteArray got = client.write(request) ? client.readThrough(end) : QByteArray();
        if (got.isEmpty()) {
            ADD_FAILURE() << "no answer to " << request.toStdString();
            return {};
        }
        stream += got;
    }
    const QByteArray status = client.readThrough("\f");
    if (!status.startsWith("Status\t")) {
        ADD_FAILURE() << "no own status after the login";
        return {};
    }
    return stream + status;
}

}  // namespace messengerserver::test
