#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "controls/CMultiLineToolTipCtrl.h"
#include "controls/ToolTipLayout.h"
#include "skin/CSkinControlCustomT.h"

namespace {

// Seven pixels per character.
int sevenEach(QStringView line) {
    return int(line.size()) * 7;
}

TEST(ToolTipLayoutTest, MeasuresLinesAndTheLongestOne) {
    const struct {
        const char* what;
        const char* text;
        int lines;
        int width;
    } cases[] = {
        {"one line", "홍길동", 1, 21},
        {"empty", "", 1, 0},
        {"three lines, last longest", "ab\nabcd\nabcdefgh", 3, 56},
        {"three lines, first longest", "abcdefgh\nab\nabc", 3, 56},
        {"trailing line feed", "abc\nabcde\n", 3, 35},
        {"only a line feed", "\n", 2, 0},
        {"empty line inside", "abc\n\nab", 3, 21},
        {"carriage returns ignored", "ab\r\nabcd\r\nabcdefgh", 3, 56},
        {"a lone carriage return", "abc\rdef", 1, 42},
        {"carriage return at the end", "abc\r", 1, 21},
    };
    for (const auto& c : cases) {
        const ToolTipTextSize size = measureToolTipText(QString::fromUtf8(c.text), sevenEach);
        EXPECT_EQ(size.lines, c.lines) << c.what;
        EXPECT_EQ(size.width, c.width) << c.what;
    }
}

TEST(ToolTipLayoutTest, PlacesAtThePointerAndKeepsOnTheScreen) {
    const QRect screen(0, 0, 1024, 768);
    const struct {
        const char* what;
        QRect window;
        QSize frame;
        ToolTipTextSize text;
        QPoint pointer;
        QRect expected;
    } cases[] = {
        // 4 + 3 lines of 14 + 2 + 2 = 50 high, 4 + 190 + 3 + 3 = 200 wide.
        {"below the pointer stays",
         {102, 116, 1, 1},
         {4, 4},
         {3, 190},
         {100, 100},
         {102, 116, 200, 50}},
        {"left of the pointer moves right",
         {50, 150, 1, 1},
         {4, 4},
         {3, 190},
         {100, 100},
         {100, 150, 200, 50}},
        {"above the pointer moves down and right",
         {50, 50, 1, 1},
         {4, 4},
         {3, 190},
         {100, 100},
         {103, 100, 200, 50}},
        {"past the right edge",
         {1002, 116, 1, 1},
         {4, 4},
         {3, 190},
         {1000, 100},
         {824, 116, 200, 50}},
        {"past the bottom", {102, 746, 1, 1}, {4, 4}, {3, 190}, {100, 730}, {102, 718, 200, 50}},
        {"bottom-right corner: ends at the pointer",
         {1022, 776, 1, 1},
         {4, 4},
         {3, 190},
         {1020, 760},
         {820, 710, 200, 50}},
        {"wider than the space left of the pointer",
         {602, 776, 1, 1},
         {0, 0},
         {1, 694},
         {600, 760},
         {0, 742, 700, 18}},
        {"exactly at the edges",
         {824, 718, 1, 1},
         {4, 4},
         {3, 190},
         {800, 700},
         {824, 718, 200, 50}},
    };
    for (const auto& c : cases) {
        ToolTipPlacement placement;
        placement.window = c.window;
        placement.frame = c.frame;
        placement.text = c.text;
        placement.lineHeight = 14;
        placement.margins = QMargins(3, 2, 3, 2);
        placement.pointer = c.pointer;
        placement.screen = screen;
        EXPECT_EQ(placeToolTip(placement), c.expected) << c.what;
    }
}

class CMultiLineToolTipCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tools leave a strip at the bottom where the pointer starts.
        window_.resize(300, 220);
        tree_.setParent(&window_);
        tree_.setGeometry(0, 0, 150, 200);
        list_.setParent(&window_);
        list_.setGeometry(150, 0, 150, 200);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        tip_.SetDelayTime(CMultiLineToolTipCtrl::kInitialDelay, 10);
        tip_.SetMargin(QMargins(4, 3, 4, 3));
        QTest::mouseMove(&window_, QPoint(5, 215));
    }
    void moveTo(QWidget& widget, QPoint at) { QTest::mouseMove(&widget, at); }
    bool waitShown() {
        return QTest::qWaitFor([this] { return tip_.isVisible(); }, 5000);
    }

    QWidget window_;
    QWidget tree_;
    QWidget list_;
    CMultiLineToolTipCtrl tip_{&window_};
};

