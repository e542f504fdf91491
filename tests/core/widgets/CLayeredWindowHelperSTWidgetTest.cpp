#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "core/CLayeredWindowHelperST.h"

namespace {

// A toast is built as a widget and faded in before it is first shown, when
// it has no QWindow yet.
TEST(CLayeredWindowHelperSTWidget, AWidgetNotYetShownGetsTheOpacityAndKeepsIt) {
    QWidget toast;
    toast.resize(40, 30);
    ASSERT_EQ(toast.windowHandle(), nullptr);
    CLayeredWindowHelperST helper;
    ASSERT_TRUE(helper.AddLayeredStyle(&toast));

    ASSERT_TRUE(helper.SetTransparentPercentage(&toast, 50));
    EXPECT_DOUBLE_EQ(toast.windowOpacity(), 127.0 / 255.0);

    toast.show();
    ASSERT_NE(toast.windowHandle(), nullptr);
    EXPECT_DOUBLE_EQ(toast.windowOpacity(), 127.0 / 255.0);
    EXPECT_DOUBLE_EQ(toast.windowHandle()->opacity(), 127.0 / 255.0);

    ASSERT_TRUE(helper.SetTransparentPercentage(&toast, 150));
    EXPECT_DOUBLE_EQ(toast.windowOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(toast.windowHandle()->opacity(), 1.0);
}

}  // namespace
