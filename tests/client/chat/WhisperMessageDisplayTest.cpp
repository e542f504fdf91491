// How chat messages are written into the conversation: header lines and
// their grouping, RTF and plain bodies, the indent, and what of a peer's
// RTF is read at all.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <QTextImageFormat>

#include <gtest/gtest.h>

#include "client/chat/ChatConstants.h"
#include "client/chat/WhisperMessageDisplay.h"

namespace {

constexpr double kIndentPixels = 200 / 15.0;

QByteArray pngHex(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toHex();
}

QByteArray pictureRtf(int width, int height) {
    return "{\\rtf1\\ansi {\\pict\\pngblip\\picw" + QByteArray::number(width) + "\\pich" +
           QByteArray::number(height) + " " + pngHex(width, height) + "}}";
}

int imageCount(const QTextDocument& document) {
    int count = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                ++count;
        }
    }
    return count;
}

class WhisperMessageDisplayTest : public ::testing::Test {
protected:
    WhisperMessageDisplayTest() { senderFormat.setForeground(QColor(0, 0, 128)); }

    bool ShowRtf(const QString& speaker, const QByteArray& rtf) {
        WhisperDisplayMessage message;
        message.speakerId = speaker;
        message.speakerLabel = speaker + "-label";
        message.isRtf = true;
        message.rtf = rtf;
        return Show(message);
    }
    bool ShowPlain(const QString& speaker, const QString& descriptor, const QString& text) {
        WhisperDisplayMessage message;
        message.speakerId = speaker;
        message.speakerLabel = speaker + "-label";
        message.fontDescriptor = descriptor;
        message.plainText = text;
        return Show(message);
    }
    bool Show(const WhisperDisplayMessage& message) {
        WhisperDisplayState state{noticeLast, lastSpeaker, markDupPrevention, markDupElapsed,
                                  senderFormat};
        return WhisperMessageDisplay(output).Show(message, state, withTime, now);
    }
    QString Text() const { return output.toPlainText(); }

    QTextEdit output;
    bool noticeLast = false;
    QString lastSpeaker;
    bool markDupPrevention = true;
    bool markDupElapsed = false;
    QTextCharFormat senderFormat;
    bool withTime = false;
    QDateTime now{QDate(2026, 3, 4), QTime(13, 5, 9)};
};

TEST_F(WhisperMessageDisplayTest, SameSpeakerGetsOneHeaderAndAnEmptyLineAfterAPause) {
    EXPECT_TRUE(ShowRtf("kim", "{\\rtf1 one\\par}"));
    EXPECT_FALSE(ShowRtf("kim", "{\\rtf1 two\\par}"));
    EXPECT_FALSE(ShowPlain("kim", "0000001800000000000000129Gulim", "three"));
    markDupElapsed = true;
    EXPECT_FALSE(ShowRtf("kim", "{\\rtf1 four\\par}"));
    EXPECT_TRUE(ShowRtf("lee", "{\\rtf1 five\\par}"));
    EXPECT_EQ(Text(), "\nkim-label 님의 말 :\none\ntwo\nthree\n\nfour\nlee-label 님의 말 :\nfive");
    EXPECT_EQ(lastSpeaker, "lee");
}

TEST_F(WhisperMessageDisplayTest, WithoutDuplicationPreventionEveryMessageHasAHeader) {
    markDupPrevention = false;
    EXPECT_TRUE(ShowRtf("kim", "{\\rtf1 one}"));
    EXPECT_TRUE(ShowRtf("kim", "{\\rtf1 two}"));
    EXPECT_EQ(Text(), "\nkim-label 님의 말 :\none\nkim-label 님의 말 :\ntwo");
}

TEST_F(WhisperMessageDisplayTest, NoticeBeforeAddsALineAndTimeGoesInTheHeader) {
    noticeLast = true;
    withTime = true;
    ShowPlain("kim", "0000001800000000000000129Gulim", "hi");
    EXPECT_FALSE(noticeLast);
    EXPECT_EQ(Text(), "\n\nkim-label 님의 말[2026-03-04 13:05:09] :\nhi");
}

