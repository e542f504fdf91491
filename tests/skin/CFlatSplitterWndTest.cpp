#include <QScrollBar>
#include <QSizeGrip>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "skin/CFlatSplitterWnd.h"

namespace {

using Info = CFlatSplitterWnd::CRowColInfo;

struct RowColCase {
    const char* what;
    QList<Info> infos;
    int size, gap;
    QList<int> expected;
};

TEST(CFlatSplitterLayoutTest, RowsAndColumnsShareTheSpace) {
    const RowColCase cases[] = {
        {"ideal then rest", {{10, 100, 0}, {10, 0, 0}}, 300, 5, {100, 195}},
        {"ideal below minimum collapses", {{10, 5, 0}, {0, 0, 0}}, 300, 5, {0, 295}},
        {"first too big for the space", {{10, 100, 0}, {0, 0, 0}}, 50, 5, {47, 0}},
        {"next below its minimum goes to the previous",
         {{10, 100, 0}, {50, 0, 0}},
         120,
         5,
         {117, 0}},
        {"no space", {{0, 100, 0}, {0, 0, 0}}, 0, 5, {0, 0}},
        {"negative space", {{0, 100, 0}, {0, 0, 0}}, -7, 5, {0, 0}},
        {"three columns", {{0, 40, 0}, {0, 60, 0}, {0, 0, 0}}, 200, 5, {40, 60, 90}},
        {"one", {{0, 0, 0}}, 80, 5, {80}},
    };
    for (const RowColCase& c : cases) {
        QList<Info> infos = c.infos;
        CFlatSplitterWnd::LayoutRowCol(infos.data(), int(infos.size()), c.size, c.gap);
        QList<int> sizes;
        for (const Info& info : infos)
            sizes.append(info.nCurSize);
        EXPECT_EQ(sizes, c.expected) << c.what;
    }
}

class CFlatSplitterWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        splitter_.setParent(&parent_);
        splitter_.setGeometry(0, 0, 202, 100);
        splitter_.SetColumnInfo(0, 60, 10);
        splitter_.SetPane(0, 0, &left_);
        splitter_.SetPane(0, 1, &right_);
        splitter_.SetBtnColor(SkinRgb(160, 176, 200), SkinRgb(255, 255, 255),
                              SkinRgb(214, 226, 242));
        parent_.resize(202, 100);
        parent_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent_));
    }

    QWidget parent_;
    CFlatSplitterWnd splitter_{1, 2};
    QWidget left_;
    QWidget right_;
};

TEST_F(CFlatSplitterWndTest, PanesSitInsideTheBorderWithAFlatBarBetween) {
    EXPECT_EQ(left_.geometry(), QRect(1, 1, 60, 98));
    EXPECT_EQ(right_.geometry(), QRect(66, 1, 135, 98));
    const QImage shown = splitter_.grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(63, 50)), QColor(214, 226, 242));
    EXPECT_EQ(QColor(shown.pixel(0, 50)), QColor(160, 176, 200));
    EXPECT_EQ(QColor(shown.pixel(201, 50)), QColor(255, 255, 255));
}

TEST_F(CFlatSplitterWndTest, WithoutBorderThePanesReachTheEdges) {
    splitter_.SetDrawSplitterBorder(false);
    EXPECT_EQ(splitter_.GetBorderWidth(), 0);
    EXPECT_EQ(left_.geometry(), QRect(0, 0, 60, 100));
    EXPECT_EQ(right_.geometry(), QRect(65, 0, 137, 100));
}

TEST_F(CFlatSplitterWndTest, BarPicturesWidenTheGaps) {
    QTemporaryDir dir;
    QPixmap upright(5, 16);
    upright.fill(QColor(0, 90, 0));
    ASSERT_TRUE(upright.save(dir.filePath("v.png")));
    splitter_.LoadBarImage(6, dir.filePath("missing.png"), dir.filePath("v.png"));
    EXPECT_FALSE(splitter_.IsFirstBarLoaded());
    EXPECT_TRUE(splitter_.IsSecondBarLoaded());
    EXPECT_EQ(splitter_.GetColumnGap(), 5);
    EXPECT_EQ(splitter_.GetRowGap(), 6);
    EXPECT_EQ(QColor(splitter_.grab().toImage().pixel(63, 50)), QColor(0, 90, 0));
    splitter_.LoadBarImage(6, dir.filePath("v.png"), QString());
    EXPECT_EQ(splitter_.GetColumnGap(), 7);
    EXPECT_EQ(right_.geometry(), QRect(68, 1, 133, 98));
    // An upright bar without its picture is plain again.
    EXPECT_EQ(QColor(splitter_.grab().toImage().pixel(63, 50)), QColor(214, 226, 242));
}

