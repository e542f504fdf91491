#pragma once
// What a video call hands the participant drawing with every frame: a
// 44-byte bitmap description (a 40-byte bitmap information header and one
// colour entry) and the frame's bits. The description comes from a peer's
// decoder, so it is read as untrusted bytes: only uncompressed frames of
// 16, 24 or 32 bits per pixel with a sane size are accepted, and a frame is
// drawn only when its bytes cover the picture the description names.
// Reentrant, pure.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

inline constexpr std::size_t kVideoInfoHeaderBytes = 40;
// The header and one colour entry.
inline constexpr std::size_t kVideoFrameDescriptionBytes = 44;
// Larger than any camera this client shows, small enough that a buffer of
// this size can always be had.
inline constexpr int kMaxVideoFrameSide = 4096;
inline constexpr std::size_t kMaxVideoFrameBytes = 32u * 1024u * 1024u;

// The picture a description names, in the form the drawing needs.
struct VideoFrameFormat {
    int width = 0;
    int height = 0;              // always positive
    int bitCount = 0;            // 16, 24 or 32
    bool bottomUp = true;        // rows stored from the bottom (a positive height)
    std::size_t stride = 0;      // bytes per row, a multiple of 4
    std::size_t imageBytes = 0;  // stride * height

    friend bool operator==(const VideoFrameFormat&, const VideoFrameFormat&) = default;
};

// The format of a description, or none when it is shorter than 44 bytes,
// its header size is not 40, the picture is compressed, its depth is not 16,
// 24 or 32 bits, a side is 0 or above kMaxVideoFrameSide, or the picture
// would exceed kMaxVideoFrameBytes.
std::optional<VideoFrameFormat> ReadVideoFrameFormat(std::span<const std::uint8_t> description);

// Whether a frame of `length` bytes holds the whole picture of the format.
inline bool FrameCoversFormat(const VideoFrameFormat& format, std::size_t length) {
    return format.imageBytes != 0 && length >= format.imageBytes;
}
