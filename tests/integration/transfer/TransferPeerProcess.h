#pragma once
// One tessaly_transfer_peer program run by a test or a benchmark: started
// with its own home folder, steered by command lines, and read back line by
// line. Every wait is bounded. Another line-speaking program of the suite
// (tessaly_group_message_sender) runs through launch().
//
// Threads: used by the thread that created it (QProcess's rule); the lines
// are read while that thread waits here.

#include <optional>

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

class TransferPeerProcess {
public:
    struct Options {
        QString user;
        QString home;
        QString relay;  // host:port
        bool consentMode = false;
        int p2pPort = 0;
        int cipherWorkers = 0;  // 0: one per core
    };

    TransferPeerProcess() = default;
    // Ends the program by its id if it still runs.
    ~TransferPeerProcess();
    TransferPeerProcess(const TransferPeerProcess&) = delete;
    TransferPeerProcess& operator=(const TransferPeerProcess&) = delete;

    // Starts the program and waits until it listens; false (see error())
    // when it does not within ms.
    bool start(const QString& program, const Options& options, int ms);
    // Starts any program with these arguments and waits only until it runs;
    // false (see error()) when it does not within ms.
    bool launch(const QString& program, const QStringList& arguments, int ms);
    quint16 port() const { return port_; }
    QString error() const { return error_; }

    bool command(const QString& line);
    // The first line so far or within ms that matches the whole pattern.
    std::optional<QRegularExpressionMatch> waitFor(const QString& pattern, int ms);
    // Waits until `count` lines match; the matches in order.
    QList<QRegularExpressionMatch> waitForCount(const QString& pattern, int count, int ms);
    // The lines that match, without waiting for more.
    QList<QRegularExpressionMatch> matching(const QString& pattern) const;
    QStringList lines() const { return lines_; }

    // Sends "quit" and waits for the end; true when it ended with code 0.
    bool quit(int ms);
    // Waits for a program that ends by itself; true when it ended with
    // code 0 within ms. Its last lines are read.
    bool waitForExit(int ms);
    // Ends the program at once (SIGKILL) and waits for it.
    void kill(int ms);
    qint64 processId() const { return process_.processId(); }

private:
    // Reads what has come; false when nothing came within ms.
    bool readMore(int ms);
    void takeLines();

    QProcess process_;
    QByteArray pending_;
    QStringList lines_;
    quint16 port_ = 0;
    QString error_;
};
