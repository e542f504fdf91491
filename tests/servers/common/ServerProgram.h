#pragma once
// What the server doubles' programs share: the options every one of them
// takes (--port, --address, --quit-after-seconds, --stop-on-stdin-close), the
// ways to stop (SIGTERM or SIGINT, the quit timer, the end of standard input,
// so a program never outlives whoever started it), "listening <port>" once it
// accepts connections, and errors as "<program>: <text>" with exit code 2.
// Main thread; made after the QCoreApplication and gone before it.

#include <cstdio>
#include <optional>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QList>
#include <QSocketNotifier>
#include <QString>

namespace serverdouble {

class ServerProgram {
public:
    static constexpr int kFailed = 2;

    ServerProgram(const char* name, const QString& description);
    ServerProgram(const ServerProgram&) = delete;
    ServerProgram& operator=(const ServerProgram&) = delete;

    // Reads the command line: the shared options with the double's own
    // `serverOptions` after --address and its `reportOptions` last. --help
    // and unknown options end the program as QCommandLineParser does.
    void process(const QCoreApplication& app, const QList<QCommandLineOption>& serverOptions,
                 const QList<QCommandLineOption>& reportOptions);
    const QCommandLineParser& options() const { return options_; }
    bool isSet(const QString& option) const { return options_.isSet(option); }
    // The option's value as a number from 0; nullopt when it is not one.
    std::optional<int> readCount(const QString& option) const;

    // Prints "<program>: <text>" on standard error; returns kFailed.
    int fail(const QString& text) const;

    // Reads --port and --address; false once it has said what is wrong.
    [[nodiscard]] bool readPlace();
    // Reads --quit-after-seconds and starts to watch for the ways to stop;
    // false once it has said what is wrong.
    [[nodiscard]] bool watchForStop();
    // Has the server listen where the options say and prints
    // "listening <port>"; false once it has said what is wrong.
    template <typename Server>
    [[nodiscard]] bool listen(Server& server);

    // One line on standard output, written at once.
    static void printLine(const QString& line);

private:
    bool cannotListen(const QString& error) const;
    void stopOnStdinClose();

    const char* name_;
    QCommandLineParser options_;
    quint16 port_ = 0;
    QHostAddress address_;
    std::optional<QSocketNotifier> stopSignal_;
    std::optional<QSocketNotifier> input_;
};

template <typename Server>
bool ServerProgram::listen(Server& server) {
    QString error;
    if (!server.listen(port_, address_, &error))
        return cannotListen(error);
    std::printf("listening %u\n", server.port());
    std::fflush(stdout);
    return true;
}

}  // namespace serverdouble
