#include <vector>

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "client/chat/CNavigatorCtrl.h"
#include "platform/MessageTarget.h"
#include "platform/ui/WindowAdapter.h"

namespace {

// A window of the message layer that records the pages it is told.
class PageListener : public QWidget, public platform::MessageTarget {
public:
    PageListener() : m_adapter(*this, *this, QStringLiteral("PageListener")) { resize(200, 40); }
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t) override {
        if (message == UM_NAVIGATOR_PAGE)
            pages.push_back(static_cast<int>(wParam));
        return 1;
    }
    std::vector<int> pages;

private:
    platform::WindowAdapter m_adapter;
};

struct Navigator {
    PageListener listener;
    CNavigatorCtrl* control = nullptr;
    CNavigatorItemsWnd* strip() const { return control->GetItemsWnd(); }
};

void Build(Navigator& nav, int pages, int current, int spacing, int width = 100) {
    nav.control = new CNavigatorCtrl(&nav.listener);
    ASSERT_TRUE(nav.control->Create(QRect(10, 5, width, 14), 21059, pages, current, spacing, false,
                                    Qt::white, Qt::white, QColor(128, 128, 128),
                                    QStringLiteral("굴림")));
    nav.listener.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&nav.listener));
    // The cells are placed when the numbers are drawn.
    nav.strip()->repaint();
}

TEST(NavigatorCtrlTest, CellsFollowTheSpacing) {
    struct Case {
        int spacing;
        int page;
        int left;
        int right;  // outside
        int pitch;
    };
    const Case cases[] = {
        {0, 1, 0, 12, 12},  {0, 3, 24, 36, 12}, {5, 1, 3, 15, 18},
        {5, 2, 21, 33, 18}, {6, 3, 39, 51, 18}, {4, 1, 2, 14, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "spacing " << c.spacing << " page " << c.page);
        Navigator nav;
        Build(nav, 5, 1, c.spacing);
        const QRect cell = nav.strip()->GetItemRect(c.page);
        EXPECT_EQ(cell.left(), c.left);
        EXPECT_EQ(cell.right() + 1, c.right);
        EXPECT_EQ(cell.top(), 0);
        EXPECT_EQ(cell.bottom() + 1, 12);
        EXPECT_EQ(nav.strip()->GetItemPitch(), c.pitch);
    }
}

TEST(NavigatorCtrlTest, VisibleCountIsTheWidthOverThePitch) {
    Navigator nav;
    Build(nav, 20, 1, 0, 100);
    EXPECT_EQ(nav.strip()->GetVisibleCount(), 8);
    EXPECT_EQ(nav.strip()->geometry(), QRect(0, 0, 100, 14));
    nav.control->resize(37, 14);
    EXPECT_EQ(nav.strip()->GetVisibleCount(), 3);
}

TEST(NavigatorCtrlTest, ClicksSelectPagesAndTellTheContainer) {
    struct Case {
        QPoint point;
        int current;  // before the click
        std::vector<int> told;
        int currentAfter;
    };
    const Case cases[] = {
        {{30, 5}, 1, {3}, 3},  // inside page 3
        {{24, 0}, 1, {3}, 3},  // left and top edges belong to the cell
        {{36, 5}, 1, {4}, 4},  // the right edge is the next page's
        {{30, 12}, 1, {}, 1},  // below the cells
        {{5, 5}, 1, {}, 1},    // the current page again
        {{80, 5}, 1, {}, 1},   // past the last page
        {{0, 11}, 2, {1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "click at " << c.point.x() << "," << c.point.y());
        Navigator nav;
        Build(nav, 5, c.current, 0);
        QTest::mouseClick(nav.strip(), Qt::LeftButton, {}, c.point);
        EXPECT_EQ(nav.listener.pages, c.told);
        EXPECT_EQ(nav.strip()->GetCurrentPage(), c.currentAfter);
    }
}

TEST(NavigatorCtrlTest, StepPageScrollsAtTheEdges) {
    Navigator nav;
    Build(nav, 12, 1, 0, 36);  // three pages visible
    CNavigatorItemsWnd& strip = *nav.strip();
    strip.StepPage(1);
    strip.StepPage(1);
    EXPECT_EQ(strip.GetCurrentPage(), 3);
    EXPECT_EQ(strip.GetFirstVisiblePage(), 1);
    strip.StepPage(1);  // leaves the strip: scrolls by the visible count
    EXPECT_EQ(strip.GetCurrentPage(), 4);
    EXPECT_EQ(strip.GetFirstVisiblePage(), 4);
    strip.StepPage(-1);  // back before the first visible page
    EXPECT_EQ(strip.GetCurrentPage(), 3);
    EXPECT_EQ(strip.GetFirstVisiblePage(), 1);
    strip.StepPage(2);
    EXPECT_EQ(strip.GetCurrentPage(), 3);
    EXPECT_EQ(nav.listener.pages, (std::vector<int>{2, 3, 4, 3}));
    // The strip now starts at page 1 again: its cells were redrawn there.
    EXPECT_EQ(strip.GetItemRect(1).left(), 0);
}

TEST(NavigatorCtrlTest, StepPageStopsAtBothEnds) {
    Navigator nav;
    Build(nav, 2, 1, 0);
    nav.strip()->StepPage(-1);
    nav.strip()->StepPage(1);
    nav.strip()->StepPage(1);
    EXPECT_EQ(nav.strip()->GetCurrentPage(), 2);
    EXPECT_EQ(nav.listener.pages, (std::vector<int>{2}));
}

TEST(NavigatorCtrlTest, TheCurrentPageIsDrawnUnderlinedInGrey) {
    Navigator nav;
    Build(nav, 3, 2, 0);
    const QImage picture = nav.strip()->grab().toImage();
    auto greyIn = [&](const QRect& cell) {
        int grey = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (picture.pixelColor(x, y) != QColor(Qt::white))
                    ++grey;
        return grey;
    };
    EXPECT_GT(greyIn(nav.strip()->GetItemRect(1)), 0);
    EXPECT_GT(greyIn(nav.strip()->GetItemRect(2)), 0);
    // Nothing is drawn after the last page.
    EXPECT_EQ(greyIn(QRect(40, 0, 50, 12)), 0);
    EXPECT_TRUE(nav.control->GetFont(true).underline());
    EXPECT_FALSE(nav.control->GetFont(false).underline());
}

}  // namespace
