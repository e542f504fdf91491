#include <vector>

#include <QFontMetrics>
#include <QImage>
#include <QPalette>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "platform/MessageDispatcher.h"
#include "skin/CXHTMLStatic.h"
#include "tests/skin/RecordingUrlOpener.h"

namespace {

constexpr SkinColorRef kWhite = SkinRgb(255, 255, 255);
constexpr SkinColorRef kBlack = SkinRgb(0, 0, 0);
constexpr SkinColorRef kBlue = SkinRgb(0, 0, 255);

class CXHTMLStaticTest : public testing::Test {
protected:
    void SetUp() override {
        font_.lfHeight = -20;
        font_.lfWidth = 0;
        font_.lfFaceName = QStringLiteral("DejaVu Sans");
        control_.SetLogFont(font_);
        control_.SetBkColor(kWhite);
        control_.SetTextColor(kBlack);
        control_.resize(200, 120);
        control_.show();
    }

    QImage show(const QString& text) {
        control_.SetWindowText(text);
        return control_.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    static bool isRed(QRgb pixel) {
        return qRed(pixel) > 150 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
    }
    static bool isDark(QRgb pixel) {
        return qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
    }
    // Columns [from, to) of the image that hold a pixel the test accepts.
    static bool anyIn(const QImage& image, int from, int to, bool (*test)(QRgb)) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = from; x < qMin(to, image.width()); ++x)
                if (test(image.pixel(x, y)))
                    return true;
        return false;
    }
    static int firstInkColumn(const QImage& image) {
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return x;
        return -1;
    }

    static int firstInkRow(const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return y;
        return -1;
    }
    static int inkRows(const QImage& image) {
        int rows = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                    ++rows;
                    break;
                }
            }
        }
        return rows;
    }

    SkinLogFont font_;
    RecordingUrlOpener opener_;
    QList<QUrl>& opened_ = opener_.opened;
    CXHTMLStatic control_;
};

TEST_F(CXHTMLStaticTest, FontColourLastsUntilTheFontTagCloses) {
    const QImage image = show(QStringLiteral("<FONT COLOR=\"Red\">M</FONT>M"));
    const int split = QFontMetrics(font_.ToQFont()).horizontalAdvance(u'M');
    EXPECT_TRUE(anyIn(image, 0, split, isRed));
    EXPECT_FALSE(anyIn(image, split, image.width(), isRed));
    EXPECT_TRUE(anyIn(image, split, image.width(), isDark));
}

TEST_F(CXHTMLStaticTest, BackgroundColourOfAFontRun) {
    const QImage image = show(QStringLiteral("<FONT BGCOLOR=\"255,0,0\">MM</FONT>"));
    EXPECT_TRUE(isRed(image.pixel(2, 2)));
    EXPECT_EQ(image.pixel(190, 2), qRgb(255, 255, 255));
}

TEST_F(CXHTMLStaticTest, EntitiesDrawTheirOwnCharacters) {
    CXHTMLStatic other;
    other.SetLogFont(font_);
    other.SetBkColor(kWhite);
    other.SetTextColor(kBlack);
    other.resize(control_.size());
    other.show();
    other.SetWindowText(QStringLiteral("\u2022가\u2122나 \u00A9 & <"));
    const QImage expected = other.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(show(QStringLiteral("&bull;가&trade;나 &copy; &amp; &lt;")), expected);
}

TEST_F(CXHTMLStaticTest, AWordLongerThanTheWidthStandsAloneOnItsOwnLine) {
    control_.resize(120, 120);
    show(
        QStringLiteral("<A HREF=\"https://a.example\">a </A>"
                       "<A HREF=\"https://b.example\">WWWWWWWWWWWWWWW</A>"));
    ASSERT_EQ(control_.GetLinkRects().size(), 2);
    const QRect first = control_.GetLinkRects()[0];
    const QRect second = control_.GetLinkRects()[1];
    EXPECT_EQ(first.top(), 0);
    EXPECT_EQ(first.left(), 0);
    EXPECT_GT(second.top(), first.top());
    EXPECT_EQ(second.left(), 0);
    EXPECT_GT(second.width(), control_.width());
}

