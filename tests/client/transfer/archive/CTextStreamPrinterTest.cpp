#include <ostream>

#include <QGuiApplication>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "client/transfer/archive/CTextStreamPrinter.h"
#include "core/CQuarrowMessengerApp.h"
#include "tests/client/transfer/archive/RecordingPageSink.h"

namespace {

using archive::test::PageGeometry;
using archive::test::RecordingChooser;

struct CutCase {
    const char* name;
    QString label;
    QString text;
    QStringList lines;
    // The page width less both side margins.
    int printableWidth = 300;
};

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}

// The chooser's page has 100 dots of side margin (200 dpi across) and 200
// of top margin (400 dpi down), so a cut at the vertical margins shows.
class CutIntoLines : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutIntoLines, PrintsThePieceAsTheseLines) {
    const CutCase& c = GetParam();
    PageGeometry geometry;
    geometry.width = c.printableWidth + 2 * (geometry.dpiX / 2);
    RecordingChooser chooser(geometry);
    CTextStreamPrinter printer(QStringLiteral("제목"));
    const _tagPrinterTextStream piece(c.label, c.text);
    ASSERT_TRUE(printer.AddStream(&piece));

    ASSERT_TRUE(printer.PrintOut());

    EXPECT_EQ(chooser.record.allBodyLines(), c.lines);
}

const QString k30 = QString(30, u'x');

