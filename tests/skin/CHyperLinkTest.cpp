#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "skin/CHyperLink.h"
#include "skin/HyperLinkLayout.h"
#include "skin/SkinLogFont.h"
#include "tests/skin/RecordingUrlOpener.h"

namespace {

struct LayoutCase {
    const char* what;
    skin::HyperLinkLayoutInput input;
    QSize size;
    int textX;
    int firstLineY;
};

TEST(HyperLinkLayoutTest, SizeAndPlacesFollowTextIconsAndBorder) {
    const LayoutCase cases[] = {
        {"empty", {{}, 14, 0, {}, {}, false, false, false, false}, {3, 16}, 1, 7},
        {"empty with border", {{}, 14, 2, {}, {}, false, false, false, false}, {7, 20}, 3, 9},
        {"one line", {{50}, 14, 0, {}, {}, false, false, false, false}, {53, 17}, 1, 0},
        {"three lines", {{20, 0, 30}, 14, 1, {}, {}, false, false, false, false}, {35, 53}, 2, 2},
        {"left room only",
         {{50}, 14, 0, {16, 16}, {16, 16}, true, false, false, false},
         {72, 18},
         1,
         0},
        {"left icon", {{50}, 14, 0, {16, 16}, {16, 16}, true, false, true, false}, {72, 18}, 20, 0},
        {"both sides", {{50}, 14, 0, {16, 16}, {16, 16}, true, true, true, false}, {91, 18}, 20, 0},
        {"locked", {{50}, 14, 0, {24, 20}, {16, 16}, false, false, false, true}, {107, 22}, 28, 2},
    };
    for (const LayoutCase& c : cases) {
        const skin::HyperLinkLayout layout = skin::layoutHyperLink(c.input);
        EXPECT_EQ(layout.size, c.size) << c.what;
        EXPECT_EQ(layout.textX, c.textX) << c.what;
        EXPECT_EQ(layout.firstLineY, c.firstLineY) << c.what;
    }
    const skin::HyperLinkLayout locked = skin::layoutHyperLink(cases[7].input);
    EXPECT_EQ(locked.leftIconX, 1 + 4);
    EXPECT_EQ(locked.rightIconX, 28 + 50 + 3 + 4);
    EXPECT_EQ(locked.iconY, 3);
}

class CHyperLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent_.resize(300, 200);
        link_.setParent(&parent_);
        link_.move(10, 10);
        link_.SetControlId(77);
        link_.SetCommandHandler([this](int id) { commands_.append(id); });
        link_.SetLinkText(QStringLiteral("홈페이지"));
        parent_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent_));
    }

    void send(QEvent::Type type, QPoint at, Qt::MouseButtons buttons = Qt::NoButton) {
        QMouseEvent event(type, QPointF(at), link_.mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&link_, &event);
    }
    void click(QPoint at = QPoint(3, 3), QPoint releaseAt = QPoint(3, 3)) {
        send(QEvent::MouseMove, at);
        send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, releaseAt);
    }

    RecordingUrlOpener opener_;
    QWidget parent_;
    CHyperLink link_;
    QList<int> commands_;
};

TEST_F(CHyperLinkTest, ClickOpensAWebAddressAndTellsTheParent) {
    link_.SetLinkUrl(QStringLiteral("https://www.example.com/"));
    EXPECT_EQ(link_.toolTip(), QStringLiteral("https://www.example.com/"));
    click();
    ASSERT_EQ(opener_.opened.size(), 1);
    EXPECT_EQ(opener_.opened[0], QUrl(QStringLiteral("https://www.example.com/")));
    EXPECT_EQ(commands_, QList<int>{77});
}

TEST_F(CHyperLinkTest, OnlyWebAndMailAddressesAreOpened) {
    const struct {
        const char* address;
        bool opens;
    } cases[] = {
        {"http://www.example.com/a?b=1", true},
        {"mailto:help@example.com", true},
        {"HTTPS://www.example.com/", true},
        {"/usr/bin/xterm", false},
        {"file:///usr/bin/xterm", false},
        {"calc.exe", false},
        {"C:\\Windows\\notepad.exe", false},
        {"javascript:alert(1)", false},
        {"xterm -e sh", false},
    };
    for (const auto& c : cases) {
        opener_.opened.clear();
        commands_.clear();
        link_.SetLinkUrl(QString::fromUtf8(c.address));
        click();
        EXPECT_EQ(opener_.opened.size(), c.opens ? 1 : 0) << c.address;
        EXPECT_EQ(commands_.size(), 1) << c.address;
    }
}

TEST_F(CHyperLinkTest, ReleaseOutsideOrDisabledDoesNothing) {
    link_.SetLinkUrl(QStringLiteral("https://www.example.com/"));
    click(QPoint(3, 3), QPoint(link_.width() + 5, 3));
    // The right and bottom edges still count as inside.
    click(QPoint(3, 3), QPoint(link_.width(), link_.height()));
    EXPECT_EQ(opener_.opened.size(), 1);
    EXPECT_EQ(commands_.size(), 1);
    link_.Disable(true);
    EXPECT_EQ(link_.GetState(), CHyperLink::kDisabled);
    click();
    EXPECT_EQ(opener_.opened.size(), 1);
    EXPECT_EQ(commands_.size(), 1);
}

