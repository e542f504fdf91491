#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include "controls/CCtrlMessageBar.h"
#include "controls/MessageBarLayout.h"

namespace {

TEST(MessageBarLayoutTest, HeightIsTheTallerOfTextAndGlyphPlusRoom) {
    const struct {
        int text;
        int glyph;
        int height;
    } cases[] = {
        {12, 14, 28}, {12, 22, 28}, {12, 23, 29}, {12, 30, 36}, {17, 15, 33}, {0, 0, 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messageBarHeight(c.text, c.glyph), c.height) << c.text << " " << c.glyph;
}

TEST(MessageBarLayoutTest, GlyphAtTheRightEndAndTextInsideTheOutline) {
    const struct {
        QRect bar;
        QSize glyph;
        QRect glyphBox;
        QRect rest;
        QRect text;
    } cases[] = {
        {{0, 0, 300, 28}, {7, 14}, {288, 0, 11, 16}, {0, 0, 286, 28}, {4, 4, 281, 23}},
        {{10, 5, 200, 33}, {5, 17}, {200, 5, 9, 19}, {10, 5, 188, 33}, {14, 9, 183, 28}},
        // Too narrow for any text: the rest keeps no width.
        {{0, 0, 8, 28}, {7, 14}, {-4, 0, 11, 16}, {0, 0, 0, 28}, {4, 4, -5, 23}},
    };
    for (const auto& c : cases) {
        const MessageBarGeometry geometry = layoutMessageBar(c.bar, c.glyph);
        EXPECT_EQ(geometry.glyph, c.glyphBox);
        EXPECT_EQ(geometry.rest, c.rest);
        EXPECT_EQ(geometry.text, c.text);
    }
}

TEST(MessageBarLayoutTest, TheTextsLinesBreakWhereItDoesAndWrapAtTheWidth) {
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    const QString word = QStringLiteral("가나다라");
    const int wordWidth = metrics.horizontalAdvance(word + u' ');
    const struct {
        const char* name;
        QString text;
        int width;
        int maxLines;
        QStringList lines;
        bool truncated;
    } cases[] = {
        {"empty", QString(), 200, 4, {}, false},
        {"one line", word, 200, 4, {word}, false},
        {"breaks of each kind",
         word + "\r\n" + word + "\n" + word + "\r" + word,
         400,
         4,
         {word, word, word, word},
         false},
        {"empty lines dropped", "\r\n" + word + "\r\n\r\n", 200, 4, {word}, false},
        {"wraps at blanks",
         word + u' ' + word + u' ' + word,
         2 * wordWidth + 2,
         4,
         {word + u' ' + word + u' ', word},
         false},
        {"the rest in the last line",
         word + "\n" + word + "\n" + word,
         400,
         2,
         {word, word + u' ' + word},
         true},
    };
    for (const auto& c : cases) {
        const MessageBarLines laidOut = layoutMessageBarText(c.text, font, c.width, c.maxLines);
        EXPECT_EQ(laidOut.lines, c.lines) << c.name;
        EXPECT_EQ(laidOut.truncated, c.truncated) << c.name;
    }
    // A word wider than the line is cut anywhere; past the limit the last
    // line ends in an ellipsis.
    const MessageBarLines cut = layoutMessageBarText(word + word + word, font, wordWidth, 2);
    ASSERT_EQ(cut.lines.size(), 2);
    EXPECT_TRUE(cut.lines[0].size() < 12);
    EXPECT_TRUE(cut.lines[1].endsWith(QChar(0x2026))) << cut.lines[1].toStdString();
    EXPECT_TRUE(cut.truncated);
}

// What the scroll area reserves around its viewport; its own subclasses
// alone may ask.
struct MarginsOf : QAbstractScrollArea {
    static QMargins Read(const QAbstractScrollArea& area) {
        QMargins (QAbstractScrollArea::*get)() const = &MarginsOf::viewportMargins;
        return (area.*get)();
    }
};

// A control with viewport margins of its own, which the bar must keep.
class MarginedEdit : public QPlainTextEdit {
public:
    MarginedEdit() { setViewportMargins(5, 6, 0, 0); }
};

class CCtrlMessageBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_.resize(420, 300);
        output_.setParent(&window_);
        output_.setGeometry(10, 10, 400, 200);
        output_.setPlainText(QStringLiteral("첫 줄\n둘째 줄"));
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        ASSERT_TRUE(bar_.Attach(&output_));
    }

