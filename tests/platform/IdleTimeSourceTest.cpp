#include <gtest/gtest.h>

#include "platform/IdleTimeSource.h"

namespace {

TEST(IdleTimeSource, DisplayThatCannotBeReachedTellsNothing) {
    const std::unique_ptr<platform::IdleTimeSource> source =
        platform::makeSystemIdleTimeSource("unix:99999");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->lastInputTick(), std::nullopt);
    // Asking again neither retries nor fails differently.
    EXPECT_EQ(source->lastInputTick(), std::nullopt);
}

}  // namespace