TEST_F(CXHTMLStaticTest, WordsWrapToTheWidth) {
    control_.resize(120, 200);
    show(QStringLiteral("<A HREF=\"https://a.example\">one two three four five six</A>"));
    ASSERT_EQ(control_.GetLinkRects().size(), 1);
    // The run ended lower than it began: the words took more than one line.
    EXPECT_GT(control_.GetLinkRects()[0].top(), 0);
}

TEST_F(CXHTMLStaticTest, RuleWidthStaysForTheNextRule) {
    control_.SetTextColor(kBlue);
    const QImage image = show(QStringLiteral("<HR SIZE=4><HR>"));
    QList<int> blueRows;
    for (int y = 0; y < image.height(); ++y) {
        bool whole = true;
        for (int x = 0; x < image.width() && whole; ++x)
            whole = image.pixel(x, y) == qRgb(0, 0, 255);
        if (whole)
            blueRows << y;
    }
    ASSERT_EQ(blueRows.size(), 8);
    EXPECT_EQ(blueRows[3] - blueRows[0], 3);
    EXPECT_GT(blueRows[4] - blueRows[3], 1);
    EXPECT_EQ(blueRows[7] - blueRows[4], 3);
}

TEST_F(CXHTMLStaticTest, AnEmptyTextShowsOnlyTheBackground) {
    show(QStringLiteral("<A HREF=\"https://a.example\">x</A>"));
    ASSERT_EQ(control_.GetLinkRects().size(), 1);
    const QImage image = show(QString());
    QImage background(image.size(), QImage::Format_RGB32);
    background.fill(Qt::white);
    EXPECT_EQ(image, background);
    EXPECT_TRUE(control_.GetLinkRects().isEmpty());
}

TEST_F(CXHTMLStaticTest, LeftMarginMovesTheText) {
    control_.SetMargins(15, 0);
    const QImage image = show(QStringLiteral("Mx"));
    EXPECT_GE(firstInkColumn(image), 15);
    control_.SetMargins(0, 0);
    EXPECT_LT(firstInkColumn(show(QStringLiteral("Mx"))), 15);
}

TEST_F(CXHTMLStaticTest, ColourSettersReturnThePreviousColour) {
    EXPECT_EQ(control_.SetTextColor(QStringLiteral("#00FF00")), kBlack);
    EXPECT_EQ(control_.SetTextColor(kBlue), SkinRgb(0, 255, 0));
    EXPECT_EQ(control_.SetBkColor(QStringLiteral("Red")), kWhite);
    EXPECT_EQ(control_.GetBkColor(), SkinRgb(255, 0, 0));
}

TEST_F(CXHTMLStaticTest, ALinkShowsTheHandAndOpensItsWebAddress) {
    show(QStringLiteral("see <A HREF=\"https://example.org/page\">here</A> now"));
    ASSERT_EQ(control_.GetLinkRects().size(), 1);
    EXPECT_EQ(control_.GetLinkUrls()[0], QStringLiteral("https://example.org/page"));
    const QPoint onLink = control_.GetLinkRects()[0].center();

    QTest::mouseMove(&control_, onLink);
    EXPECT_EQ(control_.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(&control_, QPoint(195, 115));
    EXPECT_EQ(control_.cursor().shape(), Qt::ArrowCursor);

    QTest::mouseClick(&control_, Qt::LeftButton, {}, QPoint(195, 115));
    EXPECT_TRUE(opened_.isEmpty());
    QTest::mouseClick(&control_, Qt::LeftButton, {}, onLink);
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_[0], QUrl(QStringLiteral("https://example.org/page")));
}

TEST_F(CXHTMLStaticTest, OnlyWebAndMailAddressesAreOpened) {
    struct Case {
        const char* href;
        bool opens;
    };
    for (const Case& c :
         {Case{"http://example.org", true}, Case{"mailto:a@example.org", true},
          Case{"HTTPS://example.org", true}, Case{"file:///bin/sh", false},
          Case{"javascript:alert(1)", false}, Case{"/usr/bin/xterm", false}, Case{"", false}}) {
        opened_.clear();
        show(QStringLiteral("<A HREF=\"%1\">link</A>").arg(QString::fromUtf8(c.href)));
        ASSERT_EQ(control_.GetLinkRects().size(), 1) << c.href;
        QTest::mouseClick(&control_, Qt::LeftButton, {}, control_.GetLinkRects()[0].center());
        EXPECT_EQ(opened_.size(), c.opens ? 1 : 0) << c.href;
    }
}

