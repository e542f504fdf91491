#include "client/popups/ServerConnectionCheck.h"

#include <QTcpSocket>

namespace {

const QByteArray kGreeting = QByteArrayLiteral("WhoRU?");

}  // namespace

ServerConnectionCheck::ServerConnectionCheck(QObject* parent) : QObject(parent) {
    m_deadline.setSingleShot(true);
    // Never before the wait is over, as a coarse timer may be.
    m_deadline.setTimerType(Qt::PreciseTimer);
    connect(&m_deadline, &QTimer::timeout, this, &ServerConnectionCheck::OnTimeOut);
}

ServerConnectionCheck::~ServerConnectionCheck() {
    DropSocket();
}

void ServerConnectionCheck::Start(const QString& address, quint16 port) {
    DropSocket();
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, &ServerConnectionCheck::OnConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &ServerConnectionCheck::OnReadyRead);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &ServerConnectionCheck::OnError);
    m_deadline.start(kConnectTimeoutMs);
    // An error found at once (a name that is no host) is still reported
    // from the event loop, as every other result.
    m_socket->connectToHost(address, port);
}

void ServerConnectionCheck::OnConnected() {
    m_deadline.start(kReceiveTimeoutMs);
    if (m_socket->bytesAvailable() > 0)
        OnReadyRead();
}

// One read: whatever came first decides, as the server greets in one piece.
void ServerConnectionCheck::OnReadyRead() {
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    const QByteArray received = m_socket->read(kReceiveBytes);
    if (received.isEmpty())
        return;
    Finish(received.startsWith(kGreeting) ? Result::Answered : Result::NotAnswered);
}

void ServerConnectionCheck::OnError() {
    if (!m_socket)
        return;
    const QAbstractSocket::SocketError error = m_socket->error();
    const bool notMade = error == QAbstractSocket::SocketResourceError ||
                         error == QAbstractSocket::UnsupportedSocketOperationError;
    // Bytes that came with the closing are still the one read.
    if (!notMade && m_socket->bytesAvailable() > 0) {
        const QByteArray received = m_socket->read(kReceiveBytes);
        Finish(received.startsWith(kGreeting) ? Result::Answered : Result::NotAnswered);
        return;
    }
    Finish(notMade ? Result::SocketFailed : Result::NotAnswered);
}

void ServerConnectionCheck::OnTimeOut() {
    Finish(Result::NotAnswered);
}

void ServerConnectionCheck::Finish(Result result) {
    m_deadline.stop();
    DropSocket();
    emit Finished(result);
}

// The socket goes later: Finish may run inside one of its own signals.
void ServerConnectionCheck::DropSocket() {
    if (!m_socket)
        return;
    QTcpSocket* socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    // A made connection ends with the sending side shut, as a peer expects.
    if (socket->state() == QAbstractSocket::ConnectedState)
        socket->disconnectFromHost();
    else
        socket->abort();
    socket->deleteLater();
}