struct DragCase {
    const char* what;
    QPoint press, release;
    QRect left, right;
};

TEST_F(CFlatSplitterWndTest, DraggingTheBarSetsTheColumnSize) {
    const DragCase cases[] = {
        {"wider", {63, 50}, {103, 50}, {1, 1, 100, 98}, {106, 1, 95, 98}},
        {"narrower", {62, 20}, {31, 80}, {1, 1, 29, 98}, {35, 1, 166, 98}},
        {"below the minimum folds the column", {63, 50}, {8, 50}, {1, 1, 0, 98}, {6, 1, 195, 98}},
        {"held to the inside edge", {63, 50}, {400, 50}, {1, 1, 197, 98}, {203, 1, 0, 98}},
        {"a press beside the bar drags nothing",
         {40, 50},
         {120, 50},
         {1, 1, 60, 98},
         {66, 1, 135, 98}},
    };
    for (const DragCase& c : cases) {
        splitter_.SetColumnInfo(0, 60, 10);
        splitter_.RecalcLayout();
        QTest::mousePress(&splitter_, Qt::LeftButton, {}, c.press);
        QTest::mouseMove(&splitter_, (c.press + c.release) / 2);
        QTest::mouseMove(&splitter_, c.release);
        QTest::mouseRelease(&splitter_, Qt::LeftButton, {}, c.release);
        EXPECT_EQ(left_.geometry(), c.left) << c.what;
        EXPECT_EQ(right_.geometry(), c.right) << c.what;
    }
}

TEST(CFlatSplitterDragTest, TheTrackerIsDrawnUntilRelease) {
    CFlatSplitterWnd splitter(2, 1);
    QWidget top, bottom;
    splitter.resize(100, 202);
    splitter.SetRowInfo(0, 60, 10);
    splitter.SetPane(0, 0, &top);
    splitter.SetPane(1, 0, &bottom);
    splitter.SetBtnColor(SkinRgb(0, 0, 0), SkinRgb(255, 255, 255), SkinRgb(214, 226, 242));
    splitter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splitter));
    QTest::mousePress(&splitter, Qt::LeftButton, {}, QPoint(50, 61));
    QTest::mouseMove(&splitter, QPoint(50, 121));
    const QImage dragging = splitter.grab().toImage();
    int dark = 0;
    for (int x = 1; x < 99; ++x)
        dark += QColor(dragging.pixel(x, 122)) == QColor(0, 0, 0) ? 1 : 0;
    EXPECT_GT(dark, 20);
    EXPECT_EQ(top.geometry(), QRect(1, 1, 98, 60));
    QTest::mouseRelease(&splitter, Qt::LeftButton, {}, QPoint(50, 121));
    EXPECT_EQ(top.geometry(), QRect(1, 1, 98, 120));
    EXPECT_EQ(bottom.geometry(), QRect(1, 126, 98, 75));
}

TEST_F(CFlatSplitterWndTest, ScrollBarsRunAlongTheirRowsAndColumnsWithASizeBoxBetween) {
    const int extent =
        splitter_.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &splitter_);
    splitter_.SetScrollBars(true, true);
    EXPECT_EQ(left_.geometry(), QRect(1, 1, 60, 98 - extent));
    EXPECT_EQ(right_.geometry(), QRect(66, 1, 135 - extent, 98 - extent));
    ASSERT_NE(splitter_.GetColumnScrollBar(1), nullptr);
    EXPECT_EQ(splitter_.GetColumnScrollBar(0)->geometry(), QRect(1, 100 - extent, 60, extent));
    EXPECT_EQ(splitter_.GetColumnScrollBar(1)->geometry(),
              QRect(66, 100 - extent, 135 - extent, extent));
    EXPECT_EQ(splitter_.GetRowScrollBar(0)->geometry(),
              QRect(202 - extent, 1, extent, 98 - extent));
    EXPECT_EQ(splitter_.GetRowScrollBar(1), nullptr);
    ASSERT_NE(splitter_.GetSizeBox(), nullptr);
    EXPECT_EQ(splitter_.GetSizeBox()->geometry(),
              QRect(202 - extent, 100 - extent, extent, extent));

    // A folded column hides its scroll bar.
    splitter_.SetColumnInfo(0, 2, 10);
    splitter_.RecalcLayout();
    EXPECT_FALSE(splitter_.GetColumnScrollBar(0)->isVisible());
    EXPECT_TRUE(splitter_.GetColumnScrollBar(1)->isVisible());

    splitter_.SetScrollBars(true, false);
    EXPECT_EQ(splitter_.GetSizeBox(), nullptr);
    EXPECT_EQ(splitter_.GetRowScrollBar(0), nullptr);
    EXPECT_EQ(right_.geometry(), QRect(6, 1, 195, 98 - extent));
}

}  // namespace
