#include <gtest/gtest.h>

#include "launcher/CalcProgress.h"

namespace {

struct ProgressCase {
    std::int32_t width;
    int count;
    int index;
    std::uint32_t total;
    std::uint32_t done;
    int pixels;
};

class CalcProgressCases : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(CalcProgressCases, GiveEachActionItsSegment) {
    const ProgressCase& c = GetParam();
    EXPECT_EQ(CalcProgress(c.width, c.count, c.index, c.total, c.done), c.pixels);
}

INSTANTIATE_TEST_SUITE_P(Bars, CalcProgressCases,
                         ::testing::Values(
                             // The second of four actions half done on a bar of 200.
                             ProgressCase{200, 4, 1, 1000, 500, 75},
                             // A failed third action fills its segment.
                             ProgressCase{200, 4, 2, 100, 100, 150},
                             // An empty list fills the bar.
                             ProgressCase{200, 1, 0, 100, 100, 200},
                             // More bytes than announced: the segment is full.
                             ProgressCase{200, 4, 0, 10, 11, 50},
                             // No length announced (0): any byte fills the segment.
                             ProgressCase{200, 4, 3, 0, 512, 200},
                             // 0 of 0 stays at the segment's start.
                             ProgressCase{200, 4, 3, 0, 0, 150},
                             // Truncation of the part and of the sum.
                             ProgressCase{100, 3, 1, 3, 1, 44}, ProgressCase{100, 3, 2, 3, 3, 99},
                             // 66.67 / 3 * 2 = 44.4 -> 44, + 66.67 -> 110 (111 if the part
                             // were not truncated first).
                             ProgressCase{200, 3, 1, 3, 2, 110},
                             // Compared unsigned: a total past 2^31 is still the larger.
                             ProgressCase{200, 2, 0, 0x80000000u, 0x40000000u, 50},
                             // No actions: nothing to fill.
                             ProgressCase{200, 0, 0, 100, 100, 0}));

}  // namespace
