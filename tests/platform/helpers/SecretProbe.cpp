// Child program of the secret hand-over tests. Usage: SecretProbe <report> <args...>
// Resolves its arguments as a program of the suite does at start, writes a JSON
// report to <report>, then waits to be ended, so that the test can look at its
// command line while it runs.
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QThread>

#include "platform/SecretHandOver.h"

namespace {

constexpr int kWaitSeconds = 60;

bool isOpen(int fd) {
    return fd >= 0 && ::fcntl(fd, F_GETFD) != -1;
}

int namedFd() {
    bool ok = false;
    const int fd = qgetenv(platform::SecretHandOver::kEnvironmentVariable).toInt(&ok);
    return ok ? fd : -1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        return 2;
    }
    const QString reportPath = arguments.at(1);
    const int fd = namedFd();

    QJsonObject report;
    report["namedFd"] = fd;
    report["first"] =
        QJsonArray::fromStringList(platform::SecretHandOver::resolveArguments(arguments.mid(2)));
    report["second"] =
        QJsonArray::fromStringList(platform::SecretHandOver::resolveArguments(arguments.mid(2)));
    report["namedFdOpenAfter"] = isOpen(fd);
    report["variableSetAfter"] =
        qEnvironmentVariableIsSet(platform::SecretHandOver::kEnvironmentVariable);

    QSaveFile file(reportPath);
    if (!file.open(QIODevice::WriteOnly)) {
        return 3;
    }
    file.write(QJsonDocument(report).toJson());
    if (!file.commit()) {
        return 3;
    }
    QThread::sleep(kWaitSeconds);
    return 0;
}
