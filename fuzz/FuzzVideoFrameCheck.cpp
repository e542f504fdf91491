// Frame descriptions from a peer's decoder: the check never reads past the
// bytes it is given, and whatever it accepts is a picture that the frame's
// bytes can be read for without running off the end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "client/chat/VideoFrameCheck.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    const std::size_t described = std::min(size, kVideoFrameDescriptionBytes);
    const auto format = ReadVideoFrameFormat(input.first(described));
    if (!format)
        return 0;
    check(described == kVideoFrameDescriptionBytes);
    check(format->width > 0 && format->width <= kMaxVideoFrameSide);
    check(format->height > 0 && format->height <= kMaxVideoFrameSide);
    check(format->bitCount == 16 || format->bitCount == 24 || format->bitCount == 32);
    check(format->stride % 4 == 0);
    check(format->stride * 8 >= std::size_t(format->width) * std::size_t(format->bitCount));
    check(format->stride * 8 < std::size_t(format->width) * std::size_t(format->bitCount) + 32);
    check(format->imageBytes == format->stride * std::size_t(format->height));
    check(format->imageBytes <= kMaxVideoFrameBytes);

    // The rest of the input is the frame: when it is accepted, every row
    // the drawing reads lies inside it.
    const std::size_t length = size - described;
    if (FrameCoversFormat(*format, length)) {
        // The address checks of the build catch a row read past the end.
        const std::uint8_t* frame = data + described;
        volatile std::uint8_t last = 0;
        for (int row = 0; row < format->height; ++row)
            last = frame[std::size_t(row) * format->stride + format->stride - 1];
        (void)last;
    } else {
        check(length < format->imageBytes);
    }
    return 0;
}
