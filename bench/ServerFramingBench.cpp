// Framing the messenger server's stream as the socket does (reads of 1024
// bytes, the tail carried from read to read, zero bytes and the packet bound
// watched) beside a plain memchr split of the same bytes held whole: the
// same packet records (fields decoded from code page 949), with none of the
// framer's bookkeeping. The framer should keep at least a third of the
// plain split's rate. DelimiterScan, the same memchr walk building nothing,
// shows what building the records costs both of them.

#include <cstring>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <benchmark/benchmark.h>

#include "core/ServerLinkConstants.h"
#include "core/ServerPacketFramer.h"
#include "platform/Cp949Codec.h"

namespace {

// A login download and some chat as the server sends them: organisation
// rows with Korean names, favourites, configuration lines and chat packets
// with enciphered fields, about 4 MB.
QByteArray RecordedStream() {
    const QString surnames[] = {QStringLiteral("김"), QStringLiteral("이"), QStringLiteral("박"),
                                QStringLiteral("최"), QStringLiteral("정")};
    const QString given[] = {QStringLiteral("민준"), QStringLiteral("서연"), QStringLiteral("지호"),
                             QStringLiteral("하은")};
    const QString positions[] = {QStringLiteral("사원"), QStringLiteral("대리"),
                                 QStringLiteral("과장"), QStringLiteral("부장")};
    const QString cipherField(200, u'Q');
    QString text;
    unsigned seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int row = 0; text.size() < 3'000'000; ++row) {
        const unsigned pick = next() % 20;
        if (pick < 14) {
            text +=
                QStringLiteral("Organization\tuser%1\tD%2\t10.1.%3.%4\t%5\t%6%7#%8\t%9\t13\tnick\f")
                    .arg(row)
                    .arg(next() % 300)
                    .arg(next() % 256)
                    .arg(next() % 256)
                    .arg(next() % 6)
                    .arg(surnames[next() % 5], given[next() % 4], positions[next() % 4])
                    .arg(next() % 1000);
        } else if (pick < 16) {
            text += QStringLiteral("Favorate\tuser%1\tF%2\t10.1.0.1\t1\t%3\t0\f")
                        .arg(row)
                        .arg(next() % 10)
                        .arg(surnames[next() % 5]);
        } else if (pick < 17) {
            text += QStringLiteral("Config\tKEY_%1:value %2\f").arg(row).arg(next());
        } else {
            text += QStringLiteral("Whisper\tuser%1\t%2\t%2\tchat-%3\f")
                        .arg(row)
                        .arg(cipherField)
                        .arg(next());
        }
    }
    return platform::Cp949Codec::encode(text);
}

const QByteArray& Stream() {
    static const QByteArray stream = RecordedStream();
    return stream;
}

void FramerInSocketReads(benchmark::State& state) {
    const QByteArray& stream = Stream();
    std::vector<_tagServerPacket> packets;
    for (auto _ : state) {
        ServerPacketFramer framer(kMessengerServerSocketKind);
        std::size_t count = 0;
        for (qsizetype at = 0; at < stream.size(); at += kReceiveChunkBytes) {
            const qsizetype length = std::min<qsizetype>(kReceiveChunkBytes, stream.size() - at);
            const auto result =
                framer.feed(QByteArrayView(stream.constData() + at, length), packets);
            benchmark::DoNotOptimize(result);
            count += packets.size();
            packets.clear();
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}

// Splits one packet into views of its fields, then decodes them into the record.
_tagServerPacket SplitPacket(const char* at, const char* packetEnd,
                             std::vector<QByteArrayView>& fields) {
    fields.clear();
    for (;;) {
        const auto* fieldEnd =
            static_cast<const char*>(std::memchr(at, '\t', static_cast<size_t>(packetEnd - at)));
        fields.emplace_back(at, (fieldEnd ? fieldEnd : packetEnd) - at);
        if (!fieldEnd)
            break;
        at = fieldEnd + 1;
    }
    const auto decode = [](QByteArrayView field) {
        return platform::Cp949Codec::decode(QByteArray::fromRawData(field.data(), field.size()));
    };
    _tagServerPacket packet;
    packet.socketKind = kMessengerServerSocketKind;
    packet.command = decode(fields.front());
    packet.parameters.reserve(static_cast<qsizetype>(fields.size()) - 1);
    for (std::size_t i = 1; i < fields.size(); ++i)
        packet.parameters.append(decode(fields[i]));
    return packet;
}

void MemchrSplit(benchmark::State& state) {
    const QByteArray& stream = Stream();
    std::vector<_tagServerPacket> packets;
    std::vector<QByteArrayView> fields;
    for (auto _ : state) {
        const char* at = stream.constData();
        const char* const end = at + stream.size();
        std::size_t count = 0;
        while (const auto* packetEnd =
                   static_cast<const char*>(std::memchr(at, '\f', static_cast<size_t>(end - at)))) {
            packets.push_back(SplitPacket(at, packetEnd, fields));
            // Handed over in the same batches as the framer's.
            if (packets.size() == 16) {
                count += packets.size();
                packets.clear();
            }
            at = packetEnd + 1;
        }
        count += packets.size();
        packets.clear();
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}

void DelimiterScan(benchmark::State& state) {
    const QByteArray& stream = Stream();
    for (auto _ : state) {
        const char* at = stream.constData();
        const char* const end = at + stream.size();
        std::size_t fields = 0;
        while (const auto* packetEnd =
                   static_cast<const char*>(std::memchr(at, '\f', static_cast<size_t>(end - at)))) {
            for (;;) {
                ++fields;
                const auto* fieldEnd = static_cast<const char*>(
                    std::memchr(at, '\t', static_cast<size_t>(packetEnd - at)));
                if (!fieldEnd)
                    break;
                at = fieldEnd + 1;
            }
            at = packetEnd + 1;
        }
        benchmark::DoNotOptimize(fields);
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}

}  // namespace

BENCHMARK(MemchrSplit);
BENCHMARK(FramerInSocketReads);
BENCHMARK(DelimiterScan);
