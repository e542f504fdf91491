// How chat messages are written into the conversation: header lines and
// their grouping, RTF and plain bodies, the indent, and what of a peer's
// RTF is read at all.
#include <utility>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScrollBar>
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

// A long conversation of both kinds of message from two speakers, with
// pauses and notices between them, in a shown output: every line in its
// place and format, and after each message the caret at the end in the
// sender-text format with the end in view.
TEST_F(WhisperMessageDisplayTest, ALongConversationKeepsEveryLineInItsPlaceAndFormat) {
    output.resize(320, 160);
    output.show();
    // Bold, 9 pt, red (a Windows colour is 0x00BBGGRR); italic, 12 pt, black.
    const QString kimPlain = QStringLiteral("1000") + "00180" + "0000000255" + "000129" + "굴림";
    const QString leePlain = QStringLiteral("0100") + "00240" + "0000000000" + "000129" + "굴림";
    struct Line {
        QString text;
        enum { Header, PlainBody, RtfBody, RtfBold } kind;
        QString speaker;
    };
    std::vector<Line> lines;
    QString expected;
    QString previousSpeaker;
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        const QString speaker = (i / 4) % 2 == 0 ? QStringLiteral("kim") : QStringLiteral("lee");
        if (i % 5 == 3)
            markDupElapsed = true;
        if (i % 7 == 6)
            noticeLast = true;
        expected += noticeLast ? QStringLiteral("\n\n") : QStringLiteral("\n");
        if (speaker != previousSpeaker) {
            const QString header = speaker + QStringLiteral("-label 님의 말 :");
            expected += header + u'\n';
            lines.push_back({header, Line::Header, speaker});
        } else if (markDupElapsed) {
            expected += u'\n';
        }
        previousSpeaker = speaker;
        const QByteArray number = QByteArray::number(i);
        switch (i % 3) {
            case 0: {
                const QString text = QStringLiteral("평문 %1").arg(i);
                ShowPlain(speaker, speaker == u"kim" ? kimPlain : leePlain, text);
                expected += text;
                lines.push_back({text, Line::PlainBody, speaker});
                break;
            }
            case 1:
                ShowRtf(speaker, "{\\rtf1\\ansi\\pard rtf " + number + "\\par}");
                expected += QStringLiteral("rtf %1").arg(i);
                lines.push_back({QStringLiteral("rtf %1").arg(i), Line::RtfBody, speaker});
                break;
            default:
                ShowRtf(speaker, "{\\rtf1\\ansi\\pard first " + number + "\\par\\pard {\\b bold} " +
                                     number + "\\par}");
                expected += QStringLiteral("first %1\nbold %1").arg(i);
                lines.push_back({QStringLiteral("first %1").arg(i), Line::RtfBody, speaker});
                lines.push_back({QStringLiteral("bold %1").arg(i), Line::RtfBold, speaker});
                break;
        }
        ASSERT_EQ(Text(), expected);
        const QTextCursor caret = output.textCursor();
        EXPECT_FALSE(caret.hasSelection());
        EXPECT_EQ(caret.position(), output.document()->characterCount() - 1);
        EXPECT_EQ(caret.charFormat().foreground().color(), QColor(0, 0, 128));
        QScrollBar& scroll = *output.verticalScrollBar();
        EXPECT_EQ(scroll.value(), scroll.maximum());
        QApplication::processEvents();
        EXPECT_EQ(scroll.value(), scroll.maximum()) << "once the output has caught up";
    }
    EXPECT_GT(output.verticalScrollBar()->maximum(), 0) << "the conversation outgrew the view";

    // Every line that holds text, in order, in its paragraph's indent and
    // its own format.
    std::size_t next = 0;
    for (QTextBlock block = output.document()->begin(); block.isValid(); block = block.next()) {
        if (block.text().isEmpty())
            continue;
        ASSERT_LT(next, lines.size());
        const Line& line = lines[next++];
        SCOPED_TRACE(line.text.toStdString());
        EXPECT_EQ(block.text(), line.text);
        const QTextCharFormat format = block.begin().fragment().charFormat();
        switch (line.kind) {
            case Line::Header:
                EXPECT_EQ(block.blockFormat().leftMargin(), 0);
                EXPECT_EQ(format.foreground().color(), QColor(0, 0, 128));
                break;
            case Line::PlainBody:
                EXPECT_DOUBLE_EQ(block.blockFormat().leftMargin(), kIndentPixels);
                if (line.speaker == u"kim") {
                    EXPECT_EQ(format.fontWeight(), QFont::Bold);
                    EXPECT_EQ(format.foreground().color(), QColor(0xFF, 0, 0));
                } else {
                    EXPECT_TRUE(format.fontItalic());
                    EXPECT_DOUBLE_EQ(format.fontPointSize(), 12.0);
                }
                break;
            case Line::RtfBody:
                EXPECT_DOUBLE_EQ(block.blockFormat().leftMargin(), kIndentPixels);
                EXPECT_NE(format.fontWeight(), QFont::Bold);
                break;
            case Line::RtfBold:
                EXPECT_DOUBLE_EQ(block.blockFormat().leftMargin(), kIndentPixels);
                EXPECT_EQ(format.fontWeight(), QFont::Bold);
                break;
        }
    }
    EXPECT_EQ(next, lines.size());
}

