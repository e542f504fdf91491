// tessaly_transfer_peer --user ID --home DIR [--p2p-port N] --relay HOST:PORT
//     [--allow-mode Y|N] [--cipher-workers N]
// One headless client of the transfer layer (TransferPeer.h says what it
// reads and writes). Everything it keeps goes under the home folder.

#include <cstdio>

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>

#include "tests/integration/transfer/PeerHome.h"
#include "tests/integration/transfer/TransferPeer.h"

namespace {

int Usage(const char* why) {
    std::fprintf(stderr, "tessaly_transfer_peer: %s\n", why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QString homeError;
    if (!peerhome::PrepareHeadlessProgram(argc, argv, homeError))
        return Usage(qPrintable(homeError));
    const QString home = peerhome::HomeArgument(argc, argv);

    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("user id"),
                                  QStringLiteral("ID"));
    const QCommandLineOption homeOption(QStringLiteral("home"), QStringLiteral("home folder"),
                                        QStringLiteral("DIR"));
    const QCommandLineOption p2pPort(QStringLiteral("p2p-port"), QStringLiteral("listen port"),
                                     QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption relay(QStringLiteral("relay"), QStringLiteral("relay server"),
                                   QStringLiteral("HOST:PORT"));
    const QCommandLineOption allowMode(QStringLiteral("allow-mode"), QStringLiteral("consent mode"),
                                       QStringLiteral("Y|N"), QStringLiteral("N"));
    const QCommandLineOption cipherWorkers(QStringLiteral("cipher-workers"),
                                           QStringLiteral("transfer workers (0: one per core)"),
                                           QStringLiteral("N"), QStringLiteral("0"));
    parser.addOptions({user, homeOption, p2pPort, relay, allowMode, cipherWorkers});
    if (!parser.parse(app.arguments()))
        return Usage(qPrintable(parser.errorText()));

    TransferPeerOptions options;
    options.user = parser.value(user);
    options.home = home;
    bool portOk = false;
    options.p2pPort = parser.value(p2pPort).toInt(&portOk);
    const QString relayText = parser.value(relay);
    const qsizetype colon = relayText.lastIndexOf(u':');
    bool relayOk = false;
    if (colon > 0) {
        options.relayHost = relayText.left(colon);
        options.relayPort = relayText.mid(colon + 1).toInt(&relayOk);
    }
    const QString mode = parser.value(allowMode);
    options.consentMode = mode == u"Y";
    bool workersOk = false;
    options.cipherWorkers = parser.value(cipherWorkers).toInt(&workersOk);
    if (options.user.isEmpty() || !portOk || !relayOk || (mode != u"Y" && mode != u"N") ||
        !workersOk || options.cipherWorkers < 0)
        return Usage(
            "--user ID, --relay HOST:PORT, --p2p-port N, --allow-mode Y|N and --cipher-workers N");

    TransferPeer peer(options);
    if (!peer.start())
        return 1;
    return app.exec();
}