TEST_F(CMultiLineToolTipCtrlTest, ShowsTheToolsTextSizedToItsLinesAtThePointer) {
    const QString text = QStringLiteral("홍길동\n개발팀\n010-1234-5678 (내선 1234)");
    ASSERT_TRUE(tip_.AddTool(&tree_, text));
    EXPECT_FALSE(tip_.AddTool(nullptr, text));
    EXPECT_EQ(tip_.GetToolCount(), 1);
    moveTo(tree_, QPoint(40, 50));
    ASSERT_TRUE(waitShown());
    EXPECT_EQ(tip_.GetShownText(), text);

    const QFontMetrics metrics(tip_.font());
    EXPECT_EQ(tip_.height(), 3 * metrics.lineSpacing() + 3 + 3);
    const int longest = metrics.horizontalAdvance(QStringLiteral("010-1234-5678 (내선 1234)"));
    EXPECT_GE(tip_.width(), longest + 8);
    EXPECT_LE(tip_.width(), longest + 8 + 1);
    const QPoint pointer = tree_.mapToGlobal(QPoint(40, 50));
    EXPECT_GE(tip_.x(), pointer.x());
    EXPECT_GE(tip_.y(), pointer.y());
    EXPECT_TRUE(tip_.windowFlags().testFlag(Qt::ToolTip));
}

TEST_F(CMultiLineToolTipCtrlTest, PaintsBorderBackgroundAndText) {
    tip_.m_clrText = 0x0000FF;
    tip_.AddTool(&tree_, QStringLiteral("한 줄"));
    moveTo(tree_, QPoint(40, 50));
    ASSERT_TRUE(waitShown());
    const QImage image = tip_.grab().toImage();
    const int w = image.width();
    const int h = image.height();
    for (QPoint p : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1),
                     QPoint(w / 2, 0), QPoint(0, h / 2)})
        EXPECT_EQ(image.pixelColor(p), QColor(Qt::black)) << p.x() << "," << p.y();
    EXPECT_EQ(image.pixelColor(1, 1), QColor(0xFF, 0xFF, 0xE1));
    int red = 0;
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 150 && c.green() < 120 && c.blue() < 120 ? 1 : 0;
        }
    EXPECT_GT(red, 5);

    // An empty text paints nothing and does not show.
    tip_.Pop();
    tip_.UpdateTipText(QString(), &tree_);
    moveTo(tree_, QPoint(41, 50));
    QTest::qWait(50);
    EXPECT_FALSE(tip_.isVisible());
}

TEST_F(CMultiLineToolTipCtrlTest, OnlyTheToolsRectangleCounts) {
    tip_.AddTool(&tree_, QStringLiteral("위"), QRect(0, 0, 150, 20), 1);
    tip_.AddTool(&tree_, QStringLiteral("아래"), QRect(0, 100, 150, 20), 2);
    moveTo(tree_, QPoint(40, 50));
    QTest::qWait(50);
    EXPECT_FALSE(tip_.isVisible());
    moveTo(tree_, QPoint(40, 110));
    ASSERT_TRUE(waitShown());
    EXPECT_EQ(tip_.GetShownText(), QStringLiteral("아래"));
    moveTo(tree_, QPoint(40, 10));
    EXPECT_FALSE(tip_.isVisible());
    ASSERT_TRUE(waitShown());
    EXPECT_EQ(tip_.GetShownText(), QStringLiteral("위"));
    moveTo(list_, QPoint(40, 10));
    EXPECT_FALSE(tip_.isVisible());
}