TEST_F(CXHTMLStaticTest, AShortLinkTagStillStartsALinkWithNoAddress) {
    show(QStringLiteral("<A HREF=>x</A>"));
    ASSERT_EQ(control_.GetLinkRects().size(), 1);
    EXPECT_EQ(control_.GetLinkUrls()[0], QString());
    QTest::mouseClick(&control_, Qt::LeftButton, {}, control_.GetLinkRects()[0].center());
    EXPECT_TRUE(opened_.isEmpty());
}

TEST_F(CXHTMLStaticTest, BoldCounterNeverGoesBelowZero) {
    CXHTMLStatic bold;
    bold.SetLogFont(font_);
    bold.SetBkColor(kWhite);
    bold.SetTextColor(kBlack);
    bold.resize(control_.size());
    bold.show();
    bold.SetWindowText(QStringLiteral("<B>Mx"));
    const QImage expected = bold.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(show(QStringLiteral("</B></B><B>Mx")), expected);
    EXPECT_NE(show(QStringLiteral("Mx")), expected);
}

TEST_F(CXHTMLStaticTest, CentredRunStartsNearTheMiddle) {
    const int plain = firstInkColumn(show(QStringLiteral("M")));
    const int centred = firstInkColumn(show(QStringLiteral("<CENTER>M</CENTER>")));
    const int width = QFontMetrics(font_.ToQFont()).horizontalAdvance(u'M');
    EXPECT_LT(plain, 5);
    EXPECT_NEAR(centred, (control_.width() - width) / 2, 4);
}

TEST_F(CXHTMLStaticTest, SubscriptAndSuperscriptMoveTheRunByHalfTheAscent) {
    const int plain = firstInkRow(show(QStringLiteral("x")));
    const int half = QFontMetrics(font_.ToQFont()).ascent() / 2;
    EXPECT_EQ(firstInkRow(show(QStringLiteral("<SUB>x</SUB>"))), plain + half);
    // Above the top edge part of the letter is cut off; it begins at row 0.
    EXPECT_EQ(firstInkRow(show(QStringLiteral("<SUP>x</SUP>"))), qMax(0, plain - half));
}

TEST_F(CXHTMLStaticTest, BigAndSmallChangeTheHeightByOneUnitEach) {
    const int plain = inkRows(show(QStringLiteral("M")));
    const int bigger = inkRows(show(QStringLiteral("<BIG><BIG><BIG><BIG><BIG><BIG>M")));
    const int smaller = inkRows(show(QStringLiteral("<SMALL><SMALL><SMALL><SMALL><SMALL>M")));
    EXPECT_GT(bigger, plain);
    EXPECT_LT(smaller, plain);
    EXPECT_EQ(inkRows(show(QStringLiteral("<BIG></BIG>M"))), plain);
}

// The commands a text may name, with a window that records what it is sent.
class CommandedStatic : public CXHTMLStatic {
public:
    using CXHTMLStatic::ProcessAppCommand;
};

struct RecordedMessage {
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

class RecordingTarget : public platform::MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        received.push_back({message, wParam, lParam});
        return 1;
    }
    std::vector<RecordedMessage> received;
};

constexpr std::uint32_t kCommandMessage = 0x0400 + 77;

TEST(CXHTMLStaticAppCommands, ACommandTextSendsItsMessageToItsWindow) {
    RecordingTarget target;
    platform::WindowRegistration registration =
        platform::MessageDispatcher::instance().registerTarget(target);
    ASSERT_TRUE(registration.handle());
    RecordingTarget other;
    platform::WindowRegistration otherRegistration =
        platform::MessageDispatcher::instance().registerTarget(other);

    const XHTMLSTATIC_APP_COMMAND commands[] = {
        {registration.handle(), kCommandMessage, 11, QStringLiteral("open")},
        {otherRegistration.handle(), kCommandMessage, 22, QStringLiteral("Open")},
        {registration.handle(), kCommandMessage + 1, 33, QStringLiteral("close")},
    };
    CommandedStatic control;
    control.SetAppCommands(commands, 3);

    struct Case {
        QString text;
        bool sent;
        std::uintptr_t wParam;
    };
    const Case cases[] = {
        {QStringLiteral("open"), true, 11},
        {QStringLiteral("\"OPEN\""), true, 11},      // quotes dropped, case ignored
        {QStringLiteral("\"close"), true, 33},       // one quote is enough to drop
        {QStringLiteral("\"\"open\"\""), false, 0},  // only one pair is dropped
        {QStringLiteral("opens"), false, 0},
        {QString(), false, 0},
    };
    for (const Case& c : cases) {
        target.received.clear();
        EXPECT_EQ(control.ProcessAppCommand(c.text), c.sent) << c.text.toStdString();
        ASSERT_EQ(target.received.size(), c.sent ? 1u : 0u) << c.text.toStdString();
        if (c.sent) {
            EXPECT_EQ(target.received[0].wParam, c.wParam);
            EXPECT_EQ(target.received[0].lParam, 0);
        }
    }
    EXPECT_TRUE(other.received.empty());

    // The first entry's window is gone: the next entry with the text answers.
    registration.reset();
    EXPECT_TRUE(control.ProcessAppCommand(QStringLiteral("open")));
    ASSERT_EQ(other.received.size(), 1u);
    EXPECT_EQ(other.received[0].wParam, 22u);
    EXPECT_FALSE(control.ProcessAppCommand(QStringLiteral("close")));
}

