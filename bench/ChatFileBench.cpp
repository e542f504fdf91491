// A 1 GiB file offered inside a chat from one client to another on
// loopback, beside the plain file send of the transfer layer in the same
// run: the chat's path (the offer through the messenger server, the
// receiver's "다른 이름으로 저장", the sending chat socket, the receiving
// socket and the receiver's chat window told the file is complete) against
// a file batch between two transfer clients. Each chat client is a
// tessaly_chat_peer_client program with its real chat windows, the
// messenger double runs in this process. Rates are counters in MB/s (10^6
// bytes per second), with the chat's rate over the plain send's; the target
// is at least 0.9.

#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "tests/client/chat/helpers/ChatPeerProcess.h"
#include "tests/integration/transfer/TransferPeerProcess.h"
#include "tests/servers/messenger/MessengerServer.h"
#include "tests/servers/messenger/OrganisationFile.h"
#include "tests/support/FreePort.h"

namespace {

using bench::Application;
using bench::MegabytesPerSecond;
using bench::SecondsOf;
using testsupport::FreePort;

const qint64 kFileBytes = bench::TransferBytes();
// A gigabyte at a few MB/s still ends within this.
constexpr int kTransferWaitMs = 20 * 60 * 1000;
constexpr int kStartWaitMs = 30000;

// One mebibyte of random bytes, repeated: the cipher cannot take a short cut.
bool WriteSource(const QString& path) {
    QByteArray pattern(1 << 20, Qt::Uninitialized);
    QRandomGenerator random(2026);
    for (char& byte : pattern)
        byte = static_cast<char>(random.generate() & 0xFF);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    for (qint64 done = 0; done < kFileBytes; done += pattern.size()) {
        if (file.write(pattern) != pattern.size())
            return false;
    }
    return file.flush();
}

// The file from kimmj's chat window to leesy's: seconds from her answer to
// her window's "열기".
std::optional<double> ChatFileSeconds(const QString& folder, const QString& source,
                                      QString& error) {
    QString reason;
    auto organisation = messengerserver::OrganisationFile::read(
        QStringLiteral(TESSALY_SAMPLE_ORGANISATION), &reason);
    if (!organisation) {
        error = QStringLiteral("the organisation: ") + reason;
        return std::nullopt;
    }
    messengerserver::MessengerServer server(std::move(*organisation));
    const quint16 p2pPort = FreePort();
    if (!server.listen(0) || p2pPort == 0 ||
        !server.setConfigValue(QStringLiteral("P2P_PORT"), QString::number(p2pPort)) ||
        !server.setConfigValue(QStringLiteral("USE_RELAY"), QStringLiteral("N")) ||
        !server.setConfigValue(QStringLiteral("MAX_FILE"), QStringLiteral("0"))) {
        error = QStringLiteral("the messenger server did not start");
        return std::nullopt;
    }
    // leesy logs in first, so her client listens on the peer-to-peer port.
    chatpeer::PeerProcess receiver(QStringLiteral(TESSALY_CHAT_PEER_CLIENT), kTransferWaitMs);
    chatpeer::PeerProcess sender(QStringLiteral(TESSALY_CHAT_PEER_CLIENT), kStartWaitMs);
    const auto logIn = [&](chatpeer::PeerProcess& peer, const QString& id) {
        const QString home = QDir(folder).filePath(id);
        if (!QDir().mkpath(home) || !peer.Start(home, server.port()))
            return false;
        peer.Say(QStringLiteral("login %1 1234").arg(id));
        return peer.WaitFor(u"loggedin") == id;
    };
    if (!logIn(receiver, QStringLiteral("leesy")) || !logIn(sender, QStringLiteral("kimmj"))) {
        error = QStringLiteral("a chat client did not log in");
        return std::nullopt;
    }
    sender.Say(QStringLiteral("open leesy"));
    if (!sender.WaitFor(u"chat")) {
        error = QStringLiteral("no chat opened");
        return std::nullopt;
    }
    sender.Say(QStringLiteral("offer ") + source);
    if (!receiver.WaitFor(u"links", [](const QString& links) {
            return links.startsWith(QStringLiteral("10:수락"));
        })) {
        error = QStringLiteral("the offer did not arrive");
        return std::nullopt;
    }
    const QString target = QDir(folder).filePath(QStringLiteral("chat-received.bin"));
    QElapsedTimer timer;
    timer.start();
    receiver.Say(QStringLiteral("answer saveas 0 ") + target);
    const bool done = receiver
                          .WaitFor(u"links",
                                   [](const QString& links) {
                                       return links.startsWith(QStringLiteral("11:열기"));
                                   })
                          .has_value();
    const double seconds = SecondsOf(timer);
    const qint64 size = QFileInfo(target).size();
    QFile::remove(target);
    if (!done || size != kFileBytes) {
        error = QStringLiteral("the chat's file did not arrive whole (%1 bytes)").arg(size);
        return std::nullopt;
    }
    return seconds;
}

// The same file as a file batch between two transfer clients, directly.
std::optional<double> PlainFileSeconds(const QString& folder, const QString& source,
                                       QString& error) {
    TransferPeerProcess alice;
    TransferPeerProcess bob;
    for (auto [peer, user] : {std::pair{&alice, "alice"}, std::pair{&bob, "bob"}}) {
        TransferPeerProcess::Options options;
        options.user = QString::fromLatin1(user);
        options.home = QDir(folder).filePath(options.user);
        // No relay takes part; the option is required.
        options.relay = QStringLiteral("127.0.0.1:%1").arg(FreePort());
        if (!QDir().mkpath(options.home) ||
            !peer->start(QStringLiteral(TESSALY_TRANSFER_PEER), options, kStartWaitMs)) {
            error = options.user + QStringLiteral(": ") + peer->error();
            return std::nullopt;
        }
    }
    QElapsedTimer timer;
    timer.start();
    if (!alice.command(
            QStringLiteral("file bob 127.0.0.1 %1 direct %2").arg(bob.port()).arg(source))) {
        error = QStringLiteral("the sender took no command");
        return std::nullopt;
    }
    const auto ended =
        alice.waitFor(QStringLiteral("event (100|1002|1003|1004|1005|1006) 1"), kTransferWaitMs);
    const auto received = bob.waitFor(QStringLiteral("(received|failed) (.*)"), kTransferWaitMs);
    const double seconds = SecondsOf(timer);
    if (received)
        QFile::remove(received->captured(2));
    alice.quit(kStartWaitMs);
    bob.quit(kStartWaitMs);
    if (!ended || ended->captured(1) != u"100" || !received ||
        received->captured(1) != u"received") {
        error =
            QStringLiteral("the plain send failed: ") + (ended ? ended->captured(0) : QString());
        return std::nullopt;
    }
    return seconds;
}

void ChatFileBesidePlainFileSend(benchmark::State& state) {
    // The messenger double's thread and the client programs need the
    // application.
    Application();
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("source.bin"));
    if (!folder.isValid() || !WriteSource(source)) {
        state.SkipWithError("cannot write the source file");
        return;
    }
    double chatRate = 0;
    double plainRate = 0;
    for (auto _ : state) {
        QString error;
        const std::optional<double> plain = PlainFileSeconds(folder.path(), source, error);
        const std::optional<double> chat =
            plain ? ChatFileSeconds(folder.path(), source, error) : std::nullopt;
        if (!chat) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        state.SetIterationTime(*chat);
        chatRate = MegabytesPerSecond(kFileBytes, *chat);
        plainRate = MegabytesPerSecond(kFileBytes, *plain);
    }
    state.counters["chat_MB/s"] = chatRate;
    state.counters["plain_MB/s"] = plainRate;
    state.counters["chat/plain"] = plainRate > 0 ? chatRate / plainRate : 0;
    state.counters["MiB"] = static_cast<double>(kFileBytes >> 20);
}

}  // namespace

BENCHMARK(ChatFileBesidePlainFileSend)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