TEST_F(CHyperLinkTest, WithoutLinkFlagOrAddressOnlyTheParentHears) {
    link_.IsLink(false);
    link_.SetLinkUrl(QStringLiteral("https://www.example.com/"));
    click();
    link_.IsLink(true);
    link_.SetLinkUrl(QString());
    click();
    EXPECT_TRUE(opener_.opened.isEmpty());
    EXPECT_EQ(commands_.size(), 2);
    link_.SetControlId(0);
    click();
    EXPECT_EQ(commands_.size(), 2);
}

TEST_F(CHyperLinkTest, StatesFollowTheMouse) {
    EXPECT_EQ(link_.GetState(), CHyperLink::kUp);
    send(QEvent::MouseMove, {3, 3});
    EXPECT_EQ(link_.GetState(), CHyperLink::kHover);
    EXPECT_EQ(link_.cursor().shape(), Qt::PointingHandCursor);
    send(QEvent::MouseButtonPress, {3, 3}, Qt::LeftButton);
    EXPECT_EQ(link_.GetState(), CHyperLink::kDown);
    send(QEvent::MouseButtonRelease, {3, 3});
    EXPECT_EQ(link_.GetState(), CHyperLink::kHover);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&link_, &leave);
    EXPECT_EQ(link_.GetState(), CHyperLink::kUp);
}

TEST_F(CHyperLinkTest, SizesItselfToItsLines) {
    link_.SetShowIcons(0);
    link_.ClearLinkText();
    link_.setText(QString());
    const QSize empty = link_.size();
    EXPECT_EQ(empty.width(), 3);
    link_.setText(QStringLiteral("a\n\nb\n\n"));
    const int oneLine = link_.height();
    link_.SetMultiline(true);
    const int pitch = oneLine - 3;
    EXPECT_EQ(link_.height(), 3 * (pitch + 3));
    EXPECT_EQ(empty.height(), pitch + 2);
    link_.SetBorderSize(2);
    EXPECT_EQ(link_.height(), 3 * (pitch + 3) + 4);
    EXPECT_EQ(link_.pos(), QPoint(10, 10));
}

TEST_F(CHyperLinkTest, IconRoomIsReservedByTheSideBitsAlone) {
    QPixmap icon(16, 16);
    icon.fill(QColor(0, 200, 0));
    link_.SetColors(SkinRgb(0, 0, 255), SkinRgb(255, 0, 0), SkinRgb(200, 0, 225),
                    SkinRgb(255, 255, 255));
    link_.SetShowIcons(0);
    const int plain = link_.width();
    link_.SetIcons(icon, icon, icon, 0x0002);
    EXPECT_EQ(link_.width(), plain + 3 + 16);
    const QImage shown = link_.grab().toImage();
    // Nothing is drawn: the text stays at the left, the room shows empty at the end.
    for (int x = link_.width() - 16; x < link_.width(); ++x)
        EXPECT_EQ(QColor(shown.pixel(x, link_.height() / 2)), QColor(255, 255, 255)) << x;
    link_.SetShowIcons(0x0003);
    EXPECT_EQ(QColor(link_.grab().toImage().pixel(8, link_.height() / 2)), QColor(0, 200, 0));
}

TEST_F(CHyperLinkTest, DisabledStateShowsAGeneratedGreyIcon) {
    QPixmap icon(16, 16);
    icon.fill(QColor(0, 150, 0));
    link_.SetAutoGenerateDisabled(true);
    link_.SetIcons(icon, QPixmap(), QPixmap(), 0x3333);
    link_.Disable(true);
    link_.AdjustToContents();
    ASSERT_FALSE(link_.GetIcon(CHyperLink::kDisabled).isNull());
    EXPECT_EQ(QColor(link_.grab().toImage().pixel(8, link_.height() / 2)), QColor(50, 50, 50));
}

TEST_F(CHyperLinkTest, TransparentLinkLetsTheParentShow) {
    parent_.setAutoFillBackground(true);
    QPalette colours = parent_.palette();
    colours.setColor(QPalette::Window, QColor(10, 120, 200));
    parent_.setPalette(colours);
    link_.SetBackgroundColor(SkinRgb(255, 255, 255));
    const QPoint corner = link_.geometry().topLeft() + QPoint(link_.width() - 1, 0);
    EXPECT_EQ(QColor(parent_.grab().toImage().pixel(corner)), QColor(255, 255, 255));
    link_.SetTransparentBackground(true);
    EXPECT_EQ(QColor(parent_.grab().toImage().pixel(corner)), QColor(10, 120, 200));
}

