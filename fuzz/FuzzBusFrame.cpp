// Bytes from another program on the bus: cutting frames out of the stream
// and decoding their bodies must never read out of bounds, must agree with
// each other, and a frame that decodes must encode to one that decodes the
// same (its texts as code page 949 holds them).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "platform/BusWire.h"
#include "platform/Cp949Codec.h"

namespace {

using platform::BusFrame;
using platform::BusFrameCut;

void check(bool condition) {
    if (!condition)
        std::abort();
}

bool sameCopyData(const std::optional<platform::CopyData>& a,
                  const std::optional<platform::CopyData>& b) {
    if (a.has_value() != b.has_value())
        return false;
    return !a || (a->code == b->code && a->data == b->data);
}

bool sameFrame(const BusFrame& a, const BusFrame& b) {
    return a.kind == b.kind && a.requestId == b.requestId &&
           a.query.className == b.query.className && a.query.caption == b.query.caption &&
           a.query.captionMatch == b.query.captionMatch && a.handle == b.handle &&
           a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam &&
           sameCopyData(a.copyData, b.copyData) && a.value == b.value && a.handles == b.handles;
}

// A text as it comes back from code page 949: bytes that were not code page
// 949 decoded to U+FFFD, which encodes as '?'.
std::optional<QString> asEncoded(const std::optional<QString>& text) {
    if (!text)
        return text;
    return platform::Cp949Codec::decode(platform::Cp949Codec::encode(*text));
}

BusFrame asEncoded(BusFrame frame) {
    frame.query.className = asEncoded(frame.query.className);
    frame.query.caption = asEncoded(frame.query.caption);
    return frame;
}

// Encodes the frame and cuts it again: one whole frame, nothing left over.
BusFrame roundTrip(const BusFrame& frame) {
    const std::optional<QByteArray> encoded = platform::encodeBusFrame(frame);
    check(encoded.has_value());
    const BusFrameCut cut = platform::cutBusFrame(*encoded);
    check(cut.status == BusFrameCut::Complete);
    check(cut.consumed == encoded->size());
    return cut.frame;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray stream(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const BusFrameCut cut = platform::cutBusFrame(stream);
    if (cut.status != BusFrameCut::Complete) {
        check(cut.consumed == 0);
        return 0;
    }
    constexpr qsizetype kHeader = platform::kBusFrameHeaderBytes;
    check(cut.consumed > kHeader && cut.consumed <= stream.size());
    check(cut.consumed - kHeader <= qsizetype{platform::kMaxBusFrameBytes});

    // The body alone decodes the same, whatever follows the frame, and the
    // frame without its last byte is not yet complete.
    const std::optional<BusFrame> body =
        platform::decodeBusBody(stream.mid(kHeader, cut.consumed - kHeader));
    check(body.has_value() && sameFrame(*body, cut.frame));
    const BusFrameCut alone = platform::cutBusFrame(stream.left(cut.consumed));
    check(alone.status == BusFrameCut::Complete && sameFrame(alone.frame, cut.frame));
    check(platform::cutBusFrame(stream.left(cut.consumed - 1)).status == BusFrameCut::Incomplete);

    const BusFrame expected = asEncoded(cut.frame);
    const BusFrame again = roundTrip(cut.frame);
    check(sameFrame(again, expected));
    check(sameFrame(roundTrip(again), again));
    return 0;
}
