// A 1 GiB file from one client to another on loopback, directly and
// through the relay double, as a file batch and as a file offered in a
// chat, with one transfer worker and with one per core; beside them what
// bounds them: the text cipher alone on one core (SEED-ECB and Base64,
// enciphered and deciphered in the 1024-byte chunks the senders use) and a
// plain TCP copy of the same size. The sender enciphers while the receiver
// deciphers, so one core's ceiling for a transfer is the slower of the two
// (transfer/one_core); both one after the other (transfer/serial) is given
// beside it. Eight files of an eighth of the size at once show how the
// workers are shared (slowest/fastest). Each client is a
// tessaly_transfer_peer program, as the client is a process of its own;
// the relay double runs in this process. Rates are counters in MB/s
// (10^6 bytes per second), the cipher's measured once per run; the growth
// of each client's resident memory during a transfer is in MiB.

#include <algorithm>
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
#include <QThread>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "client/transfer/CTFOWFileMDAsyncSocket.h"
#include "core/TextCipher.h"
#include "tests/integration/transfer/TransferPeerProcess.h"
#include "tests/servers/relay/RelayServer.h"

namespace {

using bench::Application;
using bench::MegabytesPerSecond;
using bench::PeakResidentMemory;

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
    // What one core allows a transfer whose two ends run at once.
    double OneCore() const { return std::min(encipher, decipher); }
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
    state.counters["serial_MB/s"] = Cipher().both;
    state.counters["encipher_MB/s"] = Cipher().encipher;
    state.counters["decipher_MB/s"] = Cipher().decipher;
    state.counters["one_core_MB/s"] = Cipher().OneCore();
    state.counters["cores"] = QThread::idealThreadCount();
}

