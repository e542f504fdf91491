// Peer bytes as the receiving socket reads them: text lines, the opener that
// switches the rest of the connection to enciphered data, and the data. The
// bytes cut into reads anywhere must give what they give in one read, a
// line must never grow past its bound, and the data must never keep more
// than the opener announced.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include <QByteArray>
#include <QStringList>

#include "client/transfer/ServiceReceiveStream.h"
#include "client/transfer/TransferOpener.h"

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

// What the socket makes of the bytes: every line taken, the point where
// data began, the plaintext and how it ended.
struct Transcript {
    QList<QStringList> lines;
    bool overlong = false;
    bool dataFailed = false;
    std::optional<quint64> total;
    QByteArray plain;
    bool complete = false;

    bool operator==(const Transcript&) const = default;
};

// One read: the lines it completes until an opener starts the data, then
// the data step, as the socket runs them.
void Read(ServiceReceiveStream& stream, Transcript& out, QByteArrayView bytes) {
    if (out.overlong || out.dataFailed)
        return;
    stream.Append(bytes);
    QStringList fields;
    while (!stream.InDataMode()) {
        const ServiceReceiveStream::Line line = stream.TakeLine(fields);
        if (line == ServiceReceiveStream::Line::None)
            break;
        if (line == ServiceReceiveStream::Line::Overlong) {
            out.overlong = true;
            return;
        }
        Require(!fields.isEmpty());
        out.lines.push_back(fields);
        const std::optional<TransferOpener> opener = TransferOpener::Parse(fields);
        if (opener && opener->kind != TransferOpener::Kind::ConsentRequest &&
            opener->kind != TransferOpener::Kind::ConsentPass) {
            stream.StartData(opener->total);
            out.total = opener->total;
        }
    }
    if (!stream.InDataMode())
        return;
    QByteArray plain;
    if (!stream.TakeData(plain))
        out.dataFailed = true;
    out.plain += plain;
    Require(static_cast<quint64>(out.plain.size()) == stream.Received());
    Require(stream.Received() <= stream.Total());
    out.complete = stream.IsComplete();
}

Transcript Run(const QByteArray& input, qsizetype step) {
    ServiceReceiveStream stream;
    Transcript out;
    for (qsizetype at = 0; at < input.size(); at += step)
        Read(stream, out, QByteArrayView(input).sliced(at, std::min(step, input.size() - at)));
    if (!out.overlong && !stream.InDataMode()) {
        // Whatever waits for its line end never exceeds the bound.
        QStringList fields;
        Require(stream.TakeLine(fields) == ServiceReceiveStream::Line::None);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const Transcript whole = Run(input, std::max<qsizetype>(1, input.size()));
    const qsizetype step = input.isEmpty() ? 1 : 1 + static_cast<unsigned char>(input[0]) % 64;
    Require(Run(input, step) == whole);
    Require(Run(input, 1) == whole);
    return 0;
}
