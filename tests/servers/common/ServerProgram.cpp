#include "tests/servers/common/ServerProgram.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

#include <QTimer>

namespace serverdouble {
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

}  // namespace

ServerProgram::ServerProgram(const char* name, const QString& description) : name_(name) {
    options_.setApplicationDescription(description);
    options_.addHelpOption();
}

void ServerProgram::process(const QCoreApplication& app,
                            const QList<QCommandLineOption>& serverOptions,
                            const QList<QCommandLineOption>& reportOptions) {
    options_.addOptions({
        {QStringLiteral("port"), QStringLiteral("TCP port; 0 picks a free one."),
         QStringLiteral("N")},
        {QStringLiteral("address"), QStringLiteral("Address to listen on (127.0.0.1)."),
         QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1")},
    });
    options_.addOptions(serverOptions);
    options_.addOptions({
        {QStringLiteral("quit-after-seconds"), QStringLiteral("Stop after S seconds."),
         QStringLiteral("S")},
        {QStringLiteral("stop-on-stdin-close"), QStringLiteral("Stop when standard input closes.")},
    });
    options_.addOptions(reportOptions);
    options_.process(app);
}

std::optional<int> ServerProgram::readCount(const QString& option) const {
    bool ok = false;
    const int value = options_.value(option).toInt(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

int ServerProgram::fail(const QString& text) const {
    std::fprintf(stderr, "%s: %s\n", name_, qPrintable(text));
    return kFailed;
}

bool ServerProgram::readPlace() {
    bool portOk = false;
    const uint port = options_.value(QStringLiteral("port")).toUInt(&portOk);
    if (!options_.isSet(QStringLiteral("port")) || !portOk || port > 65535) {
        fail(QStringLiteral("--port N (0 to 65535) is required"));
        return false;
    }
    address_ = QHostAddress(options_.value(QStringLiteral("address")));
    if (address_.isNull()) {
        fail(QStringLiteral("--address is not an IP address"));
        return false;
    }
    port_ = static_cast<quint16>(port);
    return true;
}

bool ServerProgram::watchForStop() {
    std::optional<int> quitAfter;
    if (options_.isSet(QStringLiteral("quit-after-seconds"))) {
        quitAfter = readCount(QStringLiteral("quit-after-seconds"));
        if (!quitAfter) {
            fail(QStringLiteral("--quit-after-seconds takes a number from 0"));
            return false;
        }
    }
    if (!installStopSignals()) {
        fail(QStringLiteral("cannot watch for SIGTERM and SIGINT"));
        return false;
    }
    stopSignal_.emplace(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&*stopSignal_, &QSocketNotifier::activated, QCoreApplication::instance(),
                     &QCoreApplication::quit);
    if (options_.isSet(QStringLiteral("stop-on-stdin-close")))
        stopOnStdinClose();
    if (quitAfter)
        QTimer::singleShot(std::min(*quitAfter, kMaxQuitAfterSeconds) * 1000,
                           QCoreApplication::instance(), &QCoreApplication::quit);
    return true;
}

void ServerProgram::stopOnStdinClose() {
    input_.emplace(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&*input_, &QSocketNotifier::activated, QCoreApplication::instance(), [this] {
        char buffer[512];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
            input_->setEnabled(false);
            QCoreApplication::quit();
        }
    });
}

bool ServerProgram::cannotListen(const QString& error) const {
    fail(QStringLiteral("cannot listen on %1 port %2: %3")
             .arg(address_.toString())
             .arg(port_)
             .arg(error));
    return false;
}

void ServerProgram::printLine(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

}  // namespace serverdouble