// A transfer's rate over what one core's cipher allows, and over the serial
// both-ways rate for comparison.
void SetRateCounters(benchmark::State& state, double rate) {
    SetCipherCounters(state);
    state.counters["transfer_MB/s"] = rate;
    state.counters["transfer/one_core"] = Cipher().OneCore() > 0 ? rate / Cipher().OneCore() : 0;
    state.counters["transfer/serial"] = Cipher().both > 0 ? rate / Cipher().both : 0;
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

// How a benchmark's file travels.
enum class Route { Direct, ThroughRelay };
enum class Kind { FileBatch, ChatFile };

struct Sent {
    double seconds = 0;
    double senderMiB = 0;  // growth of the resident memory during the transfer
    double receiverMiB = 0;
};

// Two clients, a relay double and a source file in a folder of their own.
class TransferBench {
public:
    bool start(qint64 sourceBytes, int workers, QString& error) {
        if (!dir_.isValid() || !relay_.listen(0)) {
            error = QStringLiteral("no folder or no relay");
            return false;
        }
        // A gigabyte passes through; the relay keeps only a little of it.
        relay_.setRecordLimit(64 * 1024);
        source_ = dir_.filePath(QStringLiteral("source.bin"));
        if (!WriteSource(sourceBytes)) {
            error = QStringLiteral("cannot write ") + source_;
            return false;
        }
        return StartPeer(alice_, QStringLiteral("alice"), workers, error) &&
               StartPeer(bob_, QStringLiteral("bob"), workers, error);
    }

    // One transfer of the file from alice to bob; nothing (with `error`
    // set) on failure.
    std::optional<Sent> send(Route route, Kind kind, QString& error) {
        PeakResidentMemory senderMemory(alice_.processId());
        PeakResidentMemory receiverMemory(bob_.processId());
        const std::optional<Started> started =
            kind == Kind::FileBatch ? StartFileBatch(route, error) : StartChatFile(route, error);
        if (!started || !Joined(route, started->ownerData, error))
            return std::nullopt;
        std::optional<double> seconds = WaitForEnd(*started, error);
        if (!seconds)
            return std::nullopt;
        return Sent{*seconds - started->notCounted, senderMemory.mebibytesAbove(),
                    receiverMemory.mebibytesAbove()};
    }

    // `count` file batches at once, directly: the seconds from their start
    // to the end of the first and of the last.
    std::optional<std::pair<double, double>> sendAtOnce(int count, QString& error) {
        QElapsedTimer timer;
        timer.start();
        const int first = sent_ + 1;
        for (int i = 0; i < count; ++i) {
            ++sent_;
            if (!alice_.command(QStringLiteral("file bob 127.0.0.1 %1 direct %2")
                                    .arg(bob_.port())
                                    .arg(source_))) {
                error = QStringLiteral("the sender took no command");
                return std::nullopt;
            }
        }
        const QString ended = QStringLiteral("event (100|1002|1003|1004|1005|1006) (\\d+)");
        double fastest = 0;
        for (int done = 1; done <= count; ++done) {
            const auto ends = alice_.waitForCount(ended, first - 1 + done, kTransferWaitMs);
            if (ends.size() < first - 1 + done || ends.last().captured(1) != u"100") {
                error = QStringLiteral("a transfer failed");
                return std::nullopt;
            }
            if (done == 1)
                fastest = bench::SecondsOf(timer);
        }
        const double slowest = bench::SecondsOf(timer);
        received_ = sent_;
        const auto received =
            bob_.waitForCount(QStringLiteral("(received|failed) (.*)"), received_, kTransferWaitMs);
        for (const auto& item : received)
            QFile::remove(item.captured(2));
        return std::make_pair(fastest, slowest);
    }

    void stop() {
        alice_.quit(kStartWaitMs);
        bob_.quit(kStartWaitMs);
    }

private:
    struct Started {
        int ownerData = 0;
        QString endPattern;  // the sender's end of this transfer
        QElapsedTimer timer;
        double notCounted = 0;  // seconds of the start the Part fixes
    };

    std::optional<Started> StartFileBatch(Route route, QString& error) {
        Started started;
        started.ownerData = ++sent_;
        started.endPattern =
            QStringLiteral("event (100|1002|1003|1004|1005|1006) %1").arg(started.ownerData);
        started.timer.start();
        if (!alice_.command(QStringLiteral("file bob 127.0.0.1 %1 %2 %3")
                                .arg(route == Route::Direct ? bob_.port() : relay_.port())
                                .arg(route == Route::Direct ? u"direct" : u"switched")
                                .arg(source_))) {
            error = QStringLiteral("the sender took no command");
            return std::nullopt;
        }
        return started;
    }

    // The chat's first chunk leaves a second after the receiver's "ready"
    // by design; that second is left out of the time.
    std::optional<Started> StartChatFile(Route route, QString& error) {
        Started started;
        started.ownerData = ++sent_;
        const QString key = QStringLiteral("alice %1 1 bench").arg(started.ownerData);
        if (!bob_.command(
                QStringLiteral("chat-accept %1 %2").arg(key).arg(QFileInfo(source_).size())) ||
            !bob_.waitFor(QStringLiteral("accepted ") + key, kStartWaitMs)) {
            error = QStringLiteral("the receiver did not accept");
            return std::nullopt;
        }
        started.timer.start();
        if (!alice_.command(QStringLiteral("chatfile bob 127.0.0.1 %1 %2 %3 1 bench %4")
                                .arg(route == Route::Direct ? bob_.port() : relay_.port())
                                .arg(route == Route::Direct ? u"direct" : u"switched")
                                .arg(started.ownerData)
                                .arg(source_))) {
            error = QStringLiteral("the sender took no command");
            return std::nullopt;
        }
        const auto sending = alice_.waitFor(
            QStringLiteral("sending %1 (\\d+)").arg(started.ownerData), kStartWaitMs);
        if (!sending) {
            error = QStringLiteral("the chat file was not registered");
            return std::nullopt;
        }
        started.endPattern =
            QStringLiteral("event (100|1002|1004|1005|1007|1008) %1").arg(sending->captured(1));
        started.notCounted = CTFOWFileMDAsyncSocket::kFirstStepDelayMs / 1000.0;
        return started;
    }

    bool Joined(Route route, int ownerData, QString& error) {
        if (route == Route::Direct)
            return true;
        const auto welcome =
            alice_.waitFor(QStringLiteral("welcome (\\d+) %1").arg(ownerData), kStartWaitMs);
        if (!welcome || !bob_.command(QStringLiteral("relay-join ") + welcome->captured(1))) {
            error = QStringLiteral("the relay did not take the sender");
            return false;
        }
        return true;
    }

    std::optional<double> WaitForEnd(const Started& started, QString& error) {
        const auto ended = alice_.waitFor(started.endPattern, kTransferWaitMs);
        const int items = ++received_;
        const auto received =
            bob_.waitForCount(QStringLiteral("(received|failed) (.*)"), items, kTransferWaitMs);
        const double seconds = bench::SecondsOf(started.timer);
        if (!ended || ended->captured(1) != u"100" || received.size() < items ||
            received[items - 1].captured(1) != u"received") {
            error =
                QStringLiteral("the transfer failed: ") + (ended ? ended->captured(0) : QString());
            return std::nullopt;
        }
        // The received file is as large as the source: drop it before the
        // next.
        QFile::remove(received[items - 1].captured(2));
        return seconds;
    }

    bool WriteSource(qint64 bytes) {
        QFile file(source_);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return false;
        for (qint64 done = 0; done < bytes; done += Pattern().size()) {
            const QByteArray piece =
                Pattern().first(std::min<qint64>(Pattern().size(), bytes - done));
            if (file.write(piece) != piece.size())
                return false;
        }
        return file.flush();
    }

    bool StartPeer(TransferPeerProcess& peer, const QString& user, int workers, QString& error) {
        TransferPeerProcess::Options options;
        options.user = user;
        options.home = dir_.filePath(user);
        options.relay = QStringLiteral("127.0.0.1:%1").arg(relay_.port());
        options.cipherWorkers = workers;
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
    int received_ = 0;
};

// The number of transfer workers of a run: 1, or one per core.
int WorkersOf(const benchmark::State& state) {
    return state.range(0) > 0 ? static_cast<int>(state.range(0)) : QThread::idealThreadCount();
}

// Starts the two clients with a source file of `sourceBytes` and runs `send`
// (on the bench, giving a result or nothing with the error) once an
// iteration, `seconds` of its result being the iteration's time; the last
// result, or nothing when the benchmark was skipped.
template <typename Result, typename Send, typename Seconds>
std::optional<Result> RunTransfers(benchmark::State& state, qint64 sourceBytes, int workers,
                                   Send send, Seconds seconds) {
    // The relay double's thread and the peer programs need the application.
    Application();
    TransferBench bench;
    QString error;
    if (!bench.start(sourceBytes, workers, error)) {
        state.SkipWithError(error.toStdString().c_str());
        return std::nullopt;
    }
    std::optional<Result> last;
    for (auto _ : state) {
        last = send(bench, error);
        if (!last) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        state.SetIterationTime(seconds(*last));
    }
    bench.stop();
    return last;
}

void Transfer(benchmark::State& state, Route route, Kind kind) {
    const int workers = WorkersOf(state);
    const std::optional<Sent> last = RunTransfers<Sent>(
        state, kTransferBytes, workers,
        [&](TransferBench& bench, QString& error) { return bench.send(route, kind, error); },
        [](const Sent& sent) { return sent.seconds; });
    if (!last)
        return;
    SetRateCounters(state, MegabytesPerSecond(kTransferBytes, last->seconds));
    state.counters["workers"] = workers;
    state.counters["sender_rss_MiB"] = last->senderMiB;
    state.counters["receiver_rss_MiB"] = last->receiverMiB;
}

void TransferDirect(benchmark::State& state) {
    Transfer(state, Route::Direct, Kind::FileBatch);
}

void TransferThroughRelay(benchmark::State& state) {
    Transfer(state, Route::ThroughRelay, Kind::FileBatch);
}

void ChatFileDirect(benchmark::State& state) {
    Transfer(state, Route::Direct, Kind::ChatFile);
}

void ChatFileThroughRelay(benchmark::State& state) {
    Transfer(state, Route::ThroughRelay, Kind::ChatFile);
}

// Eight files of an eighth of the size from one client to the other at
// once: how much later than the first the last one ends.
void EightFilesAtOnce(benchmark::State& state) {
    constexpr int kFiles = 8;
    using Times = std::pair<double, double>;  // to the first end and to the last
    const std::optional<Times> times = RunTransfers<Times>(
        state, kTransferBytes / kFiles, 0,
        [](TransferBench& bench, QString& error) { return bench.sendAtOnce(kFiles, error); },
        [](const Times& ends) { return ends.second; });
    if (!times)
        return;
    SetRateCounters(state, MegabytesPerSecond(kTransferBytes, times->second));
    state.counters["workers"] = QThread::idealThreadCount();
    state.counters["fastest_s"] = times->first;
    state.counters["slowest_s"] = times->second;
    state.counters["slowest/fastest"] = times->first > 0 ? times->second / times->first : 0;
}

// One transfer worker, and one per core (workers:0).
void OnOneAndEveryCore(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("workers")->Arg(1)->Arg(0)->Iterations(1)->UseManualTime()->Unit(
        benchmark::kSecond);
}

}  // namespace

BENCHMARK(CipherBothWays)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(PlainTcpCopy)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(TransferDirect)->Apply(OnOneAndEveryCore);
BENCHMARK(TransferThroughRelay)->Apply(OnOneAndEveryCore);
BENCHMARK(ChatFileDirect)->Apply(OnOneAndEveryCore);
BENCHMARK(ChatFileThroughRelay)->Apply(OnOneAndEveryCore);
BENCHMARK(EightFilesAtOnce)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
