#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include "tests/platform/rtf/RtfTestSupport.h"

using namespace rtftest;
using platform::RtfLimits;

namespace {

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray smallPng() {
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    return pngOf(image);
}

// Noise does not compress, so the PNG is about as large as its pixels.
QByteArray noisyPng(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    }
    return pngOf(image);
}

quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian(quint32 value) {
    QByteArray out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xFF));
    return out;
}

// A PNG whose header claims side x side pixels; its data is one empty
// chunk, so only a reader that trusts the header would allocate them.
QByteArray pngClaiming(quint32 side) {
    const QByteArray header =
        QByteArray("IHDR") + bigEndian(side) + bigEndian(side) + QByteArray("\x08\x02\0\0\0", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + header + bigEndian(crc32(header)) +
           bigEndian(0) + "IEND" + bigEndian(crc32("IEND"));
}

QByteArray pict(const QByteArray& data, const QByteArray& words = "\\pngblip") {
    return "{\\pict" + words + " " + data.toHex() + "}";
}

QByteArray rtfWith(const QByteArray& body) {
    return "{\\rtf1\\ansi " + body + "}";
}

struct HostileCase {
    const char* name;
    QByteArray input;
    RtfLimits limits;
    bool ok;
    QString text;  // the text read, pictures as U+FFFC
    int dropped = 0;
};

RtfLimits limits(int depth = 100, qsizetype input = 32 * 1024 * 1024,
                 qsizetype picture = 8 * 1024 * 1024, int side = 4096, int pictures = 500) {
    RtfLimits l;
    l.maxGroupDepth = depth;
    l.maxInputBytes = input;
    l.maxPictureBytes = picture;
    l.maxPictureSide = side;
    l.maxPictures = pictures;
    return l;
}

RtfLimits paragraphsAndRuns(int paragraphs, int runs, int formats = 100) {
    RtfLimits l;
    l.maxParagraphs = paragraphs;
    l.maxRuns = runs;
    l.maxCharFormats = formats;
    return l;
}

RtfLimits pixelBudget(qint64 pixels) {
    RtfLimits l;
    l.maxPicturePixels = pixels;
    return l;
}

QByteArray nested(int depth) {
    return "{\\rtf1 " + QByteArray(depth - 1, '{') + "x" + QByteArray(depth - 1, '}') + "}";
}

QByteArray manyFonts(int count) {
    QByteArray table = "{\\fonttbl";
    for (int i = 0; i < count; ++i)
        table +=
            "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 F" + QByteArray::number(i) + ";}";
    return table + "}";
}

// The hex digits with a line end after every `every` and a blank between
// the two digits of some bytes, as writers wrap picture data.
QByteArray hexCutEvery(const QByteArray& hex, int every) {
    QByteArray out;
    for (qsizetype i = 0; i < hex.size(); i += every)
        out += hex.mid(i, every) + (i % 3 == 0 ? "\r\n" : " ");
    return out;
}

std::vector<HostileCase> hostileCases() {
    const QString pic = QString(QChar::ObjectReplacementCharacter);
    const QByteArray small = pict(smallPng());
    return {
        {"NestingAtTheLimitIsRead", nested(100), limits(), true, QStringLiteral("x")},
        {"NestingPastTheLimitIsRefused", nested(101), limits(), false, {}},
        {"DeepNestingIsRefused", nested(100000), limits(), false, {}},
        {"EscapedBracesDoNotNest",
         "{\\rtf1 " + QByteArray(200, '\\') + "{" + "x}",
         limits(5),
         true,
         {}},
        {"BinaryBracesDoNotNest", "{\\rtf1 a\\bin6 {{{{{{b}", limits(2), true,
         QStringLiteral("ab")},
        {"BracesAfterABrokenEscapeNest",
         "{\\rtf1 " + QByteArray("\\'{").repeated(10) + "x}",
         limits(5),
         false,
         {}},
        {"BracesInsideAnEscapeRowNest", "{\\rtf1 \\'b0\\'{{{{{{x}", limits(5), false, {}},
        {"InputOverTheLimitIsRefused", rtfWith(QByteArray(100, 'a')), limits(100, 100), false, {}},
        {"InputAtTheLimitIsRead", rtfWith(QByteArray(87, 'a')), limits(100, 100), true,
         QString(87, QLatin1Char('a'))},
        {"NotRtfIsRefused", "hello {\\rtf1 x}", limits(), false, {}},
        {"EmptyIsRefused", "", limits(), false, {}},
        {"ExtraClosingBracesEndTheText", "{\\rtf1 a{b}}}c}", limits(), true, QStringLiteral("ab")},
        {"MissingClosingBraces", "{\\rtf1 a{\\b b{c", limits(), true, QStringLiteral("abc")},
        {"TruncatedHexEscape", "{\\rtf1 a\\'4", limits(), true, QStringLiteral("a")},
        {"EmptyHexEscape", "{\\rtf1 a\\'", limits(), true, QStringLiteral("a")},
        {"BadHexEscape", "{\\rtf1 a\\'zzb}", limits(), true, QStringLiteral("azzb")},
        {"LoneLeadByteAtTheEnd", "{\\rtf1 a\\'b0}", limits(), true, QStringLiteral("a\uFFFD")},
        {"UnicodeAtTheEnd", "{\\rtf1 a\\u", limits(), true, QStringLiteral("a")},
        {"UnicodeWithoutDigits", "{\\rtf1 a\\u b}", limits(), true, QStringLiteral("ab")},
        {"BackslashAtTheEnd", "{\\rtf1 a\\", limits(), true, QStringLiteral("a")},
        {"HugeBinaryLength", "{\\rtf1 a\\bin99999999999 bcd}", limits(), true, QStringLiteral("a")},
        {"NegativeBinaryLength", "{\\rtf1 a\\bin-5 bcd}", limits(), true, QStringLiteral("abcd")},
        {"HugeParameters",
         "{\\rtf1\\fs99999999999999\\li-99999999999\\fi99999999999\\f2147483647"
         "\\cf99999999999\\highlight-9\\uc99999999999\\ansicpg-1 a\\par b}",
         limits(), true, QStringLiteral("a\nb")},
        {"HugeSkipCountStopsAtTheGroup", "{\\rtf1{\\uc99999999999\\u44032 abc}d}", limits(), true,
         QStringLiteral("가d")},
        {"PictureOverTheByteLimitIsDropped", rtfWith("a" + pict(noisyPng(64)) + "b" + small + "c"),
         limits(100, 32 << 20, 4096), true, QStringLiteral("ab") + pic + QStringLiteral("c"), 1},
        {"BinaryPictureOverTheByteLimitIsDropped",
         rtfWith("{\\pict\\pngblip\\bin" + QByteArray::number(noisyPng(64).size()) + " " +
                 noisyPng(64) + "}" + small),
         limits(100, 32 << 20, 4096), true, pic, 1},
        {"PicturesPastTheCountAreDropped", rtfWith(small + small + small),
         limits(100, 32 << 20, 8 << 20, 4096, 2), true, pic + pic, 1},
        {"PictureSidePastTheLimitIsDropped", rtfWith(pict(noisyPng(40)) + small),
         limits(100, 32 << 20, 8 << 20, 32), true, pic, 1},
        {"PicturesPastThePixelBudgetAreDropped",
         rtfWith(pict(noisyPng(40)) + pict(noisyPng(40)) + small), pixelBudget(1600 + 4), true,
         pic + pic, 1},
        {"HugeDeclaredPictureIsDroppedUndecoded", rtfWith(pict(pngClaiming(1u << 30)) + small),
         limits(), true, pic, 1},
        {"HugeShownSizeIsDropped",
         rtfWith(pict(smallPng(), "\\pngblip\\picwgoal2147483647\\pichgoal30") + small), limits(),
         true, pic, 1},
        {"CorruptPngIsDropped", rtfWith(pict(QByteArray("\x89PNG\r\n\x1a\nnot a picture")) + small),
         limits(), true, pic, 1},
        {"PngUnderAnotherKindIsDropped", rtfWith(pict(smallPng(), "\\jpegblip") + small), limits(),
         true, pic, 1},
        {"CorruptBitmapIsDropped", rtfWith(pict(QByteArray(60, '\x28'), "\\dibitmap0") + small),
         limits(), true, pic, 1},
        {"MetafileWithoutABitmapIsDropped",
         rtfWith(pict(QByteArray::fromHex("010009000003120000000000030000000000"), "\\wmetafile8") +
                 small),
         limits(), true, pic, 1},
        {"UnknownPictureKindIsDropped", rtfWith(pict(smallPng(), "\\macpict") + small), limits(),
         true, pic, 1},
        {"PictureWithOddHexIsRead", rtfWith("{\\pict\\pngblip " + smallPng().toHex() + "f}"),
         limits(), true, pic},
        {"PictureAtTheByteLimitIsRead", rtfWith(small), limits(100, 32 << 20, smallPng().size()),
         true, pic},
        {"PictureAByteOverTheLimitIsDropped", rtfWith("a" + small),
         limits(100, 32 << 20, smallPng().size() - 1), true, QStringLiteral("a"), 1},
        {"PictureHexCutBetweenDigitsIsRead",
         rtfWith("{\\pict\\pngblip " + hexCutEvery(smallPng().toHex(), 7) + "}"), limits(), true,
         pic},
        {"ThousandsOfFontsAreBounded", "{\\rtf1" + manyFonts(5000) + "\\f10 a\\f4999 b}", limits(),
         true, QStringLiteral("ab")},
        {"ParagraphsAtTheLimitAreRead", "{\\rtf1 a\\par b\\par c}", paragraphsAndRuns(3, 100),
         true, QStringLiteral("a\nb\nc")},
        {"ParagraphsPastTheLimitAreRefused", "{\\rtf1 a\\par b\\par c}",
         paragraphsAndRuns(2, 100), false, {}},
        {"LastParagraphMarkAddsNoParagraph", "{\\rtf1 a\\par b\\par}", paragraphsAndRuns(2, 100),
         true, QStringLiteral("a\nb")},
        {"EmptyParagraphsCount", "{\\rtf1 a\\par\\par\\par b}", paragraphsAndRuns(3, 100), false,
         {}},
        {"ParagraphMarksOfSkippedGroupsDoNotCount",
         "{\\rtf1{\\*\\unknown \\par\\par\\par}{\\pntext \\par\\par}a}", paragraphsAndRuns(1, 100),
         true, QStringLiteral("a")},
        {"LineEndsInTheTextStayInTheirParagraph",
         "{\\rtf1 a\\'0ab\\'0d\\'0ac\\'0dd\\u8233?e\\u10?f\\u-560?g\\u-559?h}", paragraphsAndRuns(1, 1),
         true,
         QStringLiteral("a\u2028b\u2028c\u2028d\u2028e\u2028f\uFFFDg\uFFFDh")},
        {"RunsAtTheLimitAreRead", "{\\rtf1 a\\b b\\b0 c}", paragraphsAndRuns(100, 3), true,
         QStringLiteral("abc")},
        {"RunsPastTheLimitAreRefused", "{\\rtf1 a\\b b\\b0 c}", paragraphsAndRuns(100, 2), false,
         {}},
        {"FormatsWithoutTextAreNoRuns", "{\\rtf1\\b\\i\\ul\\b0\\i0\\ulnone a{\\b}{b}\\tab c}",
         paragraphsAndRuns(100, 1), true, QStringLiteral("ab\tc")},
        {"EachParagraphHasItsRun", "{\\rtf1 a\\par b}", paragraphsAndRuns(100, 1), false, {}},
        {"PicturesAreRuns", rtfWith("a" + small + "b"), paragraphsAndRuns(100, 2), false, {}},
        {"PicturesAtTheRunLimitAreRead", rtfWith("a" + small + "b"), paragraphsAndRuns(100, 3), true,
         QStringLiteral("a") + pic + QStringLiteral("b")},
        // What is refused does not depend on whether a picture decodes; a
        // picture past the number allowed is dropped and no run.
        {"PicturesThatDoNotDecodeAreRuns", rtfWith("a" + pict(smallPng(), "\\jpegblip") + "b"),
         paragraphsAndRuns(100, 2), false, {}},
        {"PicturesPastTheirNumberAreNoRuns", rtfWith("a" + small + small + "b"),
         [] {
             RtfLimits l = paragraphsAndRuns(100, 3);
             l.maxPictures = 1;
             return l;
         }(),
         true, QStringLiteral("a") + pic + QStringLiteral("b"), 1},
        {"CharFormatsAtTheLimitAreRead", "{\\rtf1 a\\b b\\b0 c{\\b d}}", paragraphsAndRuns(100, 100, 2),
         true, QStringLiteral("abcd")},
        {"CharFormatsPastTheLimitAreRefused", "{\\rtf1 a\\b b\\i c}", paragraphsAndRuns(100, 100, 2),
         false, {}},
        {"ThousandsOfColoursAreBounded",
         "{\\rtf1{\\colortbl;" + QByteArray("\\red1\\green2\\blue3;").repeated(5000) +
             "}\\cf4999 a}",
         limits(), true, QStringLiteral("a")},
    };
}

}  // namespace