// Counts the paints the control receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST_F(CHyperLinkTest, LeavingWhileTheCursorRestsOnTheLinkRepaintsOnlyOnceItHasGone) {
    PaintCounter counter;
    link_.installEventFilter(&counter);
    QCursor::setPos(link_.mapToGlobal(QPoint(3, 3)));
    ASSERT_EQ(link_.mapFromGlobal(QCursor::pos()), QPoint(3, 3));
    send(QEvent::MouseMove, {3, 3});
    QApplication::processEvents();
    const int hovered = counter.paints;

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&link_, &leave);
    EXPECT_EQ(link_.GetState(), CHyperLink::kUp);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, hovered);

    QCursor::setPos(parent_.mapToGlobal(QPoint(180, 180)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > hovered; }, 3000));
}

TEST_F(CHyperLinkTest, LeavingAfterTheCursorHasGoneRepaintsAtOnce) {
    PaintCounter counter;
    link_.installEventFilter(&counter);
    send(QEvent::MouseMove, {3, 3});
    QApplication::processEvents();
    const int hovered = counter.paints;
    QCursor::setPos(parent_.mapToGlobal(QPoint(180, 180)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&link_, &leave);
    QApplication::processEvents();
    EXPECT_GT(counter.paints, hovered);
}

TEST_F(CHyperLinkTest, SkinFontSizesTheLink) {
    link_.SetShowIcons(0);
    SkinLogFont small;
    small.lfHeight = -10;
    ASSERT_TRUE(link_.SetFont(small));
    const QSize smallSize = link_.size();
    SkinLogFont big = small;
    big.lfHeight = -30;
    ASSERT_TRUE(link_.SetFont(big));
    EXPECT_GT(link_.height(), smallSize.height() + 10);
    EXPECT_GT(link_.width(), smallSize.width());
}

// "굴림" is not installed here: only with the Korean faces behind it does
// the link draw in one of them, as a skin font of that face does.
TEST_F(CHyperLinkTest, AFaceAndHeightMakeTheSameFontAsTheSkinFontOfThem) {
    link_.SetShowIcons(0);
    link_.SetLinkText(QStringLiteral("Home page 홈페이지"));
    for (const int height : {14, -14}) {
        SkinLogFont skinFont;
        skinFont.lfFaceName = QStringLiteral("굴림");
        skinFont.lfHeight = height;
        skinFont.lfWeight = 700;
        ASSERT_TRUE(link_.SetFont(skinFont));
        const QSize skinFontSize = link_.size();
        ASSERT_TRUE(link_.SetFont(QStringLiteral("굴림"), height, 700, false));
        EXPECT_EQ(link_.size(), skinFontSize) << height;
    }
}

TEST_F(CHyperLinkTest, CallersTooltipTextReplacesTheAddressUntilCleared) {
    EXPECT_EQ(link_.toolTipDuration(), 1600);
    link_.SetLinkUrl(QStringLiteral("https://a.example/"));
    EXPECT_EQ(link_.GetTooltip(), QStringLiteral("https://a.example/"));
    link_.SetTooltip(QStringLiteral("회사 홈페이지"));
    EXPECT_FALSE(link_.HasOwnTooltip());
    EXPECT_EQ(link_.toolTip(), QStringLiteral("회사 홈페이지"));
    link_.SetLinkUrl(QStringLiteral("https://b.example/"));
    EXPECT_EQ(link_.toolTip(), QStringLiteral("회사 홈페이지"));
    link_.SetTooltip(QString());
    EXPECT_TRUE(link_.HasOwnTooltip());
    EXPECT_EQ(link_.toolTip(), QStringLiteral("https://b.example/"));
}

TEST_F(CHyperLinkTest, ANewStateIconDropsTheGeneratedDisabledOne) {
    QPixmap green(16, 16);
    green.fill(QColor(0, 150, 0));
    QPixmap red(20, 16);
    red.fill(QColor(150, 0, 0));
    link_.SetShowIcons(0x3333);
    link_.SetIconUp(green);
    EXPECT_EQ(link_.GetIcon(CHyperLink::kUp).cacheKey(), green.cacheKey());
    link_.SetAutoGenerateDisabled(true);
    link_.Disable(true);
    link_.AdjustToContents();
    ASSERT_FALSE(link_.GetIcon(CHyperLink::kDisabled).isNull());
    link_.SetIconHover(red);
    EXPECT_EQ(link_.GetIcon(CHyperLink::kHover).cacheKey(), red.cacheKey());
    EXPECT_EQ(link_.GetIcon(CHyperLink::kDisabled).width(), 16);  // made again from the up icon

    QPixmap own(12, 12);
    own.fill(QColor(0, 0, 150));
    link_.SetIconDisabled(own);
    EXPECT_EQ(link_.GetIcon(CHyperLink::kDisabled).cacheKey(), own.cacheKey());
    EXPECT_EQ(QColor(link_.grab().toImage().pixel(7, link_.height() / 2)), QColor(0, 0, 150));
}

}  // namespace