TEST_F(WhisperMessageDisplayTest, PlainMessageTakesTheSendersFontAndTheIndent) {
    // Bold and underlined, 14 pt (280 twips), colour 0x00336699 (BGR).
    ShowPlain("kim", QStringLiteral("1001002800003368601000129굴림"), "styled\r\nsecond");
    const QTextBlock header = output.document()->findBlockByNumber(1);
    EXPECT_EQ(header.blockFormat().leftMargin(), 0);
    const QTextBlock body = output.document()->findBlockByNumber(2);
    EXPECT_EQ(body.text(), "styled");
    EXPECT_DOUBLE_EQ(body.blockFormat().leftMargin(), kIndentPixels);
    EXPECT_DOUBLE_EQ(output.document()->findBlockByNumber(3).blockFormat().leftMargin(),
                     kIndentPixels);
    const QTextCharFormat format = body.begin().fragment().charFormat();
    EXPECT_EQ(format.fontWeight(), QFont::Bold);
    EXPECT_FALSE(format.fontItalic());
    EXPECT_FALSE(format.fontStrikeOut());
    EXPECT_TRUE(format.fontUnderline());
    EXPECT_DOUBLE_EQ(format.fontPointSize(), 14.0);
    EXPECT_EQ(format.foreground().color(), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(format.fontFamilies().toStringList().value(0), "굴림");
    // What is typed after the message is in the sender-text format again.
    EXPECT_EQ(output.textCursor().charFormat().foreground().color(), QColor(0, 0, 128));
}

TEST_F(WhisperMessageDisplayTest, RtfParagraphsAreIndentedAndLeaveNoEmptyLine) {
    ShowRtf("kim", "{\\rtf1\\ansi\\pard first\\par\\pard second\\par}");
    ShowRtf("kim", "{\\rtf1\\ansi\\pard third\\par}");
    EXPECT_EQ(Text(), "\nkim-label 님의 말 :\nfirst\nsecond\nthird");
    for (int block = 2; block <= 4; ++block) {
        SCOPED_TRACE(block);
        EXPECT_DOUBLE_EQ(output.document()->findBlockByNumber(block).blockFormat().leftMargin(),
                         kIndentPixels);
    }
}

TEST(IndentParagraphsTest, OnlyTheControlWordIsIndented) {
    struct Case {
        const char* rtf;
        const char* indented;
    } const cases[] = {
        {"{\\rtf1\\pard x}", "{\\rtf1\\pard\\li200 x}"},
        {"{\\rtf1\\pard\\plain x\\par\\pard y}",
         "{\\rtf1\\pard\\li200\\plain x\\par\\pard\\li200 y}"},
        {"{\\rtf1\\pard}", "{\\rtf1\\pard\\li200}"},
        // Text that holds the letters, and longer words, stay as they are.
        {"{\\rtf1 leopard is here}", "{\\rtf1 leopard is here}"},
        {"{\\rtf1\\pardirnatural x}", "{\\rtf1\\pardirnatural x}"},
        // An escaped backslash followed by the letters is text.
        {"{\\rtf1 a\\\\pard b}", "{\\rtf1 a\\\\pard b}"},
        {"{\\rtf1 a\\\\\\pard b}", "{\\rtf1 a\\\\\\pard\\li200 b}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        EXPECT_EQ(chat::IndentParagraphs(c.rtf), QByteArray(c.indented));
    }
}

TEST_F(WhisperMessageDisplayTest, TextHoldingPardIsShownIntact) {
    ShowRtf("kim", "{\\rtf1\\ansi\\pard the leopard is fast\\par}");
    EXPECT_EQ(output.document()->lastBlock().text(), "the leopard is fast");
}

TEST(DisplayTextsTest, LastReceivedStatusLine) {
    struct Case {
        QTime time;
        const char* text;
    } const cases[] = {
        {QTime(0, 5), "마지막으로 메시지 받은 시각 : 오전 0시 05분"},
        {QTime(9, 30), "마지막으로 메시지 받은 시각 : 오전 9시 30분"},
        {QTime(11, 59), "마지막으로 메시지 받은 시각 : 오전 11시 59분"},
        {QTime(12, 0), "마지막으로 메시지 받은 시각 : 오후 12시 00분"},
        {QTime(13, 7), "마지막으로 메시지 받은 시각 : 오후 1시 07분"},
        {QTime(23, 1), "마지막으로 메시지 받은 시각 : 오후 11시 01분"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chat::LastReceivedStatusText(c.time), QString::fromUtf8(c.text));
}

TEST(DisplayTextsTest, DuplicationPeriodFromTheServer) {
    struct Case {
        const char* configured;
        int ms;
    } const cases[] = {
        {"", 180000},
        {"0", 180000},
        {"-5", 180000},
        {"abc", 180000},
        {"1", 1000},
        {"30", 30000},
        {"99999999999", 2147483000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured);
        EXPECT_EQ(chat::MarkDuplicationPeriodMs(QString::fromLatin1(c.configured)), c.ms);
    }
}

TEST(DisplayTextsTest, PlainWireTextHasFourSpacesForATabAndWindowsLineBreaks) {
    EXPECT_EQ(chat::PlainWireText("a\tb\nc"), "a    b\r\nc");
    EXPECT_EQ(chat::PlainWireText(QString("x") + QChar::ParagraphSeparator + "y"), "x\r\ny");
}

TEST_F(WhisperMessageDisplayTest, RtfOfARealWordProcessorIsShown) {
    if (!QFile::exists("/usr/bin/abiword"))
        GTEST_SKIP() << "abiword is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString html = folder.filePath("note.html");
    const QString rtfPath = folder.filePath("note.rtf");
    QFile source(html);
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(
        "<html><head><meta charset=\"utf-8\"></head><body>"
        "<p>Plain <b>bold words</b> 안녕하세요</p><p>Second line</p></body></html>");
    source.close();
    QProcess abiword;
    abiword.start("/usr/bin/abiword", {"--to=rtf", html, "-o", rtfPath});
    ASSERT_TRUE(abiword.waitForFinished(60000));
    QFile rtfFile(rtfPath);
    ASSERT_TRUE(rtfFile.open(QIODevice::ReadOnly));
    const QByteArray rtf = rtfFile.readAll();
    ASSERT_TRUE(rtf.startsWith("{\\rtf"));

    ShowRtf("kim", rtf);
    const QString text = Text();
    EXPECT_TRUE(text.contains("Plain bold words 안녕하세요")) << text.toStdString();
    EXPECT_TRUE(text.contains("Second line"));
    const QTextDocument& document = *output.document();
    const QTextCursor bold = document.find("bold words");
    ASSERT_FALSE(bold.isNull());
    EXPECT_EQ(bold.charFormat().fontWeight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(bold.block().blockFormat().leftMargin(), kIndentPixels);
    const QTextCursor plain = document.find("Plain");
    EXPECT_NE(plain.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(WhisperMessageDisplayTest, PeerRtfKeepsPicturesWithinTheLimitsOnly) {
    ShowRtf("kim", pictureRtf(40, 30));
    EXPECT_EQ(imageCount(*output.document()), 1);
    // Wider than the chat shows.
    ShowRtf("kim", pictureRtf(chat::PeerRtfLimits().maxPictureSide + 1, 2));
    EXPECT_EQ(imageCount(*output.document()), 1);
}

TEST_F(WhisperMessageDisplayTest, PeerRtfBringsNoObjectsNorFileLinks) {
    const QByteArray rtf =
        "{\\rtf1\\ansi before "
        "{\\object\\objemb{\\*\\objclass Package}{\\*\\objdata 01050000020000000b000000}"
        "{\\result {\\pict\\pngblip " +
        pngHex(8, 8) +
        "}}}"
        " {\\field{\\*\\fldinst HYPERLINK \"file:///etc/passwd\"}{\\fldrslt local}}"
        " {\\field{\\*\\fldinst INCLUDEPICTURE \"/etc/hosts\"}{\\fldrslt pic}}"
        " after}";
    ShowRtf("kim", rtf);
    const QString text = Text();
    EXPECT_FALSE(text.contains("Package"));
    EXPECT_FALSE(text.contains("0105"));
    EXPECT_TRUE(text.contains("before"));
    EXPECT_TRUE(text.contains("after"));
    // The object contributes at most the picture of its result.
    EXPECT_LE(imageCount(*output.document()), 1);
    for (QTextBlock block = output.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            EXPECT_FALSE(it.fragment().charFormat().isAnchor())
                << it.fragment().text().toStdString();
    }
}

TEST_F(WhisperMessageDisplayTest, BrokenRtfShowsOnlyTheHeader) {
    ShowRtf("kim", "not rtf at all");
    EXPECT_EQ(Text(), "\nkim-label 님의 말 :\n");
}

}  // namespace