    QWidget* strip() const { return output_.findChild<QWidget*>(QStringLiteral("CtrlMessageBar")); }
    int stripCount() const {
        return int(output_.findChildren<QWidget*>(QStringLiteral("CtrlMessageBar")).size());
    }
    int expectedHeight() const {
        return messageBarHeight(QFontMetrics(bar_.GetFont()).height(),
                                CCtrlMessageBar::CloseGlyphSize().height());
    }
    QPoint glyphCentre() const {
        return layoutMessageBar(strip()->rect(), CCtrlMessageBar::CloseGlyphSize()).glyph.center();
    }

    QWidget window_;
    QTextEdit output_;
    CCtrlMessageBar bar_;
};

TEST_F(CCtrlMessageBarTest, FontAndGlyphMeasure) {
    EXPECT_EQ(bar_.GetFont().families().value(0), QStringLiteral("굴림체"));
    EXPECT_EQ(bar_.GetFont().pixelSize(), 12);
    const QSize glyph = CCtrlMessageBar::CloseGlyphSize();
    EXPECT_GT(glyph.width(), 0);
    EXPECT_GT(glyph.height(), 0);
}

TEST_F(CCtrlMessageBarTest, ShowingTakesTheBarsHeightFromTheContent) {
    const QSize outer = output_.size();
    const QRect viewportBefore = output_.viewport()->geometry();
    EXPECT_FALSE(bar_.IsShown());
    EXPECT_EQ(CCtrlMessageBar::GetMessageBarHeight(&output_), 0);

    bar_.SetMessage(QStringLiteral("일부 대화상대는 응답하지 않을수도 있습니다."), 0, true);
    EXPECT_TRUE(bar_.IsShown());
    EXPECT_EQ(bar_.GetMessageText(), QStringLiteral("일부 대화상대는 응답하지 않을수도 있습니다."));
    const int height = bar_.GetBarHeight();
    EXPECT_EQ(height, expectedHeight());
    EXPECT_EQ(CCtrlMessageBar::GetMessageBarHeight(&output_), height);
    EXPECT_EQ(MarginsOf::Read(output_).top(), height);
    EXPECT_EQ(output_.size(), outer);
    EXPECT_EQ(output_.viewport()->y(), viewportBefore.y() + height);
    EXPECT_EQ(output_.viewport()->height(), viewportBefore.height() - height);

    ASSERT_NE(strip(), nullptr);
    EXPECT_TRUE(strip()->isVisible());
    EXPECT_EQ(strip()->geometry(),
              QRect(viewportBefore.x(), viewportBefore.y(), viewportBefore.width(), height));
    EXPECT_EQ(output_.childAt(viewportBefore.x() + 20, viewportBefore.y() + height / 2), strip());
}

TEST_F(CCtrlMessageBarTest, PaintsInfoColoursOutlineAndText) {
    bar_.SetMessage(QStringLiteral("회원님은 현재 [자리 비움]으로 설정되어 있습니다."), 0, true);
    const QImage image = strip()->grab().toImage();
    const QPalette palette = strip()->palette();
    const MessageBarGeometry geometry =
        layoutMessageBar(strip()->rect(), CCtrlMessageBar::CloseGlyphSize());
    const QColor outline = SkinColorToQColor(CCtrlMessageBar::kOutlineColor);
    EXPECT_EQ(outline, QColor(0x47, 0x6B, 0xAD));
    EXPECT_EQ(image.pixelColor(geometry.rest.x(), geometry.rest.y() + 10), outline);
    EXPECT_EQ(image.pixelColor(geometry.rest.x() + 30, geometry.rest.y()), outline);
    EXPECT_EQ(image.pixelColor(geometry.rest.right(), geometry.rest.y() + 10), outline);
    EXPECT_EQ(image.pixelColor(geometry.rest.x() + 1, geometry.rest.y() + 1),
              palette.color(QPalette::ToolTipBase));
    EXPECT_EQ(image.pixelColor(geometry.glyph.right(), geometry.glyph.bottom() + 2),
              palette.color(QPalette::ToolTipBase));
    // Some text and some of the cross are drawn in the info text colour.
    auto inkIn = [&](const QRect& area) {
        int ink = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ink += image.pixelColor(x, y) != palette.color(QPalette::ToolTipBase) ? 1 : 0;
        return ink;
    };
    EXPECT_GT(inkIn(geometry.text), 20);
    EXPECT_GT(inkIn(geometry.glyph), 2);
    EXPECT_FALSE(bar_.IsTextTruncated());
    EXPECT_TRUE(strip()->toolTip().isEmpty());

    // In a picture of the whole control the bar lies above the content.
    const QImage control = output_.grab().toImage();
    const QRect viewport = output_.viewport()->geometry();
    EXPECT_EQ(control.pixelColor(viewport.x() + 1, viewport.y() - bar_.GetBarHeight() + 1),
              palette.color(QPalette::ToolTipBase));
    EXPECT_EQ(control.pixelColor(viewport.x(), viewport.y() - bar_.GetBarHeight() + 10), outline);
}