TEST_F(CMultiLineToolTipCtrlTest, NewTextResizesAShownTip) {
    tip_.AddTool(&tree_, QStringLiteral("짧은"));
    moveTo(tree_, QPoint(40, 50));
    ASSERT_TRUE(waitShown());
    const QSize before = tip_.size();
    tip_.UpdateTipText(QStringLiteral("훨씬 더 긴 설명\n두 번째 줄"), &tree_);
    EXPECT_EQ(tip_.GetToolText(&tree_), QStringLiteral("훨씬 더 긴 설명\n두 번째 줄"));
    EXPECT_TRUE(tip_.isVisible());
    EXPECT_GT(tip_.width(), before.width());
    EXPECT_GT(tip_.height(), before.height());
}

TEST_F(CMultiLineToolTipCtrlTest, PressDeletionAndPopDownHideIt) {
    tip_.AddTool(&tree_, QStringLiteral("설명"));
    moveTo(tree_, QPoint(40, 50));
    ASSERT_TRUE(waitShown());
    QTest::mousePress(&tree_, Qt::LeftButton, Qt::NoModifier, QPoint(40, 50));
    EXPECT_FALSE(tip_.isVisible());
    QTest::mouseRelease(&tree_, Qt::LeftButton, Qt::NoModifier, QPoint(40, 50));

    moveTo(tree_, QPoint(45, 50));
    ASSERT_TRUE(waitShown());
    tip_.DelTool(&tree_);
    EXPECT_FALSE(tip_.isVisible());
    EXPECT_EQ(tip_.GetToolCount(), 0);
    moveTo(tree_, QPoint(50, 50));
    QTest::qWait(50);
    EXPECT_FALSE(tip_.isVisible());

    tip_.SetDelayTime(CMultiLineToolTipCtrl::kAutoPopDelay, 30);
    tip_.AddTool(&tree_, QStringLiteral("설명"));
    moveTo(tree_, QPoint(55, 50));
    ASSERT_TRUE(waitShown());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !tip_.isVisible(); }, 5000));
}

TEST_F(CMultiLineToolTipCtrlTest, AToolWhoseWidgetGoesIsForgotten) {
    auto* row = new QWidget(&list_);
    row->setGeometry(0, 0, 150, 30);
    row->show();
    tip_.AddTool(row, QStringLiteral("항목"));
    moveTo(list_, QPoint(10, 10));
    delete row;
    QTest::qWait(50);
    EXPECT_FALSE(tip_.isVisible());
    moveTo(list_, QPoint(12, 12));
    QTest::qWait(50);
    EXPECT_FALSE(tip_.isVisible());
    tip_.AddTool(&tree_, QStringLiteral("남은"));
    EXPECT_EQ(tip_.GetToolCount(), 1);
}

TEST_F(CMultiLineToolTipCtrlTest, NearTheBottomRightCornerItStaysOnTheScreen) {
    const QRect screen = window_.screen()->geometry();
    window_.move(screen.right() - window_.width() + 1, screen.bottom() - window_.height() + 1);
    QTest::qWait(20);
    tip_.AddTool(&list_, QStringLiteral("오른쪽 아래 구석의 긴 설명\n둘째 줄\n셋째 줄"));
    moveTo(list_, QPoint(list_.width() - 2, list_.height() - 2));
    ASSERT_TRUE(waitShown());
    EXPECT_TRUE(screen.contains(tip_.geometry()))
        << tip_.geometry().x() << "," << tip_.geometry().y();
}

TEST(CMultiLineToolTipCtrlSkinTest, DefaultsAndTheSkinTemplate) {
    CMultiLineToolTipCtrl tip;
    EXPECT_EQ(tip.m_clrText, SkinColorRef(0));
    EXPECT_EQ(tip.m_clrBackground, SkinColorRef(0xE1FFFF));
    EXPECT_EQ(tip.GetDelayTime(CMultiLineToolTipCtrl::kInitialDelay),
              QApplication::doubleClickInterval());
    QWidget window;
    CSkinControlCustomT<CMultiLineToolTipCtrl> made;
    window.show();
    ASSERT_TRUE(made.CreateSkinControl(0, &window, 1004));
    EXPECT_EQ(made.parentWidget(), &window);
    EXPECT_EQ(made.windowType(), Qt::ToolTip);
    EXPECT_FALSE(made.isVisible());
    made.show();
    EXPECT_FALSE(made.isVisible());
}

}  // namespace