// Wherever the user left the caret or a selection, a message puts it back
// at the end, in the sender-text format.
TEST_F(WhisperMessageDisplayTest, AMessageBringsAMovedCaretBackToTheEnd) {
    output.resize(320, 160);
    output.show();
    ShowRtf("kim", "{\\rtf1 one\\par}");
    ShowRtf("kim", "{\\rtf1 two\\par}");
    const struct {
        const char* name;
        int position;
        int anchor;
    } cases[] = {
        {"a selection", 3, 8},
        {"the caret at the start", 0, 0},
        {"the caret inside the text", 5, 5},
        {"everything selected", 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTextCursor moved(output.document());
        moved.setPosition(c.anchor < 0 ? output.document()->characterCount() - 1 : c.anchor);
        moved.setPosition(c.position, QTextCursor::KeepAnchor);
        output.setTextCursor(moved);
        ShowPlain("lee", "0000001800000000000000129Gulim", "three");
        const QTextCursor caret = output.textCursor();
        EXPECT_FALSE(caret.hasSelection());
        EXPECT_EQ(caret.position(), output.document()->characterCount() - 1);
        EXPECT_EQ(caret.charFormat().foreground().color(), QColor(0, 0, 128));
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
        // At the very start and end of the bytes, after Korean escapes, and
        // after letters that are not the word's.
        {"\\pard", "\\pard\\li200"},
        {"\\par", "\\par"},
        {"{\\rtf1 \\'b0\\'a1\\pard\\'b0\\'a1}", "{\\rtf1 \\'b0\\'a1\\pard\\li200\\'b0\\'a1}"},
        {"{\\rtf1 pard\\ppard\\pard}", "{\\rtf1 pard\\ppard\\pard\\li200}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        // A text shared with its caller is left as it is; one of its own
        // with room is rewritten where it lies, one without room is copied.
        const QByteArray shared(c.rtf);
        EXPECT_EQ(chat::IndentParagraphs(shared), QByteArray(c.indented));
        EXPECT_EQ(shared, QByteArray(c.rtf));
        QByteArray roomy(c.rtf);
        roomy.reserve(roomy.size() + 64);
        const char* const roomyData = roomy.constData();
        const QByteArray inPlace = chat::IndentParagraphs(std::move(roomy));
        EXPECT_EQ(inPlace, QByteArray(c.indented));
        EXPECT_EQ(inPlace.constData(), roomyData);
        QByteArray tight(c.rtf);
        tight.squeeze();
        EXPECT_EQ(chat::IndentParagraphs(std::move(tight)), QByteArray(c.indented));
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

TEST(DisplayTextsTest, SpeakerHeaderLineWithAndWithoutTheTime) {
    const QString label = QStringLiteral("김 %1 (개발팀)");
    struct Case {
        QDateTime now;
        bool withTime;
        const char* line;
    } const cases[] = {
        {QDateTime(QDate(2026, 3, 4), QTime(13, 5, 9)), false, "김 %1 (개발팀) 님의 말 :\r\n"},
        {QDateTime(QDate(2026, 3, 4), QTime(13, 5, 9)), true,
         "김 %1 (개발팀) 님의 말[2026-03-04 13:05:09] :\r\n"},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), true,
         "김 %1 (개발팀) 님의 말[2026-12-31 23:59:59] :\r\n"},
        {QDateTime(QDate(999, 1, 2), QTime(0, 0, 0)), true,
         "김 %1 (개발팀) 님의 말[0999-01-02 00:00:00] :\r\n"},
        {QDateTime(QDate(12026, 1, 2), QTime(3, 4, 5)), true,
         "김 %1 (개발팀) 님의 말[12026-01-02 03:04:05] :\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(chat::SpeakerHeaderLine(label, c.withTime, c.now), QString::fromUtf8(c.line));
    }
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

TEST(DisplayTextsTest, DocumentTextHasOneParagraphBreakPerLineEnd) {
    const struct {
        const char* text;
        const char* document;
    } cases[] = {
        {"no line end", "no line end"}, {"a\r\nb", "a\nb"},   {"a\rb", "a\nb"}, {"a\nb", "a\nb"},
        {"a\r\r\nb", "a\n\nb"},         {"a\n\rb", "a\n\nb"}, {"\r\n", "\n"},   {"end\r", "end\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(chat::DocumentText(QString::fromLatin1(c.text)), QString::fromLatin1(c.document));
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

// The lines a message brings besides its text: the one after a notice keeps
// the paragraph before it, the empty line after a pause and the header are
// unindented, and so is the empty paragraph of a text that could not be read.
TEST_F(WhisperMessageDisplayTest, EmptyLinesAndARefusedTextTakeTheirParagraphsIndent) {
    const QString font = QStringLiteral("0000001800000000000000129Gulim");
    ShowPlain("kim", font, "one");
    noticeLast = true;
    markDupElapsed = true;
    ShowPlain("kim", font, "two");
    noticeLast = true;
    ShowRtf("lee", "{\\rtf1\\pard three\\par}");
    ShowRtf("kim", "not rtf at all");
    ASSERT_EQ(Text(),
              "\nkim-label 님의 말 :\none\n\n\ntwo\n\nlee-label 님의 말 :\nthree\n"
              "kim-label 님의 말 :\n");
    const struct {
        int block;
        double leftMargin;
    } lines[] = {
        {2, kIndentPixels},  // one
        {3, kIndentPixels},  // after the notice
        {4, 0},              // after the pause
        {5, kIndentPixels},  // two
        {6, kIndentPixels},  // after the notice
        {7, 0},              // lee's header
        {8, kIndentPixels},  // three
        {9, 0},              // kim's header
        {10, 0},             // the text that could not be read
    };
    EXPECT_EQ(output.document()->blockCount(), 11);
    for (const auto& line : lines) {
        SCOPED_TRACE(line.block);
        EXPECT_DOUBLE_EQ(
            output.document()->findBlockByNumber(line.block).blockFormat().leftMargin(),
            line.leftMargin);
    }
}

}  // namespace
