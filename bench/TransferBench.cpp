// A 1 GiB file batch from one client to another on loopback, directly and
// through the relay double, beside what bounds it: the text cipher alone
// (SEED-ECB and Base64, enciphered and deciphered in the 1024-byte chunks
// the senders use) and a plain TCP copy of the same size. Each client is a
// tessaly_transfer_peer program, as the client is a process of its own;
// the relay double runs in this process. Rates are counters in MB/s
// (10^6 bytes per second); the transfers also give their rate over the
// cipher's, measured once per run.

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "core/TextCipher.h"
#include "tests/integration/transfer/TransferPeerProcess.h"
#include "tests/servers/relay/RelayServer.h"

namespace {

using bench::Application;
using bench::MegabytesPerSecond;

const qint64 kTransferBytes = bench::TransferBytes();
constexpr int kChunk = 1024;
// A gigabyte at a few MB/s still ends within this.
constexpr int kTransferWaitMs = 20 * 60 * 1000;
constexpr int kStartWaitMs = 20000;

// One mebibyte of random bytes, repeated: the cipher cannot take a short cut
// on it, and it costs nothing to make.
const QByteArray& Pattern() {
    static const QByteArray pattern = [] {
        QByteArray bytes(1 << 20, Qt::Uninitialized);
        QRandomGenerator random(2026);
        for (char& byte : bytes)
            byte = static_cast<char>(random.generate() & 0xFF);
        return bytes;
    }();
    return pattern;
}

struct CipherRates {
    double both = 0;  // both directions, one after the other, in MB/s of plain text
    double encipher = 0;
    double decipher = 0;
};

// Enciphers and deciphers 1 GiB in the senders' chunks, as the sending and
// the receiving client do between them.
CipherRates MeasureCipher() {
    const QByteArray& pattern = Pattern();
    double encipherSeconds = 0;
    double decipherSeconds = 0;
    for (qint64 done = 0; done < kTransferBytes; done += pattern.size()) {
        std::vector<QByteArray> groups;
        groups.reserve(pattern.size() / kChunk);
        QElapsedTimer timer;
        timer.start();
        for (qsizetype at = 0; at < pattern.size(); at += kChunk) {
            // The cipher appends: each chunk gets its own text, as a sender's does.
            QByteArray cipher;
            SeedEncryptBuffer(QByteArrayView(pattern).sliced(at, kChunk), cipher);
            groups.push_back(std::move(cipher));
        }
        encipherSeconds += static_cast<double>(timer.nsecsElapsed()) / 1e9;
        timer.restart();
        for (const QByteArray& text : groups) {
            QByteArray plain;
            if (!SeedDecryptBuffer(text, plain))
                return {};
            benchmark::DoNotOptimize(plain.data());
        }
        decipherSeconds += static_cast<double>(timer.nsecsElapsed()) / 1e9;
    }
    return {MegabytesPerSecond(kTransferBytes, encipherSeconds + decipherSeconds),
            MegabytesPerSecond(kTransferBytes, encipherSeconds),
            MegabytesPerSecond(kTransferBytes, decipherSeconds)};
}

// Measured once per run, for the transfers' ratio.
const CipherRates& Cipher() {
    static const CipherRates rates = MeasureCipher();
    return rates;
}

void SetCipherCounters(benchmark::State& state) {
    state.counters["cipher_MB/s"] = Cipher().both;
    state.counters["encipher_MB/s"] = Cipher().encipher;
    state.counters["decipher_MB/s"] = Cipher().decipher;
}

void CipherBothWays(benchmark::State& state) {
    for (auto _ : state) {
        if (Cipher().both <= 0) {
            state.SkipWithError("the cipher failed");
            return;
        }
        state.SetIterationTime(static_cast<double>(kTransferBytes) / 1e6 / Cipher().both);
    }
    SetCipherCounters(state);
}

// Writes 1 GiB into a loopback connection while a second thread reads it.
std::optional<double> PlainTcpSeconds() {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return std::nullopt;
    const int out = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(out, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return std::nullopt;
    const int in = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ::close(listener);
    if (in < 0)
        return std::nullopt;

    qint64 received = 0;
    QElapsedTimer timer;
    timer.start();
    std::thread reader([&] {
        std::vector<char> buffer(64 * 1024);
        ssize_t got;
        while ((got = ::recv(in, buffer.data(), buffer.size(), 0)) > 0)
            received += got;
    });
    const QByteArray& pattern = Pattern();
    for (qint64 sent = 0; sent < kTransferBytes;) {
        const qsizetype at = sent % pattern.size();
        const ssize_t put = ::send(
            out, pattern.constData() + at,
            static_cast<size_t>(std::min<qint64>(64 * 1024, pattern.size() - at)), MSG_NOSIGNAL);
        if (put <= 0)
            break;
        sent += put;
    }
    ::shutdown(out, SHUT_WR);
    reader.join();
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    ::close(out);
    ::close(in);
    if (received != kTransferBytes)
        return std::nullopt;
    return seconds;
}

void PlainTcpCopy(benchmark::State& state) {
    for (auto _ : state) {
        const std::optional<double> seconds = PlainTcpSeconds();
        if (!seconds) {
            state.SkipWithError("the loopback copy failed");
            return;
        }
        state.SetIterationTime(*seconds);
        state.counters["tcp_MB/s"] = MegabytesPerSecond(kTransferBytes, *seconds);
    }
}

// Two clients, a relay double and a 1 GiB source file in a folder of their
// own.
class TransferBench {
public:
    bool start(QString& error) {
        if (!dir_.isValid() || !relay_.listen(0)) {
            error = QStringLiteral("no folder or no relay");
            return false;
        }
        // A gigabyte passes through; the relay keeps only a little of it.
        relay_.setRecordLimit(64 * 1024);
        source_ = dir_.filePath(QStringLiteral("gigabyte.bin"));
        if (!WriteSource()) {
            error = QStringLiteral("cannot write ") + source_;
            return false;
        }
        return StartPeer(alice_, QStringLiteral("alice"), error) &&
               StartPeer(bob_, QStringLiteral("bob"), error);
    }

    // One batch of the file from alice to bob; its seconds, or nothing on
    // failure (with `error` set).
    std::optional<double> send(bool throughRelay, QString& error) {
        const int ownerData = ++sent_;
        const QString command =
            throughRelay
                ? QStringLiteral("file bob 127.0.0.1 %1 switched %2")
                      .arg(relay_.port())
                      .arg(source_)
                : QStringLiteral("file bob 127.0.0.1 %1 direct %2").arg(bob_.port()).arg(source_);
        QElapsedTimer timer;
        timer.start();
        if (!alice_.command(command)) {
            error = QStringLiteral("the sender took no command");
            return std::nullopt;
        }
        if (throughRelay) {
            const auto welcome =
                alice_.waitFor(QStringLiteral("welcome (\\d+) %1").arg(ownerData), kStartWaitMs);
            if (!welcome || !bob_.command(QStringLiteral("relay-join ") + welcome->captured(1))) {
                error = QStringLiteral("the relay did not take the sender");
                return std::nullopt;
            }
        }
        const auto ended =
            alice_.waitFor(QStringLiteral("event (100|1002|1003|1004|1005|1006) %1").arg(ownerData),
                           kTransferWaitMs);
        const auto received =
            bob_.waitForCount(QStringLiteral("(received|failed) (.*)"), ownerData, kTransferWaitMs);
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        if (!ended || ended->captured(1) != u"100" || received.size() < ownerData ||
            received[ownerData - 1].captured(1) != u"received") {
            error =
                QStringLiteral("the transfer failed: ") + (ended ? ended->captured(0) : QString());
            return std::nullopt;
        }
        // The received item is as large as the source: drop it before the
        // next.
        QFile::remove(received[ownerData - 1].captured(2));
        return seconds;
    }

    void stop() {
        alice_.quit(kStartWaitMs);
        bob_.quit(kStartWaitMs);
    }

private:
    bool WriteSource() {
        QFile file(source_);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return false;
        for (qint64 done = 0; done < kTransferBytes; done += Pattern().size()) {
            if (file.write(Pattern()) != Pattern().size())
                return false;
        }
        return file.flush();
    }

    bool StartPeer(TransferPeerProcess& peer, const QString& user, QString& error) {
        TransferPeerProcess::Options options;
        options.user = user;
        options.home = dir_.filePath(user);
        options.relay = QStringLiteral("127.0.0.1:%1").arg(relay_.port());
        if (!QDir().mkpath(options.home) ||
            !peer.start(QStringLiteral(TESSALY_TRANSFER_PEER), options, kStartWaitMs)) {
            error = user + QStringLiteral(": ") + peer.error();
            return false;
        }
        return true;
    }

    QTemporaryDir dir_;
    relayserver::RelayServer relay_;
    TransferPeerProcess alice_;
    TransferPeerProcess bob_;
    QString source_;
    int sent_ = 0;
};

void Transfer(benchmark::State& state, bool throughRelay) {
    // The relay double's thread and the peer programs need the application.
    Application();
    TransferBench bench;
    QString error;
    if (!bench.start(error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    double rate = 0;
    for (auto _ : state) {
        const std::optional<double> seconds = bench.send(throughRelay, error);
        if (!seconds) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        state.SetIterationTime(*seconds);
        rate = MegabytesPerSecond(kTransferBytes, *seconds);
    }
    bench.stop();
    state.counters["transfer_MB/s"] = rate;
    SetCipherCounters(state);
    state.counters["transfer/cipher"] = Cipher().both > 0 ? rate / Cipher().both : 0;
}

void TransferDirect(benchmark::State& state) {
    Transfer(state, false);
}

void TransferThroughRelay(benchmark::State& state) {
    Transfer(state, true);
}

}  // namespace

BENCHMARK(CipherBothWays)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(PlainTcpCopy)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(TransferDirect)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(TransferThroughRelay)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