TEST(CXHTMLStaticAppCommands, TheControlKeepsItsOwnCopyAndForgetsOnReset) {
    RecordingTarget target;
    platform::WindowRegistration registration =
        platform::MessageDispatcher::instance().registerTarget(target);
    CommandedStatic control;
    {
        std::vector<XHTMLSTATIC_APP_COMMAND> commands = {
            {registration.handle(), kCommandMessage, 1, QStringLiteral("go")}};
        control.SetAppCommands(commands.data(), 1);
        commands[0].szCommand = QStringLiteral("changed");
    }
    EXPECT_TRUE(control.ProcessAppCommand(QStringLiteral("go")));

    const XHTMLSTATIC_APP_COMMAND one = {registration.handle(), kCommandMessage, 1,
                                         QStringLiteral("go")};
    control.SetAppCommands(&one, 0);
    EXPECT_FALSE(control.ProcessAppCommand(QStringLiteral("go")));
    control.SetAppCommands(&one, 1);
    control.SetAppCommands(nullptr, 1);
    EXPECT_FALSE(control.ProcessAppCommand(QStringLiteral("go")));
    control.SetAppCommands(&one, 1);
    control.ResetAll();
    EXPECT_FALSE(control.ProcessAppCommand(QStringLiteral("go")));
    EXPECT_EQ(target.received.size(), 1u);
}

TEST(CXHTMLStaticTransparent, TheParentShowsAroundAndUnderTheText) {
    QWidget parent;
    parent.resize(200, 80);
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, QColor(0, 160, 0));
    parent.setPalette(palette);

    CXHTMLStatic control(&parent);
    SkinLogFont font;
    font.lfHeight = -20;
    font.lfFaceName = QStringLiteral("DejaVu Sans");
    control.SetLogFont(font);
    control.SetBkColor(SkinRgb(255, 255, 255));
    control.SetTextColor(SkinRgb(0, 0, 0));
    control.resize(200, 80);
    parent.show();

    const auto grabAll = [&] {
        return parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto greenPixels = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == qRgb(0, 160, 0);
        return count;
    };

    // Opaque: the control's white covers the parent wholly.
    control.SetWindowText(QStringLiteral("<FONT BGCOLOR=\"#FF0000\">Mx</FONT>"));
    EXPECT_EQ(greenPixels(grabAll()), 0);

    control.SetTransparent(true);
    control.SetWindowText(QStringLiteral("<FONT BGCOLOR=\"#FF0000\">Mx</FONT>"));
    const QImage image = grabAll();
    // The run's background colour is not painted either: no red anywhere,
    // the corner and the space between the glyphs are the parent's green.
    EXPECT_EQ(image.pixel(199, 79), qRgb(0, 160, 0));
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 160, 0));
    bool anyRed = false;
    bool anyDark = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const QRgb pixel = image.pixel(x, y);
            anyRed |= qRed(pixel) > 150 && qGreen(pixel) < 100;
            anyDark |= qRed(pixel) < 60 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
        }
    EXPECT_FALSE(anyRed);
    EXPECT_TRUE(anyDark);  // the text itself is still drawn
    EXPECT_GT(greenPixels(image), 200 * 80 - 40 * 30);
}

}  // namespace
