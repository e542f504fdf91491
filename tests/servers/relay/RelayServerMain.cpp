// tessaly_relay_server: the relay double as a program, for the demo and for
// tests that run it beside two clients. Prints "listening <port>" once it
// accepts connections and stops on SIGTERM or SIGINT, after
// --quit-after-seconds, or, with --stop-on-stdin-close, when its standard
// input closes, so it never outlives whoever started it. With --report it
// also prints "welcome <n>" when a sender waits for its peer under number n
// and "kept <user> <extension>" when an item was kept for a user.

#include <QCoreApplication>

#include "tests/servers/common/ServerProgram.h"
#include "tests/servers/relay/RelayServer.h"

using serverdouble::ServerProgram;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ServerProgram program("tessaly_relay_server",
                          QStringLiteral("A local relay server for tests."));
    program.process(
        app, {},
        {
            {QStringLiteral("report"),
             QStringLiteral("Print \"welcome N\" and \"kept USER EXTENSION\" as they happen.")},
        });
    if (!program.readPlace() || !program.watchForStop())
        return ServerProgram::kFailed;

    relayserver::RelayServer server;
    // The hooks run on the relay thread; one line is one write.
    if (program.isSet(QStringLiteral("report"))) {
        server.setWelcomeHook([](quint32 number, int) {
            ServerProgram::printLine(QStringLiteral("welcome %1").arg(number));
        });
        server.setKeptHook([](const relayserver::RelayItem& item) {
            ServerProgram::printLine(
                QStringLiteral("kept %1 %2").arg(item.recipient, item.extension));
        });
    }
    if (!program.listen(server))
        return ServerProgram::kFailed;
    return app.exec();
}