INSTANTIATE_TEST_SUITE_P(
    Pieces, CutIntoLines,
    ::testing::Values(
        CutCase{"LabelSeparatorAndNames",
                QStringLiteral("보낸 사람"),
                QStringLiteral("김철수, 이영희"),
                {QStringLiteral("보낸 사람 : 김철수, 이영희")}},
        CutCase{"EmptyLabelAndTextGiveOneEmptyLine", {}, {}, {QString()}},
        CutCase{"EmptyLabelPrintsTheTextAlone", {}, QStringLiteral("abc"), {"abc"}},
        CutCase{"LabelOfAnEmptyText", QStringLiteral("제목"), {}, {QStringLiteral("제목 : ")}},
        CutCase{"ExactlyTheWidthIsOneLine", {}, k30, {k30}},
        CutCase{"OneDotWiderBreaksBeforeTheLastCharacter", {}, k30 + "y", {k30, "y"}},
        CutCase{"ThreeCrLfParagraphsEachWrapped",
                {},
                QString(35, u'a') + "\r\n" + QString(5, u'b') + "\r\n" + QString(31, u'c'),
                {QString(30, u'a'), QString(5, u'a'), QString(5, u'b'), QString(30, u'c'), "c"}},
        CutCase{"TrailingLineFeedLeavesAnEmptyLastLine", {}, "abc\n", {"abc", ""}},
        CutCase{"LineFeedsAloneGiveEmptyLines", {}, "\n\n", {"", "", ""}},
        CutCase{"LoneCarriageReturnIsDropped", {}, "ab\rcd", {"abcd"}},
        CutCase{"TabIsFourBlanks", {}, "a\tb", {"a    b"}},
        CutCase{"TabsWrapLikeBlanks", {}, QString(8, u'\t'), {QString(30, u' '), "  "}},
        CutCase{"NoBreakAtWordBoundaries",
                {},
                "abcdefghij klmnopqrst uvwxyz0123456789",
                {"abcdefghij klmnopqrst uvwxyz01", "23456789"}},
        CutCase{"LabelCountsTowardsTheWidth",
                "label",
                QString(25, u'z'),
                {"label : " + QString(22, u'z'), "zzz"}},
        CutCase{"LongKoreanLineBreaksBetweenSyllables",
                {},
                "a" + QString(15, u'가'),
                {"a" + QString(14, u'가'), QStringLiteral("가")}},
        CutCase{"SurrogatePairIsNeverSplit",
                {},
                QString(29, u'x') + QStringLiteral("😀"),
                {QString(29, u'x'), QStringLiteral("😀")}},
        CutCase{"MarkStaysWithItsBase",
                {},
                QString(29, u'x') + QStringLiteral("e\u0301"),
                {QString(29, u'x'), QStringLiteral("e\u0301")}},
        CutCase{"CharacterWiderThanTheWidthKeepsALineOfItsOwn",
                {},
                QStringLiteral("가나"),
                {QStringLiteral("가"), QStringLiteral("나")},
                10}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

TEST(CTextStreamPrinter, PiecesPrintInTheOrderAdded) {
    RecordingChooser chooser;
    CTextStreamPrinter printer(QStringLiteral("받은 쪽지"));
    const QList<_tagPrinterTextStream> pieces{
        {QStringLiteral("제목"), QStringLiteral("회의 안내")},
        {QStringLiteral("보낸 사람"), QStringLiteral("김철수")},
        {QStringLiteral("받은 시간"), QStringLiteral("2026-12-27 10:00")},
        {{}, QStringLiteral("내일 회의는\r\n10시입니다.")},
    };
    for (const auto& piece : pieces)
        ASSERT_TRUE(printer.AddStream(&piece));

    ASSERT_TRUE(printer.PrintOut());

    EXPECT_EQ(chooser.record.allBodyLines(),
              (QStringList{QStringLiteral("제목 : 회의 안내"), QStringLiteral("보낸 사람 : 김철수"),
                           QStringLiteral("받은 시간 : 2026-12-27 10:00"),
                           QStringLiteral("내일 회의는"), QStringLiteral("10시입니다.")}));
}

TEST(CTextStreamPrinter, KeepsACopyOfEachPiece) {
    RecordingChooser chooser;
    CTextStreamPrinter printer(QStringLiteral("t"));
    _tagPrinterTextStream piece(QStringLiteral("제목"), QStringLiteral("처음"));
    ASSERT_TRUE(printer.AddStream(&piece));
    piece.m_strText = QStringLiteral("나중");

    ASSERT_TRUE(printer.PrintOut());

    EXPECT_EQ(chooser.record.allBodyLines(), QStringList{QStringLiteral("제목 : 처음")});
}

struct OtherStream : _tagPrinterStream {
    OtherStream() : _tagPrinterStream(1) {}
    QString m_strText = QStringLiteral("not text");
};

// A piece that says it is text but is not one.
struct PlainStream : _tagPrinterStream {
    PlainStream() : _tagPrinterStream(_tagPrinterStream::kTextStream) {}
};

TEST(CTextStreamPrinter, RefusesWhatIsNotATextPiece) {
    RecordingChooser chooser;
    CTextStreamPrinter printer(QStringLiteral("t"));
    const OtherStream typeOne;
    const PlainStream notText;
    _tagPrinterTextStream relabelled(QStringLiteral("a"), QStringLiteral("b"));
    relabelled.m_nType = 1;

    EXPECT_FALSE(printer.AddStream(nullptr));
    EXPECT_FALSE(printer.AddStream(&typeOne));
    EXPECT_FALSE(printer.AddStream(&notText));
    EXPECT_FALSE(printer.AddStream(&relabelled));
    const _tagPrinterTextStream text(QStringLiteral("a"), QStringLiteral("kept"));
    EXPECT_TRUE(printer.AddStream(&text));

    ASSERT_TRUE(printer.PrintOut());
    EXPECT_EQ(chooser.record.allBodyLines(), QStringList{QStringLiteral("a : kept")});
}

TEST(CTextStreamPrinter, ClearForgetsEveryPiece) {
    RecordingChooser chooser;
    CTextStreamPrinter printer(QStringLiteral("t"));
    const _tagPrinterTextStream first({}, QStringLiteral("first"));
    const _tagPrinterTextStream second({}, QStringLiteral("second"));
    ASSERT_TRUE(printer.AddStream(&first));
    printer.Clear();
    ASSERT_TRUE(printer.AddStream(&second));

    ASSERT_TRUE(printer.PrintOut());

    EXPECT_EQ(chooser.record.allBodyLines(), QStringList{"second"});
}

TEST(CTextStreamPrinter, CancelledChoicePrintsNothingAndSucceeds) {
    RecordingChooser chooser;
    chooser.cancel = true;
    CTextStreamPrinter printer(QStringLiteral("t"));
    const _tagPrinterTextStream piece({}, QStringLiteral("line"));
    ASSERT_TRUE(printer.AddStream(&piece));

    EXPECT_TRUE(printer.PrintOut());

    EXPECT_EQ(chooser.asked, 1);
    EXPECT_TRUE(chooser.record.calls.isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(CTextStreamPrinter, RefusedDocumentFailsWithoutDrawing) {
    RecordingChooser chooser;
    chooser.refuseDocument = true;
    CTextStreamPrinter printer(QStringLiteral("t"));
    const _tagPrinterTextStream piece({}, QStringLiteral("line"));
    ASSERT_TRUE(printer.AddStream(&piece));

    EXPECT_FALSE(printer.PrintOut());

    EXPECT_EQ(chooser.record.calls, (QStringList{"selectFont", "startDocument"}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(CTextStreamPrinter, ShowsTheWaitCursorWhilePrinting) {
    RecordingChooser chooser;
    CTextStreamPrinter printer(QStringLiteral("t"));
    const _tagPrinterTextStream piece({}, QStringLiteral("line"));
    ASSERT_TRUE(printer.AddStream(&piece));

    ASSERT_TRUE(printer.PrintOut());

    EXPECT_TRUE(chooser.record.waitCursorWhileStarting);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(CTextStreamPrinter, DocumentIsNamedAfterTheApplicationAndEnded) {
    CQuarrowMessengerApp::Instance().SetAppName(QStringLiteral("테살리"));
    RecordingChooser chooser;
    CTextStreamPrinter printer(QStringLiteral("t"));
    const _tagPrinterTextStream piece({}, QStringLiteral("line"));
    ASSERT_TRUE(printer.AddStream(&piece));

    ASSERT_TRUE(printer.PrintOut());
    CQuarrowMessengerApp::Instance().SetAppName(QString());

    EXPECT_EQ(chooser.record.documentName, QStringLiteral("테살리"));
    EXPECT_TRUE(chooser.record.documentEnded);
    ASSERT_EQ(chooser.record.pages.size(), 1);
    EXPECT_TRUE(chooser.record.pages[0].ended);
    EXPECT_EQ(chooser.record.calls.last(), "endDocument");
}

TEST(CTextStreamPrinter, SelectsTheWindowsPrintFont) {
    RecordingChooser chooser;
    CTextStreamPrinter printer(QStringLiteral("t"));
    const _tagPrinterTextStream piece({}, QStringLiteral("line"));
    ASSERT_TRUE(printer.AddStream(&piece));

    ASSERT_TRUE(printer.PrintOut());

    PrintFont expected;
    expected.face = QStringLiteral("굴림");
    expected.height = 90;
    expected.width = 55;
    expected.weight = 400;
    ASSERT_FALSE(chooser.record.fonts.isEmpty());
    for (const PrintFont& font : chooser.record.fonts)
        EXPECT_EQ(font, expected);
}

}  // namespace