TEST(RtfHostileInput, NeverCrashesAndGivesTheStatedResult) {
    for (const HostileCase& c : hostileCases()) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        QTextCursor cursor(&document);
        cursor.insertText(QStringLiteral("keep"));
        cursor.select(QTextCursor::Document);
        const platform::RtfReadResult result =
            platform::RtfReader(c.limits).insert(c.input, cursor);
        EXPECT_EQ(result.ok, c.ok) << result.errorText.toStdString();
        if (!c.ok) {
            EXPECT_FALSE(result.errorText.isEmpty());
            EXPECT_EQ(document.toPlainText(), QStringLiteral("keep"));  // nothing inserted
            continue;
        }
        EXPECT_TRUE(result.errorText.isEmpty());
        if (!c.text.isNull()) {
            EXPECT_EQ(document.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')),
                      c.text);
        }
        EXPECT_EQ(result.picturesDropped, c.dropped);
    }
}

// Four megabytes of paragraph marks or of runs that switch bold at every
// letter, and runs under the run limit but each in a format of its own, are
// far past what any conversation, note or backup holds.
TEST(RtfHostileInput, TooManyParagraphsRunsOrFormatsAreRefusedWhole) {
    const struct {
        const char* name;
        QByteArray rtf;
    } cases[] = {
        {"Paragraphs", rtfWith(QByteArray("\\par ").repeated(4'000'000 / 5))},
        {"Runs", rtfWith(QByteArray("\\b a\\b0 a").repeated(4'000'000 / 9))},
        {"Formats", [] {
             QByteArray body;
             for (int run = 0; run < RtfLimits().maxRuns - 10; ++run)
                 body += "\\fs" + QByteArray::number(2 + run % 3000) + "\\cf" +
                         QByteArray::number(run / 3000) + " a";
             return rtfWith(body);
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray& rtf = c.rtf;
        QTextDocument document;
        QTextCursor cursor(&document);
        cursor.insertText(QStringLiteral("keep"));
        const platform::RtfReadResult result = platform::RtfReader().insert(rtf, cursor);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.errorText.isEmpty());
        EXPECT_EQ(document.toPlainText(), QStringLiteral("keep"));
        EXPECT_EQ(document.blockCount(), 1);
    }
}

// A text that passes a limit only at its end, after many paragraphs,
// runs and pictures, is refused with the document untouched: text,
// formats, selection, undo history, and not one change signalled.
TEST(RtfHostileInput, ALimitPassedAtTheEndLeavesTheDocumentAsItWas) {
    QByteArray lines;
    for (int line = 0; line < 40; ++line)
        lines += "line " + pict(smallPng()) + "\\par ";
    const struct {
        const char* name;
        QByteArray rtf;
        RtfLimits refused;  // one short of what the text holds
        RtfLimits read;     // just what it holds
    } cases[] = {
        {"Paragraphs", rtfWith(lines + "end"), paragraphsAndRuns(40, 1000),
         paragraphsAndRuns(41, 1000)},
        {"Runs", rtfWith(lines + "end"), paragraphsAndRuns(1000, 80), paragraphsAndRuns(1000, 81)},
        {"CharFormats", rtfWith(lines + "{\\b end}"), paragraphsAndRuns(1000, 1000, 1),
         paragraphsAndRuns(1000, 1000, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        cursor.setBlockFormat(centred);
        cursor.insertText(QStringLiteral("keep"));
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("and this"));
        cursor.setPosition(1);
        cursor.setPosition(7, QTextCursor::KeepAnchor);
        document.setModified(false);
        const QString html = document.toHtml();
        const int undoSteps = document.availableUndoSteps();
        int changes = 0;
        QObject::connect(&document, &QTextDocument::contentsChange, [&changes] { ++changes; });

        const platform::RtfReadResult refused = platform::RtfReader(c.refused).insert(c.rtf, cursor);
        EXPECT_FALSE(refused.ok);
        EXPECT_FALSE(refused.errorText.isEmpty());
        EXPECT_EQ(document.toHtml().toStdString(), html.toStdString());
        EXPECT_EQ(cursor.anchor(), 1);
        EXPECT_EQ(cursor.position(), 7);
        EXPECT_EQ(document.availableUndoSteps(), undoSteps);
        EXPECT_FALSE(document.isModified());
        EXPECT_EQ(changes, 0);

        // The same text within its limits is read.
        EXPECT_TRUE(platform::RtfReader(c.read).insert(c.rtf, cursor).ok);
        EXPECT_EQ(imagesOf(document).size(), 40u);
    }
}

TEST(RtfHostileInput, FontAndColourTablesStopAtTheirLimits) {
    RtfLimits l;
    l.maxFontEntries = 3;
    l.maxColorEntries = 3;
    const Read r = read("{\\rtf1" + manyFonts(10) +
                            "{\\colortbl;\\red1\\green0\\blue0;\\red2\\green0\\blue0;"
                            "\\red3\\green0\\blue0;}\\f2 a\\f3 b\\cf2 c\\cf3 d}",
                        l);
    ASSERT_TRUE(r.result.ok);
    EXPECT_EQ(faceOf(runWith(*r.document, QStringLiteral("a")).format), QStringLiteral("F2"));
    EXPECT_TRUE(faceOf(runWith(*r.document, QStringLiteral("b")).format).isEmpty());
    EXPECT_EQ(runWith(*r.document, QStringLiteral("c")).format.foreground().color(),
              QColor(2, 0, 0));
    EXPECT_EQ(runWith(*r.document, QStringLiteral("d")).format.foreground().style(), Qt::NoBrush);
}

TEST(RtfHostileInput, SizesAndIndentsAreClamped) {
    const Read r = read("{\\rtf1\\li99999999\\ri-99999999\\fs99999999 a}");
    const QTextCharFormat format = runWith(*r.document, QStringLiteral("a")).format;
    EXPECT_DOUBLE_EQ(format.fontPointSize(), 1638);
    EXPECT_DOUBLE_EQ(r.document->begin().blockFormat().leftMargin(), 31680.0 / 15);
    EXPECT_DOUBLE_EQ(r.document->begin().blockFormat().rightMargin(), -31680.0 / 15);
}
// Millions of broken escapes in a row, in the text, a skipped group and the
// font table: each stands for nothing, and none costs a level of the stack.
TEST(RtfHostileInput, RowsOfBrokenEscapesAreRead) {
    for (const char* prefix : {"{\\rtf1{", "{\\rtf1{\\*\\x ", "{\\rtf1{\\fonttbl "}) {
        SCOPED_TRACE(prefix);
        const Read r = read(prefix + QByteArray("\\'4").repeated(3'000'000) + "}a}");
        EXPECT_TRUE(r.result.ok);
        EXPECT_EQ(plainText(r), QStringLiteral("a"));
    }
}
