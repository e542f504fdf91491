#include "tests/integration/transfer/TransferPeerProcess.h"

#include <QDeadlineTimer>

namespace {

QList<QRegularExpressionMatch> Matches(const QStringList& lines, const QString& pattern) {
    const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern));
    QList<QRegularExpressionMatch> found;
    for (const QString& line : lines) {
        QRegularExpressionMatch match = whole.match(line);
        if (match.hasMatch())
            found.append(match);
    }
    return found;
}

}  // namespace

TransferPeerProcess::~TransferPeerProcess() {
    if (process_.state() != QProcess::NotRunning)
        kill(5000);
}

bool TransferPeerProcess::start(const QString& program, const Options& options, int ms) {
    QStringList arguments{QStringLiteral("--user"),
                          options.user,
                          QStringLiteral("--home"),
                          options.home,
                          QStringLiteral("--relay"),
                          options.relay,
                          QStringLiteral("--p2p-port"),
                          QString::number(options.p2pPort),
                          QStringLiteral("--allow-mode"),
                          options.consentMode ? QStringLiteral("Y") : QStringLiteral("N"),
                          QStringLiteral("--cipher-workers"),
                          QString::number(options.cipherWorkers)};
    if (!launch(program, arguments, ms))
        return false;
    const auto listening = waitFor(QStringLiteral("listening (\\d+)"), ms);
    if (!listening) {
        error_ = QStringLiteral("no listener; it said: ") + lines_.join(u" | ");
        return false;
    }
    port_ = static_cast<quint16>(listening->captured(1).toUInt());
    return true;
}

bool TransferPeerProcess::launch(const QString& program, const QStringList& arguments, int ms) {
    // What the program says on standard error goes to the test's output.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(program, arguments);
    if (!process_.waitForStarted(ms)) {
        error_ = QStringLiteral("cannot start ") + program + QStringLiteral(": ") +
                 process_.errorString();
        return false;
    }
    return true;
}

bool TransferPeerProcess::command(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    return process_.write(bytes) == bytes.size() && process_.waitForBytesWritten(5000);
}

std::optional<QRegularExpressionMatch> TransferPeerProcess::waitFor(const QString& pattern,
                                                                    int ms) {
    QList<QRegularExpressionMatch> found = waitForCount(pattern, 1, ms);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

QList<QRegularExpressionMatch> TransferPeerProcess::waitForCount(const QString& pattern, int count,
                                                                 int ms) {
    const QDeadlineTimer deadline(ms);
    for (;;) {
        QList<QRegularExpressionMatch> found = Matches(lines_, pattern);
        if (found.size() >= count)
            return found;
        if (deadline.hasExpired() || !readMore(static_cast<int>(deadline.remainingTime())))
            return {};
    }
}

QList<QRegularExpressionMatch> TransferPeerProcess::matching(const QString& pattern) const {
    return Matches(lines_, pattern);
}

bool TransferPeerProcess::readMore(int ms) {
    if (process_.bytesAvailable() == 0 && !process_.waitForReadyRead(ms)) {
        // The program may have ended after its last lines.
        pending_ += process_.readAllStandardOutput();
        takeLines();
        return false;
    }
    pending_ += process_.readAllStandardOutput();
    takeLines();
    return true;
}

void TransferPeerProcess::takeLines() {
    qsizetype end;
    while ((end = pending_.indexOf('\n')) >= 0) {
        lines_.append(QString::fromUtf8(pending_.left(end)));
        pending_.remove(0, end + 1);
    }
}

bool TransferPeerProcess::quit(int ms) {
    if (process_.state() == QProcess::NotRunning)
        return false;
    command(QStringLiteral("quit"));
    process_.closeWriteChannel();
    return waitForExit(ms);
}

bool TransferPeerProcess::waitForExit(int ms) {
    // QProcess keeps reading standard output while it waits.
    process_.waitForFinished(ms);
    pending_ += process_.readAllStandardOutput();
    takeLines();
    if (process_.state() != QProcess::NotRunning) {
        kill(5000);
        return false;
    }
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

void TransferPeerProcess::kill(int ms) {
    process_.kill();
    process_.waitForFinished(ms);
    pending_ += process_.readAllStandardOutput();
    takeLines();
}
