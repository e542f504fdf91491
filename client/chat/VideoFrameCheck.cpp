#include "client/chat/VideoFrameCheck.h"

namespace {

// Bitmap headers are little-endian whatever the machine.
std::uint32_t readU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return std::uint32_t(bytes[offset]) | (std::uint32_t(bytes[offset + 1]) << 8) |
           (std::uint32_t(bytes[offset + 2]) << 16) | (std::uint32_t(bytes[offset + 3]) << 24);
}

std::uint16_t readU16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return std::uint16_t(bytes[offset] | (bytes[offset + 1] << 8));
}

// Offsets of the header fields read here.
constexpr std::size_t kSizeOffset = 0;
constexpr std::size_t kWidthOffset = 4;
constexpr std::size_t kHeightOffset = 8;
constexpr std::size_t kBitCountOffset = 14;
constexpr std::size_t kCompressionOffset = 16;
constexpr std::uint32_t kUncompressed = 0;  // BI_RGB

bool isShownDepth(int bitCount) {
    return bitCount == 16 || bitCount == 24 || bitCount == 32;
}

}  // namespace

std::optional<VideoFrameFormat> ReadVideoFrameFormat(std::span<const std::uint8_t> description) {
    if (description.size() < kVideoFrameDescriptionBytes)
        return std::nullopt;
    if (readU32(description, kSizeOffset) != kVideoInfoHeaderBytes)
        return std::nullopt;
    if (readU32(description, kCompressionOffset) != kUncompressed)
        return std::nullopt;
    const int bitCount = readU16(description, kBitCountOffset);
    if (!isShownDepth(bitCount))
        return std::nullopt;
    // Read as 64-bit so that the most negative height cannot overflow.
    const std::int64_t width = std::int32_t(readU32(description, kWidthOffset));
    const std::int64_t height = std::int32_t(readU32(description, kHeightOffset));
    const std::int64_t rows = height < 0 ? -height : height;
    if (width <= 0 || width > kMaxVideoFrameSide || rows == 0 || rows > kMaxVideoFrameSide)
        return std::nullopt;
    const std::uint64_t stride = ((std::uint64_t(width) * std::uint64_t(bitCount) + 31) / 32) * 4;
    const std::uint64_t imageBytes = stride * std::uint64_t(rows);
    if (imageBytes > kMaxVideoFrameBytes)
        return std::nullopt;

    VideoFrameFormat format;
    format.width = int(width);
    format.height = int(rows);
    format.bitCount = bitCount;
    format.bottomUp = height > 0;
    format.stride = std::size_t(stride);
    format.imageBytes = std::size_t(imageBytes);
    return format;
}
