#include <climits>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "controls/CResizeLayout.h"
#include "controls/CResizeLayoutItem.h"
#include "skin/SkinRectOps.h"
#include "tests/platform/TestThreads.h"

namespace {

using Item = CResizeLayoutItem;

TEST(CResizeLayoutItem, ConstraintsByIndexAndBit) {
    Item item;
    EXPECT_EQ(item.constraintBits(), 0u);
    EXPECT_EQ(item.ratioDecimals(), 3);
    EXPECT_TRUE(item.SetConstraint(Item::kMinWidth, 40));
    EXPECT_TRUE(item.SetConstraint(Item::kRightDistance, -7));
    EXPECT_TRUE(item.SetConstraint(Item::kVerticalCentre, 0));
    EXPECT_EQ(item.constraintBits(), 0x1u | 0x800u | 0x40000u);

    int value = 99;
    EXPECT_TRUE(item.GetConstraint(Item::kRightDistance, value));
    EXPECT_EQ(value, -7);
    EXPECT_TRUE(item.HasConstraint(Item::kVerticalCentre));
    value = 99;
    EXPECT_FALSE(item.GetConstraint(Item::kMaxWidth, value));
    EXPECT_EQ(value, 99);

    item.ClearConstraint(Item::kMinWidth);
    EXPECT_FALSE(item.HasConstraint(Item::kMinWidth));
    EXPECT_EQ(item.constraintBits(), 0x800u | 0x40000u);
}

TEST(CResizeLayoutItem, IndexesOutsideTheConstraintsAreRefused) {
    Item item;
    for (int index : {-1, 19, 32, 1000}) {
        EXPECT_FALSE(item.SetConstraint(index, 1)) << index;
        EXPECT_FALSE(item.HasConstraint(index)) << index;
        int value = 0;
        EXPECT_FALSE(item.GetConstraint(index, value)) << index;
        item.ClearConstraint(index);
    }
    EXPECT_EQ(item.constraintBits(), 0u);
    EXPECT_TRUE(item.SetConstraint(18, 1));
    EXPECT_EQ(Item::constraintBit(18), 0x40000u);
}

TEST(ResizeLayoutArithmetic, LayoutSizeCountsScrollBarsTheFrameHasRoomFor) {
    struct Case {
        QSize client;
        int beyondRight, beyondBottom;
        QSize expected;
    };
    const Case cases[] = {
        {{200, 100}, 0, 0, {200, 100}},   {{200, 100}, 17, 0, {217, 100}},
        {{200, 100}, 16, 16, {200, 100}}, {{200, 100}, 20, 17, {217, 117}},
        {{200, 100}, 0, 30, {200, 117}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResizeLayoutSize(c.client, c.beyondRight, c.beyondBottom, 17), c.expected)
            << c.beyondRight << ", " << c.beyondBottom;
}

TEST(ResizeLayoutArithmetic, ThresholdDecidesWhichChangesLayOut) {
    struct Case {
        int threshold;
        QSize last, now;
        bool expected;
    };
    const Case cases[] = {
        {5, {100, 100}, {103, 100}, false}, {5, {100, 100}, {106, 100}, true},
        {5, {100, 100}, {105, 95}, false},  {5, {100, 100}, {94, 100}, true},
        {5, {100, 100}, {100, 106}, true},  {5, {100, 100}, {100, 100}, true},
        {5, {0, 0}, {3, 3}, false},         {2, {100, 100}, {102, 100}, false},
        {2, {100, 100}, {103, 100}, true},  {1, {100, 100}, {101, 100}, true},
        {0, {100, 100}, {101, 101}, true},  {-3, {100, 100}, {101, 100}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResizeLayoutSizeChangeCounts(c.threshold, c.last, c.now), c.expected)
            << c.threshold << ": " << c.now.width() << "x" << c.now.height();
}

struct PlaceCase {
    const char* what;
    std::initializer_list<std::pair<int, int>> constraints;
    QRect expected;
    SkinRect rect = {10, 20, 60, 40};
    QSize layoutSize = {400, 200};
    QSize minimum = {0, 0};
    QPoint scroll = {0, 0};
};

// Reference 200 x 100; the rectangle (10, 20)-(60, 40) doubles to
// (20, 40) 100 x 40 at 400 x 200.
TEST(ResizeLayoutArithmetic, ScalingModeScalesThenAppliesEachConstraintInOrder) {
    const PlaceCase cases[] = {
        {"scaled with the window", {}, {20, 40, 100, 40}},
        {"same size keeps the place", {}, {10, 20, 50, 20}, {10, 20, 60, 40}, {200, 100}},
        {"smaller window", {}, {5, 10, 25, 10}, {10, 20, 60, 40}, {100, 50}},
        {"factor truncated", {}, {3, 6, 17, 6}, {10, 20, 60, 40}, {70, 30}},
        {"minimum width", {{Item::kMinWidth, 120}}, {20, 40, 120, 40}},
        {"maximum width", {{Item::kMaxWidth, 50}}, {20, 40, 50, 40}},
        {"minimum height", {{Item::kMinHeight, 60}}, {20, 40, 100, 60}},
        {"maximum height", {{Item::kMaxHeight, 30}}, {20, 40, 100, 30}},
        {"minimum left", {{Item::kMinLeft, 30}}, {30, 40, 100, 40}},
        {"maximum left", {{Item::kMaxLeft, 15}}, {15, 40, 100, 40}},
        {"minimum top", {{Item::kMinTop, 70}}, {20, 70, 100, 40}},
        {"maximum top", {{Item::kMaxTop, 5}}, {20, 5, 100, 40}},
        {"fixed left", {{Item::kFixedLeft, 5}}, {5, 40, 100, 40}},
        {"fixed left after the minimum left",
         {{Item::kMinLeft, 100}, {Item::kFixedLeft, 5}},
         {5, 40, 100, 40}},
        {"fixed left from a scaled point",
         {{Item::kFixedLeft, 5}, {Item::kLeftReference, 50}},
         {105, 40, 100, 40}},
        {"the point alone does nothing", {{Item::kLeftReference, 50}}, {20, 40, 100, 40}},
        {"fixed top from a scaled point",
         {{Item::kFixedTop, -3}, {Item::kTopReference, 30}},
         {20, 57, 100, 40}},
        {"right distance from the reference width",
         {{Item::kRightDistance, 10}},
         {20, 40, 370, 40}},
        {"right distance from a right reference",
         {{Item::kRightDistance, 10}, {Item::kRightReference, 150}},
         {20, 40, 270, 40}},
        {"right distance after a fixed left",
         {{Item::kFixedLeft, 5}, {Item::kRightDistance, 10}},
         {5, 40, 385, 40}},
        {"right distance capped keeps the right edge",
         {{Item::kRightDistance, 10}, {Item::kMaxWidth, 100}},
         {290, 40, 100, 40}},
        {"right distance raised keeps the right edge",
         {{Item::kRightDistance, 10}, {Item::kMinWidth, 400}},
         {-10, 40, 400, 40}},
        {"right distance past the left gives no width",
         {{Item::kRightDistance, 50}},
         {380, 40, 0, 40},
         {190, 20, 195, 40}},
        {"bottom distance", {{Item::kBottomDistance, 5}}, {20, 40, 100, 155}},
        {"bottom distance from a bottom reference",
         {{Item::kBottomDistance, 5}, {Item::kBottomReference, 60}},
         {20, 40, 100, 75}},
        {"aspect narrows the width", {{Item::kAspectRatio, 2000}}, {20, 40, 80, 40}},
        {"aspect lowers the height", {{Item::kAspectRatio, 5000}}, {20, 40, 100, 20}},
        {"aspect with decimals", {{Item::kAspectRatio, 1333}}, {20, 40, 100, 75}, {10, 20, 60, 70}},
        {"aspect after the minimum width",
         {{Item::kMinWidth, 200}, {Item::kAspectRatio, 4000}},
         {20, 40, 160, 40}},
        {"aspect of no height does nothing",
         {{Item::kAspectRatio, 2000}},
         {20, 40, 100, 0},
         {10, 20, 60, 20}},
        {"aspect of no shape does nothing", {{Item::kAspectRatio, 0}}, {20, 40, 100, 40}},
        {"horizontal centre", {{Item::kHorizontalCentre, 100}}, {150, 40, 100, 40}},
        {"vertical centre", {{Item::kVerticalCentre, 50}}, {20, 80, 100, 40}},
        {"centre after the aspect",
         {{Item::kAspectRatio, 1000}, {Item::kHorizontalCentre, 100}},
         {180, 40, 40, 40}},
        {"minimum width not passed stops horizontal scaling",
         {},
         {10, 40, 50, 40},
         {10, 20, 60, 40},
         {400, 200},
         {400, 0}},
        {"minimum width passed scales",
         {},
         {20, 40, 100, 40},
         {10, 20, 60, 40},
         {400, 200},
         {399, 0}},
        {"minimum height stops vertical scaling",
         {},
         {20, 20, 100, 20},
         {10, 20, 60, 40},
         {400, 200},
         {0, 250}},
        {"unscaled right distance",
         {{Item::kRightDistance, 10}},
         {10, 40, 180, 40},
         {10, 20, 60, 40},
         {400, 200},
         {500, 0}},
        {"scrolled before scaling",
         {},
         {20, -40, 100, 40},
         {10, 20, 60, 40},
         {400, 200},
         {0, 0},
         {0, 40}},
        {"scrolled limits",
         {{Item::kMinTop, 10}, {Item::kMinLeft, 50}},
         {35, -30, 100, 40},
         {10, 20, 60, 40},
         {400, 200},
         {0, 0},
         {15, 40}},
        {"scrolled fixed left",
         {{Item::kFixedLeft, 30}},
         {10, 40, 100, 40},
         {10, 20, 60, 40},
         {400, 200},
         {0, 0},
         {20, 0}},
        {"scrolled right distance",
         {{Item::kRightDistance, 10}},
         {0, 40, 370, 40},
         {10, 20, 60, 40},
         {400, 200},
         {0, 0},
         {10, 0}},
        {"huge constraints stay in range",
         {{Item::kFixedLeft, 2000000000}, {Item::kLeftReference, 2000000000}},
         {QWIDGETSIZE_MAX, 40, 100, 40}},
    };
    for (const PlaceCase& c : cases) {
        Item item;
        item.SetRect(c.rect);
        for (const auto& [index, value] : c.constraints)
            ASSERT_TRUE(item.SetConstraint(index, value)) << c.what;
        const ResizeLayoutFrame frame{c.layoutSize, {200, 100}, c.minimum, c.scroll};
        EXPECT_EQ(ResizeLayoutScaledPlace(item, frame), c.expected) << c.what;
    }
}

TEST(ResizeLayoutArithmetic, CentringBlockBoundsTheParts) {
    struct Case {
        const char* what;
        std::vector<ResizeLayoutBlockPart> parts;
        SkinRect expected;
    };
    const Case cases[] = {
        {"two parts", {{{10, 10, 60, 30}}, {{70, 40, 120, 60}}}, {10, 10, 120, 60}},
        {"a combo box counts 21 high", {{{10, 10, 110, 200}, true}}, {10, 10, 110, 31}},
        {"empty rectangles are left out",
         {{{5, 5, 5, 90}}, {{10, 10, 60, 30}}, {{0, 80, 200, 80}}},
         {10, 10, 60, 30}},
        {"nothing", {}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResizeLayoutCentringBlock(c.parts), c.expected) << c.what;
}

TEST(ResizeLayoutArithmetic, CentringShiftMovesTheBlockToTheMiddleOrTheEdge) {
    struct Case {
        SkinRect block;
        QSize layoutSize;
        QPoint expected;
    };
    const Case cases[] = {
        {{10, 10, 120, 60}, {400, 200}, {135, 65}}, {{10, 10, 120, 60}, {111, 51}, {-10, -10}},
        {{10, 10, 120, 60}, {112, 52}, {-9, -9}},   {{10, 10, 120, 60}, {113, 53}, {-9, -9}},
        {{10, 10, 120, 60}, {50, 20}, {-10, -10}},  {{-20, 0, 80, 50}, {200, 100}, {70, 25}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResizeLayoutCentringShift(c.block, c.layoutSize), c.expected)
            << c.layoutSize.width() << "x" << c.layoutSize.height();
}

TEST(ResizeLayoutArithmetic, CentredPlaceMovesWhereTheMinimumAllows) {
    struct Case {
        const char* what;
        QSize minimum;
        QPoint scroll;
        QRect expected;
    };
    const SkinRect rect{10, 20, 60, 40};
    const Case cases[] = {
        {"no minimum", {0, 0}, {0, 0}, {110, 70, 50, 20}},
        {"minimum below the size", {399, 199}, {0, 0}, {110, 70, 50, 20}},
        {"minimum width reached", {400, 0}, {0, 0}, {10, 70, 50, 20}},
        {"minimum height passed", {0, 250}, {0, 0}, {110, 20, 50, 20}},
        {"scrolled", {0, 0}, {5, 40}, {105, 30, 50, 20}},
    };
    for (const Case& c : cases) {
        const ResizeLayoutFrame frame{{400, 200}, {200, 100}, c.minimum, c.scroll};
        EXPECT_EQ(ResizeLayoutCentredPlace(rect, {100, 50}, frame), c.expected) << c.what;
    }
}

// Positions and sizes at the ends of the int range, from the registered
// rectangle, the constraints, the window and the scroll position: every
// place stays within widget coordinates, so its edges (x + width - 1) and
// a move by the scroll position cannot overflow.
TEST(ResizeLayoutArithmetic, ExtremeValuesGivePlacesWithinWidgetCoordinates) {
    const SkinRect extremeRects[] = {
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {INT_MAX, INT_MAX, INT_MIN, INT_MIN},
        {INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX},
        {0, 0, INT_MAX, INT_MAX},
    };
    const std::initializer_list<std::pair<int, int>> constraintSets[] = {
        {},
        {{Item::kMinWidth, INT_MAX}, {Item::kMinHeight, INT_MAX}},
        {{Item::kMaxWidth, INT_MIN}, {Item::kMaxHeight, INT_MIN}},
        {{Item::kMinLeft, INT_MAX}, {Item::kMinTop, INT_MAX}},
        {{Item::kFixedLeft, INT_MIN}, {Item::kLeftReference, INT_MIN}},
        {{Item::kRightDistance, INT_MIN}, {Item::kBottomDistance, INT_MIN}},
        {{Item::kRightDistance, INT_MAX}, {Item::kRightReference, INT_MIN}},
        {{Item::kHorizontalCentre, INT_MAX}, {Item::kVerticalCentre, INT_MIN}},
        {{Item::kAspectRatio, INT_MAX}},
    };
    const ResizeLayoutFrame frames[] = {
        {{INT_MAX, INT_MAX}, {1, 1}, {0, 0}, {INT_MIN, INT_MIN}},
        {{INT_MAX, INT_MAX}, {200, 100}, {0, 0}, {INT_MAX, INT_MAX}},
        {{1, 1}, {INT_MAX, INT_MAX}, {0, 0}, {0, 0}},
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
    };
    const auto withinWidgetCoordinates = [](const QRect& place) {
        const auto inside = [](qint64 value) {
            return -QWIDGETSIZE_MAX <= value && value <= QWIDGETSIZE_MAX;
        };
        return inside(place.x()) && inside(place.y()) && inside(place.width()) &&
               inside(place.height());
    };
    for (const SkinRect& rect : extremeRects) {
        for (const auto& constraints : constraintSets) {
            Item item;
            item.SetRect(rect);
            for (const auto& [index, value] : constraints)
                ASSERT_TRUE(item.SetConstraint(index, value));
            for (const ResizeLayoutFrame& frame : frames) {
                const QRect scaled = ResizeLayoutScaledPlace(item, frame);
                EXPECT_TRUE(withinWidgetCoordinates(scaled))
                    << rect.left << " " << rect.right << " " << scaled.x() << " " << scaled.width();
                const QPoint shift = ResizeLayoutCentringShift(ResizeLayoutCentringBlock({{rect}}),
                                                               frame.layoutSize);
                const QRect centred = ResizeLayoutCentredPlace(rect, shift, frame);
                EXPECT_TRUE(withinWidgetCoordinates(centred))
                    << rect.left << " " << rect.right << " " << centred.x() << " "
                    << centred.width();
            }
        }
    }
    EXPECT_EQ(ResizeLayoutCentredPlace({INT_MIN, 0, INT_MAX, 10}, {INT_MAX, 0},
                                       {{400, 200}, {200, 100}, {0, 0}, {INT_MIN, 0}}),
              QRect(QWIDGETSIZE_MAX, 0, QWIDGETSIZE_MAX, 10));
    EXPECT_EQ(ResizeLayoutSize({INT_MAX, INT_MAX}, 20, 20, 17), QSize(INT_MAX, INT_MAX));
}

// A window of 200 x 100 as the reference, its children placed by hand.
class CResizeLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent.resize(200, 100);
        layout.SetParentWnd(&parent);
        layout.SetBaseSize(200, 100);
    }

    QPushButton* addButton(const QRect& where, const QString& text = QStringLiteral("확인")) {
        auto* button = new QPushButton(text, &parent);
        button->setGeometry(where);
        return button;
    }

    void resizeTo(int width, int height, unsigned type = SIZE_RESTORED) {
        parent.resize(width, height);
        layout.OnSize(type, width, height);
    }

    QWidget parent;
    CResizeLayout layout;
};

TEST_F(CResizeLayoutTest, WithoutChildrenNothingMoves) {
    QPushButton* button = addButton({10, 20, 50, 20});
    for (const QSize size : {QSize(400, 200), QSize(50, 20), QSize(200, 100)}) {
        resizeTo(size.width(), size.height());
        layout.Relayout();
        EXPECT_EQ(button->geometry(), QRect(10, 20, 50, 20));
    }
}

TEST_F(CResizeLayoutTest, RegisteredChildrenScaleWithTheWindow) {
    QPushButton* left = addButton({10, 20, 50, 20});
    QPushButton* right = addButton({100, 60, 80, 30});
    ASSERT_TRUE(layout.AddAllChildren());
    resizeTo(400, 200);
    EXPECT_EQ(left->geometry(), QRect(20, 40, 100, 40));
    EXPECT_EQ(right->geometry(), QRect(200, 120, 160, 60));
    resizeTo(100, 50);
    EXPECT_EQ(left->geometry(), QRect(5, 10, 25, 10));
    EXPECT_EQ(right->geometry(), QRect(50, 30, 40, 15));
}

TEST_F(CResizeLayoutTest, ThresholdSkipsSmallChanges) {
    QPushButton* button = addButton({10, 20, 50, 20});
    ASSERT_TRUE(layout.AddAllChildren());
    layout.Reset(5);
    EXPECT_EQ(layout.GetThreshold(), 5);
    resizeTo(200, 100);
    button->setGeometry(0, 0, 1, 1);
    resizeTo(203, 100);
    EXPECT_EQ(button->geometry(), QRect(0, 0, 1, 1));
    resizeTo(206, 100);
    EXPECT_EQ(button->geometry(), QRect(10, 20, 51, 20));
    // An unchanged size lays out again.
    button->setGeometry(0, 0, 1, 1);
    resizeTo(206, 100);
    EXPECT_EQ(button->geometry(), QRect(10, 20, 51, 20));
}

TEST_F(CResizeLayoutTest, ResetForgetsTheLastSize) {
    QPushButton* button = addButton({10, 20, 50, 20});
    ASSERT_TRUE(layout.AddAllChildren());
    layout.Reset(5);
    resizeTo(200, 100);
    button->setGeometry(0, 0, 1, 1);
    layout.Reset(5);
    resizeTo(203, 100);
    EXPECT_EQ(button->geometry(), QRect(10, 20, 50, 20));
}

TEST_F(CResizeLayoutTest, RelayoutIgnoresTheThresholdAndKeepsTheLastSize) {
    QPushButton* button = addButton({10, 20, 50, 20});
    ASSERT_TRUE(layout.AddAllChildren());
    layout.Reset(5);
    resizeTo(200, 100);
    parent.resize(400, 100);
    button->setGeometry(0, 0, 1, 1);
    layout.Relayout();
    EXPECT_EQ(button->geometry(), QRect(20, 20, 100, 20));
    // Still 200 x 100 as far as the threshold is concerned.
    button->setGeometry(0, 0, 1, 1);
    resizeTo(203, 100);
    EXPECT_EQ(button->geometry(), QRect(0, 0, 1, 1));
}

TEST_F(CResizeLayoutTest, MinimizedAndEmptySizesAreIgnored) {
    QPushButton* button = addButton({10, 20, 50, 20});
    ASSERT_TRUE(layout.AddAllChildren());
    parent.resize(400, 200);
    const struct {
        unsigned type;
        int cx, cy;
    } ignored[] = {{SIZE_MINIMIZED, 400, 200}, {SIZE_RESTORED, 0, 0}, {SIZE_RESTORED, 400, 0},
                   {SIZE_MAXIMIZED, 0, 200},   {3, 400, 200},         {SIZE_RESTORED, -1, 5}};
    for (const auto& size : ignored) {
        layout.OnSize(size.type, size.cx, size.cy);
        EXPECT_EQ(button->geometry(), QRect(10, 20, 50, 20)) << size.type;
    }
    layout.OnSize(SIZE_MAXIMIZED, 400, 200);
    EXPECT_EQ(button->geometry(), QRect(20, 40, 100, 40));
}

TEST_F(CResizeLayoutTest, NoReferenceSizeNoLayout) {
    QPushButton* button = addButton({10, 20, 50, 20});
    ASSERT_TRUE(layout.AddAllChildren());
    for (const QSize base : {QSize(0, 0), QSize(200, 0), QSize(-1, 100)}) {
        layout.SetBaseSize(base.width(), base.height());
        EXPECT_EQ(layout.GetBaseSize(), base);
        resizeTo(400, 200);
        EXPECT_EQ(button->geometry(), QRect(10, 20, 50, 20));
    }
}

TEST_F(CResizeLayoutTest, GroupLinesAreNeverRegisteredNorMoved) {
    auto* line = new QLabel(QStringLiteral("CGroupLine"), &parent);
    line->setGeometry(0, 50, 200, 2);
    auto* titled = new QFrame(&parent);
    titled->setWindowTitle(QStringLiteral("CGroupLine"));
    titled->setGeometry(0, 70, 200, 2);
    QPushButton* button = addButton({10, 20, 50, 20});

    EXPECT_FALSE(layout.AddChild(Item(), line));
    ASSERT_TRUE(layout.AddAllChildren());
    Item item;
    EXPECT_FALSE(layout.GetItem(line, item));
    EXPECT_FALSE(layout.GetItem(titled, item));
    EXPECT_TRUE(layout.GetItem(button, item));
    resizeTo(400, 200);
    EXPECT_EQ(line->geometry(), QRect(0, 50, 200, 2));
    EXPECT_EQ(titled->geometry(), QRect(0, 70, 200, 2));
    EXPECT_EQ(button->geometry(), QRect(20, 40, 100, 40));
}

TEST_F(CResizeLayoutTest, RightDistanceKeepsTheRightEdgeFromTheScaledReference) {
    QPushButton* button = addButton({10, 20, 50, 20});
    Item item;
    ASSERT_TRUE(item.SetConstraint(Item::kRightDistance, 10));
    ASSERT_TRUE(layout.AddChild(item, button));
    resizeTo(400, 100);
    EXPECT_EQ(button->geometry().left(), 20);
    EXPECT_EQ(button->geometry().left() + button->geometry().width(), 390);
    resizeTo(300, 100);
    EXPECT_EQ(button->geometry().left(), 15);
    EXPECT_EQ(button->geometry().left() + button->geometry().width(), 290);
}

TEST_F(CResizeLayoutTest, ConstraintsAndAspectRatioBendThePlace) {
    QPushButton* wide = addButton({10, 20, 50, 20});
    QPushButton* square = addButton({100, 10, 50, 50});
    Item limited;
    ASSERT_TRUE(limited.SetConstraint(Item::kMaxWidth, 70));
    ASSERT_TRUE(limited.SetConstraint(Item::kMinHeight, 30));
    ASSERT_TRUE(layout.AddChild(limited, wide));
    Item shaped;
    ASSERT_TRUE(shaped.SetConstraint(Item::kAspectRatio, 1000));
    ASSERT_TRUE(layout.AddChild(shaped, square));
    resizeTo(400, 100);
    EXPECT_EQ(wide->geometry(), QRect(20, 20, 70, 30));
    EXPECT_EQ(square->geometry(), QRect(200, 10, 50, 50));
    resizeTo(200, 300);
    EXPECT_EQ(square->geometry(), QRect(100, 30, 50, 50));
}

TEST_F(CResizeLayoutTest, MinimumSizeStopsScaling) {
    QPushButton* button = addButton({10, 20, 50, 20});
    ASSERT_TRUE(layout.AddAllChildren());
    layout.SetMinSize(300, 150);
    resizeTo(250, 200);
    EXPECT_EQ(button->geometry(), QRect(10, 40, 50, 40));
    resizeTo(400, 120);
    EXPECT_EQ(button->geometry(), QRect(20, 20, 100, 20));
}

TEST_F(CResizeLayoutTest, AGivenRectangleIsKeptAndAnEmptyOneTaken) {
    QPushButton* button = addButton({10, 20, 50, 20});
    Item given;
    given.SetRect({0, 0, 100, 10});
    ASSERT_TRUE(layout.AddChild(given, button));
    Item read;
    ASSERT_TRUE(layout.GetItem(button, read));
    EXPECT_EQ(read.rect(), (SkinRect{0, 0, 100, 10}));

    // Registering again replaces the item; a rectangle under 1 x 1 is the
    // child's own.
    Item thin;
    thin.SetRect({0, 0, 100, 0});
    ASSERT_TRUE(thin.SetConstraint(Item::kMinLeft, 3));
    ASSERT_TRUE(layout.AddChild(thin, button));
    ASSERT_TRUE(layout.GetItem(button, read));
    EXPECT_EQ(read.rect(), (SkinRect{10, 20, 60, 40}));
    EXPECT_TRUE(read.HasConstraint(Item::kMinLeft));
}

TEST_F(CResizeLayoutTest, AChildOfExtremeRectangleAndConstraintsIsPlacedWithinWidgetCoordinates) {
    QPushButton* button = addButton({10, 20, 50, 20});
    Item item;
    item.SetRect({INT_MIN, INT_MIN, INT_MAX, INT_MAX});
    ASSERT_TRUE(item.SetConstraint(Item::kMinLeft, INT_MAX));
    ASSERT_TRUE(item.SetConstraint(Item::kMinHeight, INT_MAX));
    ASSERT_TRUE(layout.AddChild(item, button));
    resizeTo(400, 200);
    EXPECT_EQ(button->x(), QWIDGETSIZE_MAX);
    EXPECT_LE(qint64{button->x()} + button->width() - 1, qint64{INT_MAX});
    EXPECT_LE(qint64{button->y()} + button->height() - 1, qint64{INT_MAX});
}

TEST_F(CResizeLayoutTest, RemovedAndDestroyedChildrenAreLeftAlone) {
    QPushButton* removed = addButton({10, 20, 50, 20});
    auto* destroyed = addButton({100, 20, 50, 20});
    ASSERT_TRUE(layout.AddAllChildren());
    EXPECT_TRUE(layout.RemoveChild(removed));
    EXPECT_FALSE(layout.RemoveChild(removed));
    delete destroyed;
    resizeTo(400, 200);
    EXPECT_EQ(removed->geometry(), QRect(10, 20, 50, 20));
    Item item;
    EXPECT_FALSE(layout.GetItem(removed, item));
}

TEST(CResizeLayout, WithoutAParentNothingRegisters) {
    CResizeLayout layout;
    QPushButton button;
    EXPECT_FALSE(layout.AddAllChildren());
    EXPECT_FALSE(layout.AddChild(Item(), &button));
    layout.SetBaseSize(10, 10);
    layout.OnSize(SIZE_RESTORED, 100, 100);
    layout.Relayout();
    EXPECT_EQ(layout.LayoutSize(), QSize(0, 0));

    QWidget parent;
    layout.SetParentWnd(&parent);
    EXPECT_FALSE(layout.AddChild(Item(), nullptr));
}

TEST_F(CResizeLayoutTest, AComboBoxIsRegisteredWithItsListAndKeepsItsFieldHeight) {
    auto* combo = new QComboBox(&parent);
    combo->addItems({QStringLiteral("하나"), QStringLiteral("둘"), QStringLiteral("셋")});
    combo->setGeometry(10, 20, 80, 22);
    const int listHeight = ResizeLayoutDroppedListHeight(*combo);
    EXPECT_GT(listHeight, 3 * 10);
    ASSERT_TRUE(layout.AddAllChildren());
    Item item;
    ASSERT_TRUE(layout.GetItem(combo, item));
    EXPECT_EQ(item.rect(), (SkinRect{10, 20, 90, 42 + listHeight}));

    resizeTo(400, 200);
    EXPECT_EQ(combo->geometry(), QRect(20, 40, 160, 22));
}

TEST(CResizeLayout, DroppedListShowsAtMostTheVisibleItems) {
    QComboBox few;
    few.addItems({QStringLiteral("a"), QStringLiteral("b")});
    QComboBox many;
    QComboBox limit;
    for (int i = 0; i < 30; ++i)
        many.addItem(QString::number(i));
    for (int i = 0; i < 10; ++i)
        limit.addItem(QString::number(i));
    many.setMaxVisibleItems(10);
    limit.setMaxVisibleItems(10);
    const int frame = 2 * few.view()->frameWidth();
    const int row = few.view()->sizeHintForRow(0);
    ASSERT_GT(row, 0);
    EXPECT_EQ(ResizeLayoutDroppedListHeight(few), frame + 2 * row);
    EXPECT_EQ(ResizeLayoutDroppedListHeight(many), ResizeLayoutDroppedListHeight(limit));
    EXPECT_GT(ResizeLayoutDroppedListHeight(many), ResizeLayoutDroppedListHeight(few));
    QComboBox empty;
    EXPECT_EQ(ResizeLayoutDroppedListHeight(empty), 2 * empty.view()->frameWidth());
}

TEST_F(CResizeLayoutTest, CentringModeMovesTheBlockToTheMiddle) {
    QPushButton* first = addButton({10, 10, 50, 20});
    QPushButton* second = addButton({70, 40, 50, 20});
    auto* combo = new QComboBox(&parent);
    combo->addItems({QStringLiteral("하나"), QStringLiteral("둘")});
    combo->setGeometry(10, 50, 40, 22);
    ASSERT_TRUE(layout.AddAllChildren());
    layout.SetOption(kResizeLayoutCentring);
    // The block is (10, 10)-(120, 71): the combo box counts 21 high.
    resizeTo(400, 200);
    EXPECT_EQ(first->geometry(), QRect(145, 69, 50, 20));
    EXPECT_EQ(second->geometry(), QRect(205, 99, 50, 20));
    EXPECT_EQ(combo->geometry(), QRect(145, 109, 40, 22));
    // Too small for the block: to the edges.
    resizeTo(100, 50);
    EXPECT_EQ(first->geometry(), QRect(0, 0, 50, 20));
    EXPECT_EQ(second->geometry(), QRect(60, 30, 50, 20));
}

TEST_F(CResizeLayoutTest, CentringModeHonoursTheMinimumSize) {
    QPushButton* button = addButton({10, 10, 50, 20});
    ASSERT_TRUE(layout.AddAllChildren());
    layout.SetOption(kResizeLayoutCentring);
    layout.SetMinSize(400, 0);
    resizeTo(400, 200);
    EXPECT_EQ(button->geometry(), QRect(10, 90, 50, 20));
}

// A scrolled form: its children live on the scroll area's widget.
class ScrolledResizeLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        area.resize(200, 200);
        form = new QWidget;
        form->resize(300, 600);
        area.setWidget(form);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area, platform::test::kBoundMs));
        layout.SetParentWnd(form);
    }

    QScrollArea area;
    QWidget* form = nullptr;
    CResizeLayout layout;
};