TEST_F(CCtrlMessageBarTest, ALongTextEndsInAnEllipsisWithTheWholeTextAsTooltip) {
    QString longText;
    for (int i = 0; i < 6; ++i)
        longText += QStringLiteral("홍길동 님이 [회의 중]이므로 응답하지 않을 수도 있습니다. ");
    bar_.SetMessage(longText, 0, true);
    strip()->grab();
    EXPECT_TRUE(bar_.IsTextTruncated());
    EXPECT_EQ(strip()->toolTip(), longText);

    // A text that fits again takes the old tooltip away.
    bar_.SetMessage(QStringLiteral("짧은 알림"), 0, true);
    strip()->grab();
    EXPECT_FALSE(bar_.IsTextTruncated());
    EXPECT_TRUE(strip()->toolTip().isEmpty());
}

// The chat joins its presence warnings with a line break: each shows on a
// line of its own, shortened on its own only when it does not fit.
TEST_F(CCtrlMessageBarTest, EachLineOfTheTextShowsOnALineOfItsOwn) {
    const QString first = QStringLiteral("일부 대화상대는 응답하지 않을수도 있습니다.");
    const QString second = QStringLiteral("회원님은 현재 [자리 비움]으로 설정되어 있습니다.");
    const int lineHeight = QFontMetrics(bar_.GetFont()).height();
    const int glyphHeight = CCtrlMessageBar::CloseGlyphSize().height();
    bar_.SetMessage(first + QStringLiteral("\r\n") + second, 0, true);
    EXPECT_EQ(bar_.GetBarHeight(), messageBarHeight(2 * lineHeight, glyphHeight));
    EXPECT_EQ(MarginsOf::Read(output_).top(), bar_.GetBarHeight());

    const QImage image = strip()->grab().toImage();
    EXPECT_EQ(bar_.GetShownLines(), (QStringList{first, second}));
    EXPECT_FALSE(bar_.IsTextTruncated());
    EXPECT_TRUE(strip()->toolTip().isEmpty());
    // Ink in the band of each line.
    const QRect text = layoutMessageBar(strip()->rect(), CCtrlMessageBar::CloseGlyphSize()).text;
    const QColor background = strip()->palette().color(QPalette::ToolTipBase);
    auto inkInLine = [&](int line) {
        int ink = 0;
        for (int y = text.top() + line * lineHeight; y < text.top() + (line + 1) * lineHeight; ++y)
            for (int x = text.left(); x <= text.right(); ++x)
                ink += image.pixelColor(x, y) != background ? 1 : 0;
        return ink;
    };
    EXPECT_GT(inkInLine(0), 20);
    EXPECT_GT(inkInLine(1), 20);

    // A line wider than the bar wraps onto a line of the bar of its own;
    // nothing is shortened.
    const QString longer =
        second + QStringLiteral(" 다른 용무중인 대화상대에게는 나중에 다시 알립니다.");
    bar_.SetMessage(first + QStringLiteral("\n") + longer, 0, true);
    EXPECT_EQ(bar_.GetBarHeight(), messageBarHeight(3 * lineHeight, glyphHeight));
    strip()->grab();
    const QStringList shown = bar_.GetShownLines();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], first);
    EXPECT_EQ(shown[1] + shown[2], longer);
    EXPECT_FALSE(bar_.IsTextTruncated());
    EXPECT_TRUE(strip()->toolTip().isEmpty());

    // One line again: the bar shrinks back.
    bar_.SetMessage(first, 0, true);
    EXPECT_EQ(bar_.GetBarHeight(), expectedHeight());
}

