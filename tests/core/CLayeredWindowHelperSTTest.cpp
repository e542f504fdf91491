#include <QObject>
#include <QWindow>

#include <gtest/gtest.h>

#include "core/CLayeredWindowHelperST.h"

namespace {

TEST(CLayeredWindowHelperST, AlphaForPercentageRoundsDownAndCapsAt100) {
    struct Case {
        int percentage;
        int alpha;
    };
    for (Case c : {Case{0, 0}, Case{1, 2}, Case{50, 127}, Case{99, 252}, Case{100, 255},
                   Case{150, 255}, Case{255, 255}, Case{-5, 0}}) {
        EXPECT_EQ(CLayeredWindowHelperST::AlphaForPercentage(c.percentage), c.alpha)
            << c.percentage;
    }
}

TEST(CLayeredWindowHelperST, SetsTheOpacityOfARealWindow) {
    QWindow window;
    window.resize(40, 30);
    window.show();
    CLayeredWindowHelperST helper;
    ASSERT_TRUE(helper.AddLayeredStyle(&window));

    ASSERT_TRUE(helper.SetTransparentPercentage(&window, 50));
    EXPECT_DOUBLE_EQ(window.opacity(), 127.0 / 255.0);
    ASSERT_TRUE(helper.SetTransparentPercentage(&window, 150));
    EXPECT_DOUBLE_EQ(window.opacity(), 1.0);
    ASSERT_TRUE(helper.SetTransparentPercentage(&window, 0));
    EXPECT_DOUBLE_EQ(window.opacity(), 0.0);
}

TEST(CLayeredWindowHelperST, NoWindowFails) {
    CLayeredWindowHelperST helper;
    EXPECT_FALSE(helper.AddLayeredStyle(nullptr));
    EXPECT_FALSE(helper.SetTransparentPercentage(nullptr, 50));
    QObject notAWindow;
    EXPECT_FALSE(helper.AddLayeredStyle(&notAWindow));
    EXPECT_FALSE(helper.SetTransparentPercentage(&notAWindow, 50));
}

}  // namespace
