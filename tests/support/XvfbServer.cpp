#include "tests/support/XvfbServer.h"

#include <QStandardPaths>

namespace testsupport {

namespace {
constexpr int kStartTimeoutMs = 10000;
}

XvfbServer::XvfbServer(const QString& screen) {
    const QString program = QStandardPaths::findExecutable("Xvfb");
    if (program.isEmpty())
        return;
    process_.setProgram(program);
    process_.setArguments({"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", screen});
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.start();
    if (!process_.waitForStarted(kStartTimeoutMs))
        return;
    // Xvfb writes the display number followed by a line end once it accepts
    // connections.
    QByteArray number;
    while (!number.endsWith('\n') && process_.waitForReadyRead(kStartTimeoutMs))
        number += process_.readAllStandardOutput();
    number = number.trimmed();
    if (!number.isEmpty())
        display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(kStartTimeoutMs))
        process_.kill();
    process_.waitForFinished();
}

}  // namespace testsupport