TEST_F(CCtrlMessageBarTest, TheLinesFollowTheControlsWidth) {
    const QString notice = QStringLiteral("일부 대화상대는 응답하지 않을수도 있습니다.");
    bar_.SetMessage(notice, 0, true);
    EXPECT_EQ(bar_.GetBarHeight(), expectedHeight());
    const int lineHeight = QFontMetrics(bar_.GetFont()).height();
    const int glyphHeight = CCtrlMessageBar::CloseGlyphSize().height();

    output_.resize(180, output_.height());
    EXPECT_EQ(bar_.GetBarHeight(), messageBarHeight(2 * lineHeight, glyphHeight));
    strip()->grab();
    EXPECT_EQ(bar_.GetShownLines().size(), 2);
    EXPECT_EQ(bar_.GetShownLines().join(QString()), notice);
    EXPECT_FALSE(bar_.IsTextTruncated());

    output_.resize(400, output_.height());
    EXPECT_EQ(bar_.GetBarHeight(), expectedHeight());
    strip()->grab();
    EXPECT_EQ(bar_.GetShownLines(), QStringList{notice});
}

// The bar holds four lines at most; a text that needs more ends the fourth
// in an ellipsis and shows whole as the tooltip.
TEST_F(CCtrlMessageBarTest, ATextOfMoreLinesThanTheBarHoldsEndsInAnEllipsis) {
    QStringList notices;
    for (int i = 1; i <= 6; ++i)
        notices << QStringLiteral("알림 %1").arg(i);
    bar_.SetMessage(notices.join(QStringLiteral("\r\n")), 0, true);
    EXPECT_EQ(bar_.GetBarHeight(), messageBarHeight(4 * QFontMetrics(bar_.GetFont()).height(),
                                                    CCtrlMessageBar::CloseGlyphSize().height()));
    strip()->grab();
    const QStringList shown = bar_.GetShownLines();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown.mid(0, 3), notices.mid(0, 3));
    EXPECT_EQ(shown[3], QStringLiteral("알림 4 알림 5 알림 6"));
    EXPECT_TRUE(bar_.IsTextTruncated());
    EXPECT_EQ(strip()->toolTip(), notices.join(u'\n'));
}

TEST_F(CCtrlMessageBarTest, TheGlyphClosesTheBarAndTheRestOfItDoesNothing) {
    bar_.SetMessage(QStringLiteral("알림"), 0, true);
    const int height = bar_.GetBarHeight();
    QTest::mouseClick(strip(), Qt::LeftButton, Qt::NoModifier, QPoint(30, height / 2));
    QTest::mouseClick(strip(), Qt::RightButton, Qt::NoModifier, glyphCentre());
    EXPECT_TRUE(bar_.IsShown());
    EXPECT_EQ(MarginsOf::Read(output_).top(), height);

    QTest::mouseClick(strip(), Qt::LeftButton, Qt::NoModifier, glyphCentre());
    EXPECT_FALSE(bar_.IsShown());
    EXPECT_EQ(bar_.GetBarHeight(), 0);
    EXPECT_EQ(MarginsOf::Read(output_).top(), 0);
    EXPECT_FALSE(strip()->isVisible());
    EXPECT_EQ(bar_.GetMessageText(), QStringLiteral("알림"));
}

TEST_F(CCtrlMessageBarTest, AnEmptyTextReservesNothing) {
    bar_.SetMessage(QString(), 0, true);
    EXPECT_TRUE(bar_.IsShown());
    EXPECT_EQ(bar_.GetBarHeight(), 0);
    EXPECT_EQ(MarginsOf::Read(output_).top(), 0);
    EXPECT_FALSE(strip()->isVisible());
    bar_.SetMessage(QStringLiteral("알림"), 0, false);
    EXPECT_EQ(bar_.GetBarHeight(), 0);
    bar_.Show(true);
    EXPECT_EQ(bar_.GetBarHeight(), expectedHeight());
}

TEST_F(CCtrlMessageBarTest, ResizingKeepsTheBarAcrossTheFullWidth) {
    bar_.SetMessage(QStringLiteral("알림"), 0, true);
    for (QSize size : {QSize(250, 150), QSize(410, 280), QSize(120, 90)}) {
        output_.resize(size);
        const QRect viewport = output_.viewport()->geometry();
        EXPECT_EQ(strip()->x(), viewport.x()) << size.width();
        EXPECT_EQ(strip()->width(), viewport.width()) << size.width();
        EXPECT_EQ(strip()->y() + strip()->height(), viewport.y()) << size.width();
    }
    // Beside a vertical scroll bar the bar spans the viewport only.
    output_.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QApplication::processEvents();
    EXPECT_EQ(strip()->width(), output_.viewport()->width());
}

