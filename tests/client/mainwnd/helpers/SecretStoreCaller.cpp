// A caller of the login page's secret store, for the test of a store that
// never answers: it uses the store on the session bus it was started with
// and prints what a caller sees, one line each. The test owns that bus; a
// program of its own keeps the desktop library's link to the bus (which
// ends its program when the bus goes) out of the test's process.
//
//   tessaly_secret_store_caller <answer bound in ms> <log file>
//
// Lines: "save ran-events=<0|1>", "forget ran-events=<0|1>",
// "load ran-events=<0|1> answered=<0|1>", then, once the first load has
// its answer, "first-load password=<text>" and "first-save kept=<0|1|->"
// (- while the save has no answer), then "again answered=<0|1>
// password=<text>" for a second load, "save-again answered=<0|1>
// kept=<0|1>" for a second save, and "done" after forgetting once more and
// waiting twice the bound. Exits with 0, or 1 when
// the first load got no answer within 20 seconds.
#include <cstdio>
#include <optional>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QTimer>

#include "client/mainwnd/KeychainPasswordStore.h"
#include "core/CLogFile.h"

namespace {

constexpr int kAnswerWaitMs = 20000;

void say(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

void runEventsFor(int ms) {
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return 2;
    const int bound = args[1].toInt();
    CLogFile::Instance().Open(args[2], false);
    const QString user = QStringLiteral("kimmj");
    const QString secret = QStringLiteral("s3cret!");

    KeychainPasswordStore store(bound);
    bool callersEventRan = false;
    QTimer::singleShot(0, [&] { callersEventRan = true; });
    std::optional<bool> kept;
    store.save(user, secret, [&](bool k) { kept = k; });
    say(QStringLiteral("save ran-events=%1").arg(int(callersEventRan)));
    store.forget(user);
    say(QStringLiteral("forget ran-events=%1").arg(int(callersEventRan)));
    std::optional<QString> loaded;
    store.load(user, [&](const QString& password) { loaded = password; });
    say(QStringLiteral("load ran-events=%1 answered=%2")
            .arg(int(callersEventRan))
            .arg(int(loaded.has_value())));

    const QDeadlineTimer deadline(kAnswerWaitMs);
    while (!loaded && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!loaded)
        return 1;
    say(QStringLiteral("first-load password=%1").arg(*loaded));
    say(QStringLiteral("first-save kept=%1")
            .arg(kept ? QString::number(int(*kept)) : QStringLiteral("-")));

    loaded.reset();
    store.load(user, [&](const QString& password) { loaded = password; });
    say(QStringLiteral("again answered=%1 password=%2")
            .arg(int(loaded.has_value()))
            .arg(loaded.value_or(QString())));
    kept.reset();
    store.save(user, secret, [&](bool k) { kept = k; });
    say(QStringLiteral("save-again answered=%1 kept=%2")
            .arg(int(kept.has_value()))
            .arg(int(kept.value_or(true))));
    store.forget(user);
    runEventsFor(2 * bound);
    CLogFile::Instance().Close();
    say(QStringLiteral("done"));
    return 0;
}
