#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "launcher/CalcProgress.h"

namespace {

struct ProgressCase {
    const char* what;
    int width;
    int count;
    int index;
    std::uint32_t total;
    std::uint32_t done;
    int expected;
};

class CalcProgressTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(CalcProgressTest, FillsTheActionsOwnSegment) {
    const ProgressCase& c = GetParam();
    EXPECT_EQ(CalcProgress(c.width, c.count, c.index, c.total, c.done), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CalcProgressTest,
    ::testing::Values(
        ProgressCase{"second of four half done", 200, 4, 1, 100, 50, 75},
        ProgressCase{"third of four failed: its segment is full", 200, 4, 2, 100, 100, 150},
        ProgressCase{"nothing to do fills the bar", 200, 1, 0, 100, 100, 200},
        ProgressCase{"first of four before any byte", 200, 4, 0, 1000, 0, 0},
        ProgressCase{"more arrived than announced: the whole segment", 200, 4, 1, 10, 11, 100},
        ProgressCase{"no length announced, bytes arrived", 200, 4, 3, 0, 512, 200},
        ProgressCase{"no length and no byte yet stays inside the segment", 200, 4, 2, 0, 0, 100},
        // 66.67 / 3 * 2 = 44.4 -> 44; + 66.67 -> 110.7 -> 110 (111 without the first cut)
        ProgressCase{"the share is truncated before the segments are added", 200, 3, 1, 3, 2, 110},
        ProgressCase{"last of three complete", 200, 3, 2, 100, 100, 199},
        // Compared unsigned: a total past 2^31 is still larger than the bytes done.
        ProgressCase{"a total above the signed range", 200, 2, 0, 0x80000000u, 0x40000000u, 50},
        ProgressCase{"no actions draws nothing", 200, 0, 0, 100, 100, 0}));

}  // namespace