TEST_F(CCtrlMessageBarTest, AttachingTwiceInstallsOnce) {
    bar_.SetMessage(QStringLiteral("알림"), 0, true);
    EXPECT_TRUE(bar_.Attach(&output_));
    EXPECT_EQ(stripCount(), 1);
    EXPECT_EQ(MarginsOf::Read(output_).top(), bar_.GetBarHeight());
    EXPECT_FALSE(bar_.Attach(nullptr));
    EXPECT_EQ(bar_.GetBarMargins(), QMargins());
    EXPECT_EQ(bar_.GetControl(), &output_);
}

TEST_F(CCtrlMessageBarTest, DetachHidesAndGivesTheControlBackAsItWas) {
    MarginedEdit other;
    other.setParent(&window_);
    other.setGeometry(10, 220, 400, 70);
    other.show();
    ASSERT_TRUE(bar_.Attach(&other));
    EXPECT_EQ(output_.property(CCtrlMessageBar::kInstanceProperty), QVariant());
    EXPECT_EQ(stripCount(), 0);
    bar_.SetMessage(QStringLiteral("알림"), 0, true);
    EXPECT_EQ(MarginsOf::Read(other), QMargins(5, 6 + bar_.GetBarHeight(), 0, 0));
    EXPECT_EQ(CCtrlMessageBar::GetMessageBarHeight(&other), bar_.GetBarHeight());

    EXPECT_EQ(bar_.Detach(), &other);
    EXPECT_EQ(MarginsOf::Read(other), QMargins(5, 6, 0, 0));
    EXPECT_EQ(CCtrlMessageBar::GetMessageBarHeight(&other), 0);
    EXPECT_FALSE(bar_.IsShown());
    EXPECT_EQ(bar_.Detach(), nullptr);
    EXPECT_EQ(other.findChild<QWidget*>(QStringLiteral("CtrlMessageBar")), nullptr);
}

TEST_F(CCtrlMessageBarTest, OnlyAPropertyNamingALiveAttachedBarCounts) {
    bar_.SetMessage(QStringLiteral("알림"), 0, true);
    EXPECT_EQ(CCtrlMessageBar::FromControl(&output_), &bar_);

    QTextEdit stranger;
    stranger.setProperty(CCtrlMessageBar::kInstanceProperty, QVariant::fromValue(quintptr(&bar_)));
    EXPECT_EQ(CCtrlMessageBar::FromControl(&stranger), nullptr);
    EXPECT_EQ(CCtrlMessageBar::GetMessageBarHeight(&stranger), 0);
    stranger.setProperty(CCtrlMessageBar::kInstanceProperty, QVariant::fromValue(quintptr(0x10)));
    EXPECT_EQ(CCtrlMessageBar::FromControl(&stranger), nullptr);
    stranger.setProperty(CCtrlMessageBar::kInstanceProperty, QStringLiteral("bar"));
    EXPECT_EQ(CCtrlMessageBar::FromControl(&stranger), nullptr);

    quintptr goneAddress = 0;
    {
        QTextEdit edit;
        CCtrlMessageBar gone;
        gone.Attach(&edit);
        goneAddress = quintptr(&gone);
        edit.setProperty(CCtrlMessageBar::kInstanceProperty, QVariant::fromValue(goneAddress));
        EXPECT_EQ(CCtrlMessageBar::FromControl(&edit), &gone);
        stranger.setProperty(CCtrlMessageBar::kInstanceProperty, QVariant::fromValue(goneAddress));
    }
    EXPECT_EQ(CCtrlMessageBar::FromControl(&stranger), nullptr);

    // A control whose property names something else behaves as without a bar.
    output_.setProperty(CCtrlMessageBar::kInstanceProperty, QVariant::fromValue(quintptr(0x10)));
    EXPECT_EQ(CCtrlMessageBar::GetMessageBarHeight(&output_), 0);
    const QRect before = strip()->geometry();
    output_.resize(300, 150);
    EXPECT_EQ(strip()->geometry(), before);
}

TEST(CCtrlMessageBarLifeTest, TheControlMayGoFirst) {
    CCtrlMessageBar bar;
    {
        QTextEdit edit;
        ASSERT_TRUE(bar.Attach(&edit));
        bar.SetMessage(QStringLiteral("알림"), 0, true);
    }
    EXPECT_EQ(bar.GetControl(), nullptr);
    EXPECT_EQ(bar.Detach(), nullptr);
    QTextEdit next;
    EXPECT_TRUE(bar.Attach(&next));
    EXPECT_EQ(MarginsOf::Read(next).top(), bar.GetBarHeight());
    EXPECT_GT(bar.GetBarHeight(), 0);
}

}  // namespace
