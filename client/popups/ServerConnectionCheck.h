#pragma once
// Whether a messenger server answers at an address and port: a TCP
// connection within 1500 ms, then one read of at most 100 bytes that must
// come within 2000 ms and begin with the server's greeting "WhoRU?". Nothing
// is sent. The check runs on the event loop, so the window that started it
// keeps painting and answering meanwhile; Finished comes exactly once per
// Start, never from inside Start.
//
// User-interface thread (the thread of its event loop) only.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QTcpSocket;

class ServerConnectionCheck final : public QObject {
    Q_OBJECT

public:
    static constexpr int kConnectTimeoutMs = 1500;
    static constexpr int kReceiveTimeoutMs = 2000;
    static constexpr int kReceiveBytes = 100;

    enum class Result { Answered, SocketFailed, NotAnswered };

    explicit ServerConnectionCheck(QObject* parent = nullptr);
    ~ServerConnectionCheck() override;

    // Starts a check; one at a time (a running one is dropped unreported).
    void Start(const QString& address, quint16 port);
    bool IsRunning() const { return m_socket != nullptr; }

signals:
    void Finished(ServerConnectionCheck::Result result);

private:
    void OnConnected();
    void OnReadyRead();
    void OnError();
    void OnTimeOut();
    void Finish(Result result);
    void DropSocket();

    QTcpSocket* m_socket = nullptr;
    QTimer m_deadline;
};
