// tessaly_relay_server: the relay double as a program, for the demo and for
// tests that run it beside two clients. Prints "listening <port>" once it
// accepts connections and stops on SIGTERM or SIGINT, after
// --quit-after-seconds, or, with --stop-on-stdin-close, when its standard
// input closes, so it never outlives whoever started it. With --report it
// also prints "welcome <n>" when a sender waits for its peer under number n
// and "kept <user> <extension>" when an item was kept for a user.

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include "tests/servers/relay/RelayServer.h"

namespace {

// What a timer in milliseconds can hold.
constexpr int kMaxQuitAfterSeconds = std::numeric_limits<int>::max() / 1000;

int signalPipe[2] = {-1, -1};

void onStopSignal(int) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

bool installStopSignals() {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGTERM, &action, nullptr) == 0 &&
           ::sigaction(SIGINT, &action, nullptr) == 0;
}

int fail(const QString& text) {
    std::fprintf(stderr, "tessaly_relay_server: %s\n", qPrintable(text));
    return 2;
}

// The hooks run on the relay thread; one line is one write.
void report(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("A local relay server for tests."));
    options.addHelpOption();
    options.addOptions({
        {QStringLiteral("port"), QStringLiteral("TCP port; 0 picks a free one."),
         QStringLiteral("N")},
        {QStringLiteral("address"), QStringLiteral("Address to listen on (127.0.0.1)."),
         QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("quit-after-seconds"), QStringLiteral("Stop after S seconds."),
         QStringLiteral("S")},
        {QStringLiteral("stop-on-stdin-close"), QStringLiteral("Stop when standard input closes.")},
        {QStringLiteral("report"),
         QStringLiteral("Print \"welcome N\" and \"kept USER EXTENSION\" as they happen.")},
    });
    options.process(app);

    bool portOk = false;
    const uint port = options.value(QStringLiteral("port")).toUInt(&portOk);
    if (!options.isSet(QStringLiteral("port")) || !portOk || port > 65535)
        return fail(QStringLiteral("--port N (0 to 65535) is required"));
    const QHostAddress address(options.value(QStringLiteral("address")));
    if (address.isNull())
        return fail(QStringLiteral("--address is not an IP address"));

    std::optional<int> quitAfter;
    if (options.isSet(QStringLiteral("quit-after-seconds"))) {
        bool ok = false;
        const int seconds = options.value(QStringLiteral("quit-after-seconds")).toInt(&ok);
        if (!ok || seconds < 0)
            return fail(QStringLiteral("--quit-after-seconds takes a number from 0"));
        quitAfter = seconds;
    }

    if (!installStopSignals())
        return fail(QStringLiteral("cannot watch for SIGTERM and SIGINT"));
    QSocketNotifier stopSignal(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&stopSignal, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

    std::optional<QSocketNotifier> input;
    if (options.isSet(QStringLiteral("stop-on-stdin-close"))) {
        input.emplace(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&*input, &QSocketNotifier::activated, &app, [&app, &input] {
            char buffer[512];
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
                input->setEnabled(false);
                app.quit();
            }
        });
    }
    if (quitAfter)
        QTimer::singleShot(std::min(*quitAfter, kMaxQuitAfterSeconds) * 1000, &app,
                           &QCoreApplication::quit);

    relayserver::RelayServer server;
    if (options.isSet(QStringLiteral("report"))) {
        server.setWelcomeHook(
            [](quint32 number, int) { report(QStringLiteral("welcome %1").arg(number)); });
        server.setKeptHook([](const relayserver::RelayItem& item) {
            report(QStringLiteral("kept %1 %2").arg(item.recipient, item.extension));
        });
    }
    QString error;
    if (!server.listen(static_cast<quint16>(port), address, &error))
        return fail(QStringLiteral("cannot listen on %1 port %2: %3")
                        .arg(address.toString())
                        .arg(port)
                        .arg(error));
    std::printf("listening %u\n", server.port());
    std::fflush(stdout);
    return app.exec();
}
