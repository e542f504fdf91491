// Sizes as the transfer-progress control writes them.
#include <cstdint>
#include <utility>

#include <gtest/gtest.h>

#include "addins/ferrit/TfowSizeText.h"

TEST(TfowSizeText, WholeKilobytesGroupedByThousands) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "1KB"},
        {1023, "1KB"},
        {1024, "1KB"},
        {2047, "1KB"},
        {2048, "2KB"},
        {1023 * 1024, "1,023KB"},
        {1048576, "1,024KB"},
        {5000000, "4,882KB"},
        {3000000000ULL, "2,929,687KB"},
        // Beyond 2^32 kilobytes, which a 32-bit quotient would cut off.
        {5ULL << 42, "21,474,836,480KB"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(TfowSizeText(bytes), QString::fromLatin1(text)) << bytes;
    }
}
