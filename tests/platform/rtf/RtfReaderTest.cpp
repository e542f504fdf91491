#include <QBuffer>
#include <QImage>
#include <QTextList>

#include <gtest/gtest.h>

#include "platform/rtf/RtfTokenizer.h"
#include "tests/platform/rtf/RtfTestSupport.h"
#include "tests/platform/rtf/RtfTokenDepth.h"

using namespace rtftest;

namespace {

QByteArray rtf(const QByteArray& body) {
    return "{\\rtf1\\ansi\\ansicpg949\\deff0{\\fonttbl{\\f0\\fnil\\fcharset129 Gulim;}"
           "{\\f1\\fnil\\fcharset0 Arial;}}"
           "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}" +
           body + "}";
}

struct TextCase {
    const char* name;
    QByteArray body;  // inside the standard header
    QString text;
};

class RtfReaderText : public ::testing::TestWithParam<TextCase> {};

}  // namespace

TEST_P(RtfReaderText, ReadsTheText) {
    const Read r = read(rtf(GetParam().body));
    ASSERT_TRUE(r.result.ok) << r.result.errorText.toStdString();
    EXPECT_EQ(plainText(r), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Text, RtfReaderText,
    ::testing::Values(
        TextCase{"Plain", "\\f0 hello world", QStringLiteral("hello world")},
        TextCase{"EscapedSymbols", "a\\\\b\\{c\\}d", QStringLiteral("a\\b{c}d")},
        TextCase{"LineEndsAreNotText", "ab\r\ncd\ne", QStringLiteral("abcde")},
        TextCase{"KoreanPairs", "\\'b0\\'a1\\'b3\\'aa", QStringLiteral("가나")},
        TextCase{"KoreanSplitByAGroup", "\\'b0{\\'a1}", QStringLiteral("가")},
        TextCase{"KoreanSplitAcrossGroups", "{\\'b0}{\\'a1}", QStringLiteral("가")},
        TextCase{"KoreanSplitByAFormat", "\\'b0\\b\\'a1\\b0", QStringLiteral("가")},
        TextCase{"KoreanSplitBySize", "\\'b0\\fs30 \\'a1", QStringLiteral("가")},
        TextCase{"LoneLeadThenUnicode", "\\'b0\\u44032?", QStringLiteral("\uFFFD가")},
        // Korean text read straight into characters, and where it goes on
        // as bytes: what follows must read as it would all as bytes.
        TextCase{"KoreanWithSpacesAndPunctuation", "\\'b0\\'a1 \\'b3\\'aa, \\'b0\\'a1!",
                 QStringLiteral("가 나, 가!")},
        TextCase{"KoreanPairSplitByALineEnd", "\\'b0\\'a1\\'b3\r\n\\'aa",
                 QStringLiteral("가나")},
        TextCase{"KoreanLeadLeftForTheNextGroup", "\\'b0\\'a1\\'b3{\\'aa\\'b0\\'a1}",
                 QStringLiteral("가나가")},
        TextCase{"KoreanBrokenCodeAfterCharacters", "\\'b0\\'a1\\'ff\\'ff\\'b3\\'aa",
                 QStringLiteral("가\uFFFD\uFFFD나")},
        TextCase{"KoreanBrokenEscapeAfterCharacters", "\\'b0\\'a1\\'zz\\'b3\\'aa",
                 QStringLiteral("가zz나")},
        TextCase{"KoreanLeadWithAPlainTrail", "\\'b0\\'a1\\'81A", QStringLiteral("가\uAC02")},
        TextCase{"KoreanLeadAsAPlainByte", "\\'b0\\'a1\xb3\\'aa", QStringLiteral("가나")},
        TextCase{"KoreanEscapedAsciiAndLineEnd", "\\'b0\\'a1\\'41\\'0d\\'b3\\'aa",
                 QStringLiteral("가A\u2028나")},
        // Rows of Korean escapes read two characters at a time, and what
        // breaks such a block: the same text as one at a time.
        TextCase{"KoreanRowOfFive", "\\'b0\\'a1\\'b3\\'aa\\'b4\\'d9\\'b6\\'f3\\'b8\\'b6 .",
                 QStringLiteral("가나다라마 .")},
        TextCase{"KoreanUpperCaseDigits", "\\'B0\\'A1\\'b3\\'AA\\'B4\\'d9 .",
                 QStringLiteral("가나다 .")},
        TextCase{"KoreanRowEndingAfterOneEscape", "\\'b0\\'a1\\'b3\\'aa\\'b4 abcdefghij",
                 QStringLiteral("\uAC00\uB098\uFFFD abcdefghij")},
        TextCase{"KoreanRowEndingAfterTwoEscapes", "\\'b0\\'a1\\'b3\\'aa\\'b4\\'d9 abcdefghij",
                 QStringLiteral("\uAC00\uB098\uB2E4 abcdefghij")},
        TextCase{"KoreanRowEndingAfterThreeEscapes",
                 "\\'b0\\'a1\\'b3\\'aa\\'b4\\'d9\\'b6 abcdefghij", QStringLiteral("\uAC00\uB098\uB2E4\uFFFD abcdefghij")},
        TextCase{"KoreanEscapeCutAfterItsBackslash", "\\'b0\\'a1\\'b3\\ abcdefghijklm",
                 QStringLiteral("\uAC00\uCFEAbcdefghijklm")},
        TextCase{"KoreanEscapeCutAfterItsQuote", "\\'b0\\'a1\\'b3\\' abcdefghijklm",
                 QStringLiteral("\uAC00\uFFFD abcdefghijklm")},
        TextCase{"KoreanEscapeCutAfterOneDigit", "\\'b0\\'a1\\'b3\\'a abcdefghijklm",
                 QStringLiteral("\uAC00\uFFFD abcdefghijklm")},
        TextCase{"KoreanLeadCutAfterOneDigit", "\\'b0\\'a1\\'b \\'aa\\'b0\\'a1\\'b3\\'aa",
                 QStringLiteral("\uAC00 \u3050\u3015\uFFFD")},
        TextCase{"KoreanSecondTrailNotACode", "\\'b0\\'a1\\'b3\\'20\\'b4\\'d9\\'b6\\'f3",
                 QStringLiteral("\uAC00\uFFFD \uB2E4\uB77C")},
        TextCase{"KoreanFirstTrailNotACode", "\\'b3\\'20\\'b0\\'a1\\'b4\\'d9\\'b6\\'f3",
                 QStringLiteral("\uFFFD \uAC00\uB2E4\uB77C")},
        TextCase{"KoreanLeadOfNoCode", "\\'b0\\'a1\\'80\\'a1\\'b4\\'d9\\'b6\\'f3",
                 QStringLiteral("\uAC00\uFFFD\u3008\u5E3D\uFFFD")},
        TextCase{"KoreanEscapedAsciiInABlock", "\\'b0\\'a1\\'41\\'42\\'b4\\'d9\\'b6\\'f3",
                 QStringLiteral("\uAC00AB\uB2E4\uB77C")},
        TextCase{"KoreanLeadThenEscapedAscii", "\\'b0\\'a1\\'b3\\'41\\'b4\\'d9\\'b6\\'f3",
                 QStringLiteral("\uAC00\uCFCC\uB2E4\uB77C")},
        TextCase{"KoreanSlashBeforeTheDigits", "\\'b0\\'a1\\'b/\\'aa\\'b4\\'d9\\'b6\\'f3",
                 QStringLiteral("\uAC00/\u3054\u5E3D\uFFFD")},
        TextCase{"KoreanColonAfterTheDigits", "\\'b0\\'a1\\'b3\\'a:\\'b4\\'d9\\'b6\\'f3",
                 QStringLiteral("\uAC00\uFFFD:\uB2E4\uB77C")},
        TextCase{"KoreanAtBeforeTheCapitals", "\\'b0\\'a1\\'@3\\'aa\\'b4\\'d9\\'b6\\'f3",
                 QStringLiteral("\uAC00@3\u3054\u5E3D\uFFFD")},
        TextCase{"KoreanGAfterTheCapitals", "\\'b0\\'a1\\'b3\\'Ga\\'b4\\'d9\\'b6\\'f3",
                 QStringLiteral("\uAC00\uCFD2a\uB2E4\uB77C")},
        TextCase{"KoreanBacktickBeforeTheLetters", "\\'b0\\'a1\\'`3\\'aa\\'b4\\'d9\\'b6\\'f3",
                 QStringLiteral("\uAC00`3\u3054\u5E3D\uFFFD")},
        TextCase{"KoreanGAfterTheLetters", "\\'b0\\'a1\\'b3\\'ag\\'b4\\'d9\\'b6\\'f3",
                 QStringLiteral("\uAC00\uCFF2\uB2E4\uB77C")},
        TextCase{"KoreanHighByteAsADigit", "\\'b0\\'a1\\'b3\\'\xc1" "a\\'b4\\'d9\\'b6\\'f3",
                 QStringLiteral("\uAC00\uB0C7a\uB2E4\uB77C")},
        TextCase{"KoreanControlByteAsADigit", "\\'b0\\'a1\\'b3\\'\x11" "a\\'b4\\'d9\\'b6\\'f3",
                 QStringLiteral("\uAC00\uFFFD\u0011a\uB2E4\uB77C")},
        // Words of one to three characters between blanks and signs, as
        // chat text has them, and what ends such a row.
        TextCase{"KoreanWordsBetweenBlanks",
                 "\\'b0\\'a1 \\'b3\\'aa\\'b4\\'d9 x\\'b6\\'f3\\'b8\\'b6\\'b0\\'a1, yz",
                 QStringLiteral("가 나다 x라마가, yz")},
        TextCase{"KoreanLeadOfNoCodeAfterABlank", "\\'b0\\'a1 \\'80\\'a1\\'b4\\'d9\\'b6\\'f3",
                 QStringLiteral("\uAC00 \uFFFD\u3008\u5E3D\uFFFD")},
        TextCase{"KoreanThenPlainTextToTheEnd", "\\'b0\\'a1 a b c", QStringLiteral("가 a b c")},
        TextCase{"KoreanLastInTheText", "ab \\'b0\\'a1", QStringLiteral("ab 가")},
        TextCase{"KoreanLineEndInABlock", "\\'b0\\'a1\\'b3\\'aa\r\n\\'b4\\'d9\\'b6\\'f3",
                 QStringLiteral("\uAC00\uB098\uB2E4\uB77C")},
        TextCase{"AnsiFontUsesAnsiCodePage", "\\f1\\'b0\\'a1", QStringLiteral("가")},
        TextCase{"UnicodeSkipsOneFallback", "\\u44032?x", QStringLiteral("가x")},
        TextCase{"UnicodeSkipsHexFallback", "\\u44032\\'3fx", QStringLiteral("가x")},
        TextCase{"UnicodeNegativeIsUnsigned", "\\u-10179?\\u-8704?", QStringLiteral("\U0001F600")},
        TextCase{"UnicodeSkipCountTwo", "\\uc2\\u44032\\'b0\\'a1x", QStringLiteral("가x")},
        TextCase{"UnicodeSkipCountZero", "\\uc0\\u44032 x", QStringLiteral("가x")},
        TextCase{"UnicodeSkipCountIsScoped", "{\\uc2\\u44032\\'b0\\'a1}\\u44032?x",
                 QStringLiteral("가가x")},
        TextCase{"SkipEndsAtAGroup", "\\uc3\\u44032 a{b}", QStringLiteral("가b")},
        TextCase{"TabAndLine", "a\\tab b\\line c",
                 QStringLiteral("a\tb") + QChar(QChar::LineSeparator) + QStringLiteral("c")},
        TextCase{"Paragraphs", "a\\par b\\par\\par c", QStringLiteral("a\nb\n\nc")},
        TextCase{"LastParagraphMarkIsNotAnEmptyLine", "a\\par b\\par", QStringLiteral("a\nb")},
        TextCase{"NamedCharacters", "\\emdash\\endash\\bullet\\lquote\\rquote\\~x",
                 QStringLiteral("\u2014\u2013\u2022\u2018\u2019\u00A0x")},
        TextCase{"HiddenTextIsSkipped", "a{\\v hidden}b\\v c\\v0 d", QStringLiteral("abd")},
        TextCase{"UnknownWordsAreIgnored", "a\\zorblatt12 b\\lang1042 c", QStringLiteral("abc")},
        TextCase{"UnknownStarredDestinationsAreSkipped", "a{\\*\\zorblatt x{y}z}b",
                 QStringLiteral("ab")},
        TextCase{"TablesAndInfoAreSkipped",
                 "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}"
                 "{\\*\\generator G;}{\\header H}{\\footer F}{\\*\\listtable{\\list x}}"
                 "{\\listoverridetable{\\listoverride y}}body",
                 QStringLiteral("body")},
        TextCase{"ListTextIsSkipped", "{\\pntext\\f0 1.\\tab}item", QStringLiteral("item")},
        TextCase{"FieldShowsItsResultOnly", "{\\field{\\*\\fldinst { PAGE }}{\\fldrslt 7}} pages",
                 QStringLiteral("7 pages")},
        TextCase{"ObjectDataIsNeverText",
                 "{\\object\\objemb{\\*\\objclass Word.Document}{\\*\\objdata 0102}"
                 "{\\result text of the result}}x",
                 QStringLiteral("x")},
        TextCase{"FootnotesAreSkipped", "a{\\footnote note}b", QStringLiteral("ab")}),
    [](const auto& info) { return info.param.name; });

TEST(RtfReader, ReadsCharacterFormats) {
    const Read r =
        read(rtf("\\f1\\fs28 plain \\b bold\\b0  \\i it\\i0  \\ul ul\\ulnone  "
                 "\\uld dot\\ul0  \\strike st\\strike0  \\cf1 red\\cf0  "
                 "\\highlight2 hl\\highlight0  \\cb1 cb\\cb0  \\super sup\\nosupersub  "
                 "\\sub sub\\sub0  \\b\\i\\plain reset"));
    ASSERT_TRUE(r.result.ok);
    const auto run = [&](const char* text) {
        return runWith(*r.document, QString::fromLatin1(text)).format;
    };
    EXPECT_EQ(faceOf(run("plain")), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(run("plain").fontPointSize(), 14);
    EXPECT_EQ(run("plain").fontWeight(), QFont::Normal);
    EXPECT_EQ(run("bold").fontWeight(), QFont::Bold);
    EXPECT_TRUE(run("it").fontItalic());
    EXPECT_EQ(run("ul").underlineStyle(), QTextCharFormat::SingleUnderline);
    EXPECT_EQ(run("dot").underlineStyle(), QTextCharFormat::DotLine);
    EXPECT_FALSE(run("st ").fontUnderline());
    EXPECT_TRUE(run("st").fontStrikeOut());
    EXPECT_EQ(run("red").foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(run("hl").background().color(), QColor(0, 128, 0));
    EXPECT_EQ(run("cb").background().color(), QColor(255, 0, 0));
    EXPECT_EQ(run("hl").foreground().style(), Qt::NoBrush);
    EXPECT_EQ(run("sup").verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(run("sub").verticalAlignment(), QTextCharFormat::AlignSubScript);
    // \plain: the default font, no size given, no effects.
    EXPECT_EQ(faceOf(run("reset")), QStringLiteral("Gulim"));
    EXPECT_FALSE(run("reset").hasProperty(QTextFormat::FontPointSize));
    EXPECT_EQ(run("reset").fontWeight(), QFont::Normal);
    EXPECT_FALSE(run("reset").fontItalic());
}

TEST(RtfReader, GroupsRestoreTheFormat) {
    const Read r = read(rtf("a{\\b b{\\i c}d}e"));
    EXPECT_EQ(runWith(*r.document, QStringLiteral("a")).format.fontWeight(), QFont::Normal);
    EXPECT_EQ(runWith(*r.document, QStringLiteral("b")).format.fontWeight(), QFont::Bold);
    EXPECT_TRUE(runWith(*r.document, QStringLiteral("c")).format.fontItalic());
    EXPECT_FALSE(runWith(*r.document, QStringLiteral("d")).format.fontItalic());
    EXPECT_EQ(runWith(*r.document, QStringLiteral("e")).format.fontWeight(), QFont::Normal);
}

TEST(RtfReader, FaceNamesAreTakenAsWritten) {
    const Read r = read(
        "{\\rtf1{\\fonttbl{\\f0\\fnil\\fcharset129{\\*\\panose 02030600000101010101}"
        "\\'b1\\'bc\\'b8\\'b2{\\*\\falt Gulim};}{\\f1\\fswiss Times New Roman;}"
        "\\f2\\fnil\\fcharset129 \\u46027?\\u50880?;}\\f0 a\\f1 b\\f2 c}");
    EXPECT_EQ(faceOf(runWith(*r.document, QStringLiteral("a")).format), QStringLiteral("굴림"));
    EXPECT_EQ(faceOf(runWith(*r.document, QStringLiteral("b")).format),
              QStringLiteral("Times New Roman"));
    EXPECT_EQ(faceOf(runWith(*r.document, QStringLiteral("c")).format), QStringLiteral("돋움"));
}

TEST(RtfReader, ReadsWesternCodePages) {
    EXPECT_EQ(plainText(read("{\\rtf1\\ansi\\ansicpg1252 \\'e9\\'80\\'93}")),
              QStringLiteral("é€“"));
    EXPECT_EQ(plainText(read("{\\rtf1\\ansi\\ansicpg1250 \\'e9}")), QStringLiteral("é"));
    // Without \ansicpg the text is Korean.
    EXPECT_EQ(plainText(read("{\\rtf1\\ansi \\'b0\\'a1}")), QStringLiteral("가"));
}

TEST(RtfReader, ReadsParagraphFormats) {
    const Read r =
        read(rtf("\\pard\\qc centre\\par\\pard\\qr\\li300\\fi-150\\ri450 right\\par"
                 "\\pard\\qj just\\par\\pard left"));
    const QTextDocument& d = *r.document;
    ASSERT_EQ(d.blockCount(), 4);
    EXPECT_EQ(d.findBlockByNumber(0).blockFormat().alignment(), Qt::AlignHCenter);
    const QTextBlockFormat right = d.findBlockByNumber(1).blockFormat();
    EXPECT_EQ(right.alignment(), Qt::AlignRight);
    EXPECT_DOUBLE_EQ(right.leftMargin(), 20);  // 300 twips at 15 twips a pixel
    EXPECT_DOUBLE_EQ(right.textIndent(), -10);
    EXPECT_DOUBLE_EQ(right.rightMargin(), 30);
    EXPECT_EQ(d.findBlockByNumber(2).blockFormat().alignment(), Qt::AlignJustify);
    EXPECT_EQ(d.findBlockByNumber(3).blockFormat().alignment(), Qt::AlignLeft);
}

TEST(RtfReader, ReadsNumberedListsAndEndsThemAtPard) {
    const Read r =
        read(rtf("\\pard{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec"
                 "{\\pntxta.}}\\fi-360\\li720 one\\par{\\pntext\\f0 2.\\tab}two\\par\\pard after"));
    const QTextDocument& d = *r.document;
    ASSERT_EQ(d.blockCount(), 3);
    const QTextList* list = d.findBlockByNumber(0).textList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->format().style(), QTextListFormat::ListDecimal);
    EXPECT_EQ(d.findBlockByNumber(1).textList(), list);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(d.findBlockByNumber(2).textList(), nullptr);
    EXPECT_EQ(d.findBlockByNumber(0).text(), QStringLiteral("one"));
}

TEST(RtfReader, HttpHyperlinksBecomeAnchors) {
    const Read r = read(
        rtf("{\\field{\\*\\fldinst{HYPERLINK \"https://example.com/a?b=1\"}}{\\fldrslt{\\ul site}}}"
            " {\\field{\\*\\fldinst HYPERLINK \"file:///etc/passwd\"}{\\fldrslt local}}"
            " {\\field{\\*\\fldinst HYPERLINK \"javascript:alert(1)\"}{\\fldrslt script}} after"));
    ASSERT_TRUE(r.result.ok);
    EXPECT_EQ(plainText(r), QStringLiteral("site local script after"));
    const QTextCharFormat site = runWith(*r.document, QStringLiteral("site")).format;
    EXPECT_TRUE(site.isAnchor());
    EXPECT_EQ(site.anchorHref(), QStringLiteral("https://example.com/a?b=1"));
    EXPECT_TRUE(site.fontUnderline());
    for (const char* text : {"local", "script", "after"})
        EXPECT_FALSE(runWith(*r.document, QString::fromLatin1(text)).format.isAnchor()) << text;
}

TEST(RtfReader, ReplacesTheSelectionAndKeepsTheHostParagraph) {
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(centred);
    cursor.insertText(QStringLiteral("before XX after"));
    cursor.setPosition(7);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    const platform::RtfReadResult result =
        platform::RtfReader().insert(rtf("\\pard\\qr\\b \\'b1\\'bd\\'b0\\'d4"), cursor);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("before 굵게 after"));
    EXPECT_EQ(document.begin().blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(cursor.position(), 9);
}

TEST(RtfReader, LooksLikeRtf) {
    EXPECT_TRUE(platform::RtfReader::looksLikeRtf("{\\rtf1 x}"));
    EXPECT_FALSE(platform::RtfReader::looksLikeRtf(" {\\rtf1 x}"));
    EXPECT_FALSE(platform::RtfReader::looksLikeRtf("{\\rt"));
    EXPECT_FALSE(platform::RtfReader::looksLikeRtf(""));
}

TEST(RtfTokenizer, ReadsControlWordsAndParameters) {
    using platform::rtf::RtfTokenizer;
    using platform::rtf::TokenKind;
    struct Case {
        QByteArray input;
        const char* name;
        bool hasParameter;
        int parameter;
    };
    for (const Case& c :
         {Case{"\\b", "b", false, 0}, Case{"\\b0", "b", true, 0},
          Case{"\\li-720 ", "li", true, -720}, Case{"\\fs2147483647", "fs", true, 2147483647},
          Case{"\\fs99999999999999", "fs", true, 2147483647},
          Case{"\\fs-99999999999999", "fs", true, -2147483647 - 1}, Case{"\\x-", "x", false, 0},
          Case{"\\" + QByteArray(100, 'a'), "", false, 0}}) {
        SCOPED_TRACE(c.input.toStdString());
        RtfTokenizer tokenizer(c.input);
        const platform::rtf::Token token = tokenizer.next();
        ASSERT_EQ(token.kind, TokenKind::ControlWord);
        if (*c.name)
            EXPECT_EQ(token.name, QByteArrayView(c.name));
        else
            EXPECT_EQ(token.name.size(), RtfTokenizer::kMaxWordLength);
        EXPECT_EQ(token.hasParameter, c.hasParameter);
        EXPECT_EQ(token.parameter, c.parameter);
    }
}

TEST(RtfTokenizer, BinaryDataIsTakenWhole) {
    using platform::rtf::TokenKind;
    platform::rtf::RtfTokenizer tokenizer("\\bin3 {}\\x\\bin99 ab");
    platform::rtf::Token token = tokenizer.next();
    ASSERT_EQ(token.kind, TokenKind::Binary);
    EXPECT_EQ(token.bytes, QByteArrayView("{}\\"));
    EXPECT_EQ(tokenizer.next().kind, TokenKind::Text);  // "x"
    token = tokenizer.next();
    ASSERT_EQ(token.kind, TokenKind::Binary);
    EXPECT_EQ(token.bytes, QByteArrayView("ab"));  // bounded by the input
    EXPECT_EQ(tokenizer.next().kind, TokenKind::End);
}

namespace {

using rtftest::tokenDepth;

}  // namespace

TEST(RtfTokenizer, NestingCheckAgreesWithTheTokens) {
    struct Case {
        QByteArray input;
        int depth;
    };
    for (const Case& c : {
             Case{"{{{}}}", 3},
             Case{"{a{b}c{d{e}}}", 3},
             Case{"{\\{\\{\\{}", 1},
             Case{"{\\\\{\\\\{}}}", 3},
             Case{"{\\\\\\{{}}", 2},
             Case{"{\\bin3 {{{{}", 2},
             Case{"{\\bin3 {{{\\bin2 {{{}", 2},
             Case{"{\\\\bin3 {{{}}}}", 4},
             Case{"{\\binary {{}}}", 3},
             Case{"{\\bin-3 {{}}}", 3},
             Case{"{\\bin999999 {{{{", 1},
             Case{"{\\'{{}}}", 3},
             Case{"{\\'b{{}}}", 3},
             Case{"{\\'b0{{}}}", 3},
             Case{"{}{{{{{{", 1},
             Case{"}}{{{{", 2},
             Case{"{\\'\\bin2 {{}", 1},
             Case{"{\\bin", 1},
             Case{"{" + QByteArray("\\bin1 {").repeated(20) + "{{}}}", 3},
         }) {
        SCOPED_TRACE(c.input.toStdString());
        ASSERT_EQ(tokenDepth(c.input), c.depth);
        for (int limit = 0; limit <= 5; ++limit) {
            EXPECT_EQ(platform::rtf::RtfTokenizer::nestsWithin(c.input, limit), c.depth <= limit)
                << "limit " << limit;
        }
    }
}
