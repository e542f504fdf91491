#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "skin/CSimpleSplitter.h"
#include "skin/SimpleSplitterShares.h"

namespace {

TEST(SimpleSplitterSharesTest, SharesFromTheConstructorAndFromSizes) {
    EXPECT_EQ(skin::initialShares(3), (QList<int>{10923, 10923, 10922}));
    EXPECT_EQ(skin::initialShares(1), (QList<int>{32768}));
    EXPECT_EQ(skin::sharesFromSizes({1, 1, 2}), (QList<int>{8192, 8192, 16384}));
    EXPECT_EQ(skin::sharesFromSizes({300, 100}), (QList<int>{24576, 8192}));
}

struct LayoutCase {
    const char* what;
    QList<int> shares;
    int length, minimum, thickness;
    QList<int> expectedShares;
    QList<int> expectedPositions;
};

TEST(SimpleSplitterSharesTest, LayoutKeepsTheMinimumWhileItFits) {
    const LayoutCase cases[] = {
        {"equal thirds",
         {10923, 10923, 10922},
         306,
         10,
         3,
         {10923, 10923, 10922},
         {0, 103, 206, 309}},
        {"small pane lifted",
         {1560, 15604, 15604},
         100,
         20,
         0,
         {6554, 13107, 13107},
         {0, 20, 60, 100}},
        {"minimums do not fit",
         {10923, 10923, 10922},
         50,
         20,
         0,
         {13107, 13107, 6554},
         {0, 20, 40, 50}},
        {"only bars", {10923, 10923, 10922}, 6, 5, 3, {0, 0, 0}, {0, 3, 6, 9}},
        {"one pane", {32768}, 80, 10, 4, {32768}, {0, 84}},
    };
    for (const LayoutCase& c : cases) {
        const skin::SimpleSplitterLayout layout =
            skin::layoutSimpleSplitter(c.shares, c.length, c.minimum, c.thickness);
        EXPECT_EQ(layout.shares, c.expectedShares) << c.what;
        EXPECT_EQ(layout.positions, c.expectedPositions) << c.what;
    }
}

class CSimpleSplitterTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent_.resize(203, 100);
        ASSERT_TRUE(splitter_.Create(&parent_, 0xE900));
        ASSERT_TRUE(splitter_.CreatePane(0, &left_));
        ASSERT_TRUE(splitter_.CreatePane(1, &right_));
        parent_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent_));
    }

    void send(QEvent::Type type, int x) {
        QMouseEvent event(type, QPointF(x, 50), splitter_.mapToGlobal(QPointF(x, 50)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&splitter_, &event);
    }

    QWidget parent_;
    CSimpleSplitter splitter_{2, CSimpleSplitter::kSideBySide, 20, 3};
    QWidget left_;
    QWidget right_;
};

TEST_F(CSimpleSplitterTest, PanesTakeTheirSharesBesideTheBar) {
    EXPECT_EQ(splitter_.geometry(), parent_.rect());
    EXPECT_EQ(left_.geometry(), QRect(0, 0, 100, 100));
    EXPECT_EQ(right_.geometry(), QRect(103, 0, 100, 100));
    splitter_.SetPaneSizes({1, 3});
    EXPECT_EQ(left_.geometry(), QRect(0, 0, 50, 100));
    EXPECT_EQ(right_.geometry(), QRect(53, 0, 150, 100));
    parent_.resize(403, 100);
    splitter_.resize(403, 100);
    EXPECT_EQ(left_.geometry(), QRect(0, 0, 100, 100));
}

TEST_F(CSimpleSplitterTest, DragStopsAtTheMinimumAndMovesTwoPanes) {
    send(QEvent::MouseButtonPress, 102);
    ASSERT_TRUE(splitter_.IsTracking());
    EXPECT_EQ(splitter_.GetTrackerPosition(), 103);
    send(QEvent::MouseMove, 2);
    EXPECT_EQ(splitter_.GetTrackerPosition(), 0 + 20 + 3);
    send(QEvent::MouseMove, 500);
    EXPECT_EQ(splitter_.GetTrackerPosition(), 206 - 20 - 3);
    send(QEvent::MouseMove, 62);
    send(QEvent::MouseButtonRelease, 62);
    EXPECT_FALSE(splitter_.IsTracking());
    EXPECT_EQ(left_.geometry(), QRect(0, 0, 60, 100));
    EXPECT_EQ(right_.geometry(), QRect(63, 0, 140, 100));
    EXPECT_EQ(splitter_.GetShares(), (QList<int>{9830, 22938}));
}

TEST_F(CSimpleSplitterTest, TrackerIsDrawnOverTheBarWhileDragging) {
    QPalette colours = left_.palette();
    colours.setColor(QPalette::Window, Qt::black);
    left_.setPalette(colours);
    left_.setAutoFillBackground(true);
    send(QEvent::MouseButtonPress, 102);
    send(QEvent::MouseMove, 52);
    const QImage shown = parent_.grab().toImage();
    // Over a black pane the halftone shows white and black pixels in turn.
    const QColor a(shown.pixel(50, 10));
    const QColor b(shown.pixel(51, 10));
    EXPECT_NE(a, b);
    EXPECT_TRUE(a == QColor(Qt::white) || b == QColor(Qt::white));
    send(QEvent::MouseButtonRelease, 52);
    const QImage after = parent_.grab().toImage();
    EXPECT_EQ(QColor(after.pixel(30, 10)), QColor(Qt::black));
}

}  // namespace
