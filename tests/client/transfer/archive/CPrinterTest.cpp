#include <ostream>

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "client/transfer/archive/CPrinter.h"
#include "client/transfer/archive/CTextStreamPrinter.h"
#include "tests/client/transfer/archive/RecordingPageSink.h"

namespace {

using archive::test::PageGeometry;
using archive::test::PageRecord;
using archive::test::recordedWidth;
using archive::test::RecordingChooser;
using archive::test::RecordingPageSink;

struct WidthCase {
    int dpiX;
    int dpiY;
    int pageWidth;
    int printableWidth;
};

void PrintTo(const WidthCase& c, std::ostream* os) {
    *os << c.dpiX << "x" << c.dpiY << " dpi, " << c.pageWidth << " dots";
}

class PrintableWidth : public ::testing::TestWithParam<WidthCase> {};

TEST_P(PrintableWidth, LeavesHalfAnInchOfTheHorizontalResolutionOnEachSide) {
    const WidthCase& c = GetParam();
    PageRecord record;
    PageGeometry geometry;
    geometry.dpiX = c.dpiX;
    geometry.dpiY = c.dpiY;
    geometry.width = c.pageWidth;
    RecordingPageSink sink(record, geometry);
    CPrinter printer(&sink, QStringLiteral("t"));
    ASSERT_TRUE(printer.StartDocument());

    EXPECT_EQ(printer.GetPrintableWidth(), c.printableWidth);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, PrintableWidth,
                         ::testing::Values(WidthCase{200, 400, 500, 300},
                                           WidthCase{600, 300, 4960, 4360},
                                           WidthCase{601, 1200, 5000, 4400},
                                           WidthCase{300, 300, 2480, 2180}));

struct BreakCase {
    const char* name;
    int pageHeight;
    int lines;
    QList<int> linesPerPage;
};

void PrintTo(const BreakCase& c, std::ostream* os) {
    *os << c.name;
}

QStringList numberedLines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("줄 %1").arg(i);
    return lines;
}

// Top margin 200 dots (400 dpi down), side margins 100 (200 dpi across),
// lines 101 dots apart (a cell of 90 and 11 of internal leading): a line
// starts on a new page when it would start below the page height less 200.
class PageBreaks : public ::testing::TestWithParam<BreakCase> {};

TEST_P(PageBreaks, StartEachPageWithItsHeader) {
    const BreakCase& c = GetParam();
    PageGeometry geometry;
    geometry.height = c.pageHeight;
    RecordingChooser chooser(geometry);
    CTextStreamPrinter printer(QStringLiteral("받은 쪽지"));
    const QStringList lines = numberedLines(c.lines);
    for (const QString& line : lines) {
        const _tagPrinterTextStream piece({}, line);
        ASSERT_TRUE(printer.AddStream(&piece));
    }

    ASSERT_TRUE(printer.PrintOut());

    const PageRecord& record = chooser.record;
    ASSERT_EQ(record.pages.size(), c.linesPerPage.size());
    qsizetype next = 0;
    for (int page = 0; page < record.pages.size(); ++page) {
        SCOPED_TRACE(page + 1);
        const auto& texts = record.pages[page].texts;
        ASSERT_EQ(texts.size(), 2 + c.linesPerPage[page]);

        const QString number = QStringLiteral("%1 페이지").arg(page + 1);
        EXPECT_EQ(texts[0].text, QStringLiteral("받은 쪽지"));
        EXPECT_EQ(texts[0].x, 100);
        EXPECT_EQ(texts[0].y, 49);
        EXPECT_EQ(texts[0].color, QColor(Qt::black));
        EXPECT_EQ(texts[1].text, number);
        EXPECT_EQ(texts[1].x, 500 - 100 - recordedWidth(number));
        EXPECT_EQ(texts[1].y, 49);
        EXPECT_EQ(texts[1].color, QColor(Qt::black));

        ASSERT_EQ(record.pages[page].lines.size(), 1);
        const auto& rule = record.pages[page].lines[0];
        EXPECT_EQ(QList<int>({rule.x1, rule.y1, rule.x2, rule.y2}),
                  QList<int>({100, 150, 400, 150}));
        EXPECT_EQ(rule.penWidth, 2);
        EXPECT_EQ(rule.color, QColor(255, 0, 0));

        for (int i = 0; i < c.linesPerPage[page]; ++i) {
            const auto& body = texts[2 + i];
            EXPECT_EQ(body.text, lines[next++]);
            EXPECT_EQ(body.x, 100);
            EXPECT_EQ(body.y, 200 + 101 * i);
            // Outside the header the sink's own colour is back.
            EXPECT_EQ(body.color, QColor(Qt::blue));
        }
        EXPECT_TRUE(record.pages[page].ended);
    }
    EXPECT_EQ(next, lines.size());
}

INSTANTIATE_TEST_SUITE_P(
    Heights, PageBreaks,
    ::testing::Values(BreakCase{"OnePageHoldsAll", 10000, 5, {5}},
                      BreakCase{"ThreePerPage", 700, 7, {3, 3, 1}},
                      BreakCase{"LineStartingOnTheBottomMarginStaysOnThePage", 703, 5, {4, 1}},
                      BreakCase{"LineStartingOneDotBelowItMovesOn", 702, 4, {3, 1}},
                      BreakCase{"EveryPageHasItsFirstLineEvenWhenTooLow", 300, 3, {1, 1, 1}}),
    [](const ::testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

TEST(CPrinter, EndsEachPageBeforeTheNextAndDrawsTheHeaderFirst) {
    PageGeometry geometry;
    geometry.height = 300;
    RecordingChooser chooser(geometry);
    CTextStreamPrinter printer(QStringLiteral("t"));
    const _tagPrinterTextStream piece({}, "a\nb");
    ASSERT_TRUE(printer.AddStream(&piece));

    ASSERT_TRUE(printer.PrintOut());

    const QStringList page{"startPage", "saveState",    "drawText", "drawText",
                           "drawLine",  "restoreState", "drawText", "endPage"};
    EXPECT_EQ(chooser.record.calls, QStringList({"selectFont", "startDocument", "selectFont"}) +
                                        page + page + QStringList{"endDocument"});
}

TEST(CPrinter, NoPieceStartsNoPage) {
    RecordingChooser chooser;
    CTextStreamPrinter printer(QStringLiteral("t"));

    ASSERT_TRUE(printer.PrintOut());

    EXPECT_TRUE(chooser.record.pages.isEmpty());
    EXPECT_TRUE(chooser.record.documentEnded);
}

TEST(CPrinter, DestroyingAStartedDocumentEndsIt) {
    PageRecord record;
    RecordingPageSink sink(record, PageGeometry{});
    {
        CPrinter printer(&sink, QStringLiteral("t"));
        ASSERT_TRUE(printer.StartDocument());
        EXPECT_TRUE(printer.PrintLine(QStringLiteral("line")));
    }
    EXPECT_TRUE(record.documentEnded);
    ASSERT_EQ(record.pages.size(), 1);
    EXPECT_TRUE(record.pages[0].ended);
    EXPECT_EQ(record.calls.mid(record.calls.size() - 2), (QStringList{"endPage", "endDocument"}));
}

TEST(CPrinter, DestroyingAnUnstartedPrinterLeavesTheSinkAlone) {
    PageRecord record;
    RecordingPageSink sink(record, PageGeometry{});
    { CPrinter printer(&sink, QStringLiteral("t")); }
    EXPECT_TRUE(record.calls.isEmpty());
}

}  // namespace