TEST_F(ScrolledResizeLayoutTest, ChildrenArePlacedHigherByTheScrollPosition) {
    auto* top = new QPushButton(QStringLiteral("위"), form);
    top->setGeometry(10, 20, 50, 20);
    auto* lower = new QPushButton(QStringLiteral("아래"), form);
    lower->setGeometry(30, 300, 60, 25);
    ASSERT_TRUE(layout.AddAllChildren());
    const QSize size = layout.LayoutSize();
    layout.SetBaseSize(size.width(), size.height());
    area.verticalScrollBar()->setValue(40);
    ASSERT_EQ(area.verticalScrollBar()->value(), 40);
    ASSERT_EQ(area.horizontalScrollBar()->value(), 0);

    layout.OnSize(SIZE_RESTORED, size.width(), size.height());
    // The scroll area moves the form itself, so on the visible area each
    // child shows 40 pixels higher, and once only.
    QWidget* visible = area.viewport();
    EXPECT_EQ(QRect(top->mapTo(visible, QPoint(0, 0)), top->size()), QRect(10, -20, 50, 20));
    EXPECT_EQ(QRect(lower->mapTo(visible, QPoint(0, 0)), lower->size()), QRect(30, 260, 60, 25));
    EXPECT_EQ(top->geometry(), QRect(10, 20, 50, 20));
}

TEST_F(ScrolledResizeLayoutTest, ScrollBarsShownOrHiddenKeepTheLayoutSize) {
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QApplication::processEvents();
    const QSize withBars = layout.LayoutSize();
    ASSERT_LT(area.viewport()->width(), withBars.width());
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QApplication::processEvents();
    EXPECT_EQ(area.viewport()->size(), withBars);
    EXPECT_EQ(layout.LayoutSize(), withBars);
    const int frame = area.frameWidth();
    EXPECT_EQ(withBars, QSize(200 - 2 * frame, 200 - 2 * frame));
}

TEST_F(ScrolledResizeLayoutTest, AFormOutsideAScrollAreaIsNotScrolled) {
    QWidget plain;
    plain.resize(200, 100);
    auto* button = new QPushButton(&plain);
    button->setGeometry(10, 20, 50, 20);
    CResizeLayout plainLayout;
    plainLayout.SetParentWnd(&plain);
    plainLayout.SetBaseSize(200, 100);
    ASSERT_TRUE(plainLayout.AddAllChildren());
    area.verticalScrollBar()->setValue(40);
    plainLayout.Relayout();
    EXPECT_EQ(button->geometry(), QRect(10, 20, 50, 20));
}

}  // namespace
