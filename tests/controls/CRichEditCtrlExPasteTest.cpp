#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "controls/CRichEditCtrlEx.h"
#include "core/CImageDataObject.h"
#include "core/CLogFile.h"
#include "platform/rtf/RtfReader.h"
#include "tests/controls/CRichEditCtrlExTestFakes.h"

using richedit::test::filledPicture;
using richedit::test::kPicture;
using richedit::test::picturesOf;
using richedit::test::typeText;

namespace {

class PasteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        CLogFile::Instance().Open(logPath(), false);
        edit_.resize(320, 160);
        edit_.show();
        edit_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&edit_));
    }
    void TearDown() override {
        CLogFile::Instance().Close();
        QGuiApplication::clipboard()->clear();
    }

    QString logPath() const { return dir_.filePath("paste.log"); }
    bool logged() const {
        CLogFile::Instance().Close();
        QFile file(logPath());
        const bool found =
            file.open(QIODevice::ReadOnly) && file.readAll().contains("CRichEditCtrlEx::Paste()");
        CLogFile::Instance().Open(logPath(), true);
        return found;
    }

    // The clipboard takes the data over.
    static void offer(QMimeData* data) { QGuiApplication::clipboard()->setMimeData(data); }
    static QMimeData* rtfData(const QByteArray& rtf, const QString& type = "text/rtf") {
        auto* data = new QMimeData;
        data->setData(type, rtf);
        return data;
    }

    void paste() { ASSERT_TRUE(edit_.OnCommand(CRichEditCtrlEx::kCommandPaste)); }

    void select(int from, int to) {
        QTextCursor cursor = edit_.textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        edit_.setTextCursor(cursor);
    }

    QTextCharFormat formatAt(int position) const {
        QTextCursor cursor(edit_.document());
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    }

    QTemporaryDir dir_;
    CRichEditCtrlEx edit_;
};

TEST_F(PasteTest, PlainTextReplacesTheSelectionInTheInputFont) {
    edit_.SetFontInfo("돋움", 100, 0x00FF0000, 0, 0, 0, 0, 129);
    typeText(&edit_, "a가c");
    select(1, 2);
    auto* data = new QMimeData;
    data->setHtml("<b style=\"color:red\">X</b>");
    data->setText("둘\r\n셋");
    offer(data);
    paste();

    EXPECT_EQ(edit_.toPlainText(), "a둘\n셋c");
    EXPECT_EQ(edit_.textCursor().position(), 4);
    for (const int at : {1, 3}) {
        EXPECT_NE(formatAt(at).fontWeight(), QFont::Bold) << at;
        EXPECT_EQ(formatAt(at).foreground().color(), QColor(0, 0, 255)) << at;
        EXPECT_DOUBLE_EQ(formatAt(at).fontPointSize(), 10.0) << at;
    }
    EXPECT_FALSE(logged());
}

TEST_F(PasteTest, ClipboardTextEndsAtItsFirstZeroCharacter) {
    QGuiApplication::clipboard()->setText(QString("ab") + QChar(0) + "cd");
    paste();
    EXPECT_EQ(edit_.toPlainText(), "ab");
}

TEST_F(PasteTest, APictureAloneOnTheClipboardIsInsertedAsAPicture) {
    typeText(&edit_, "ab");
    select(1, 1);
    QImage picture(10, 6, QImage::Format_ARGB32);
    picture.fill(QColor(200, 30, 40));
    QGuiApplication::clipboard()->setImage(picture);
    paste();

    EXPECT_EQ(edit_.toPlainText(), QString("a") + kPicture + "b");
    const auto pictures = picturesOf(*edit_.document());
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].size(), QSize(10, 6));
    EXPECT_EQ(pictures[0].pixelColor(9, 5), QColor(200, 30, 40));
    EXPECT_TRUE(edit_.hasFocus());
    EXPECT_FALSE(logged());

    // What is typed next keeps the input font, not the picture's format.
    edit_.SetFontInfo("돋움", 100, 0x00FF0000, 0, 0, 0, 0, 129);
    QGuiApplication::clipboard()->setImage(picture);
    paste();
    typeText(&edit_, "c");
    const QTextCharFormat typed = formatAt(edit_.textCursor().position() - 1);
    EXPECT_EQ(typed.fontFamilies().toStringList().value(0), "돋움");
    EXPECT_EQ(typed.foreground().color(), QColor(0, 0, 255));
}

TEST_F(PasteTest, APictureOfferedOnlyAsFileBytesIsDecoded) {
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        filledPicture(Qt::green, 5).save(&buffer, "PNG");
    }
    auto* data = new QMimeData;
    data->setData("image/png", png);
    offer(data);
    paste();
    const auto pictures = picturesOf(*edit_.document());
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].pixelColor(2, 2), QColor(Qt::green));
}

TEST_F(PasteTest, ABrokenPictureInsertsNothingAndIsLogged) {
    typeText(&edit_, "ab");
    const QByteArray broken[] = {"not a picture", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10),
                                 QByteArray()};
    for (const QByteArray& bytes : broken) {
        auto* data = new QMimeData;
        data->setData("image/png", bytes);
        data->setData("image/bmp", "BM broken");
        offer(data);
        paste();
        EXPECT_EQ(edit_.toPlainText(), "ab");
        EXPECT_TRUE(picturesOf(*edit_.document()).empty());
    }
    EXPECT_TRUE(logged());
}

TEST_F(PasteTest, AnEmptyClipboardOrOtherDataDoesNothing) {
    typeText(&edit_, "ab");
    QGuiApplication::clipboard()->clear();
    paste();
    auto* data = new QMimeData;
    data->setData("application/x-other", "data");
    data->setText(QString());
    offer(data);
    paste();
    EXPECT_EQ(edit_.toPlainText(), "ab");
    EXPECT_FALSE(logged());
}

TEST_F(PasteTest, RichTextWinsOverPlainTextUnderEitherName) {
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 plain {\\b bold}}";
    for (const QString& type : {QString("text/rtf"), QString("application/rtf")}) {
        edit_.clear();
        QMimeData* data = rtfData(rtf, type);
        data->setText("plain text");
        offer(data);
        paste();
        EXPECT_EQ(edit_.toPlainText(), "plain bold") << type.toStdString();
        EXPECT_EQ(formatAt(6).fontWeight(), QFont::Bold) << type.toStdString();
        EXPECT_NE(formatAt(0).fontWeight(), QFont::Bold) << type.toStdString();
    }
    EXPECT_FALSE(logged());
}

TEST_F(PasteTest, RefusedRichTextInsertsNothingAndIsLogged) {
    typeText(&edit_, "ab");
    const QByteArray refused[] = {
        "no rich text at all",
        "{\\rtf1 " + QByteArray(500, '{') + "deep" + QByteArray(500, '}') + "}",
    };
    for (const QByteArray& rtf : refused) {
        QMimeData* data = rtfData(rtf);
        data->setText("fallback");
        offer(data);
        paste();
        EXPECT_EQ(edit_.toPlainText(), "ab") << rtf.left(20).constData();
    }
    EXPECT_TRUE(logged());
}

TEST_F(PasteTest, CopyOffersRichTextThatPastesBackWithItsFormat) {
    typeText(&edit_, "가");
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    edit_.mergeCurrentCharFormat(bold);
    typeText(&edit_, "나");
    edit_.selectAll();
    ASSERT_TRUE(edit_.OnCommand(CRichEditCtrlEx::kCommandCopy));
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(platform::RtfReader::looksLikeRtf(copied->data("text/rtf")));
    EXPECT_EQ(copied->text(), "가나");

    edit_.moveCursor(QTextCursor::End);
    paste();
    EXPECT_EQ(edit_.toPlainText(), "가나가나");
    EXPECT_NE(formatAt(2).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(3).fontWeight(), QFont::Bold);
}

// A chat input with Korean text in several formats and a picture.
void fillChatInput(CRichEditCtrlEx& edit) {
    edit.SetFontInfo("굴림", 100, 0, 0, 0, 0, 0, 129);
    typeText(&edit, "안녕 ");
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    edit.mergeCurrentCharFormat(bold);
    typeText(&edit, "굵게");
    QTextCharFormat redItalic;
    redItalic.setFontWeight(QFont::Normal);
    redItalic.setFontItalic(true);
    redItalic.setForeground(QColor(255, 0, 0));
    edit.mergeCurrentCharFormat(redItalic);
    typeText(&edit, "빨강");
    QImage picture(6, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x)
            picture.setPixelColor(x, y, QColor(40 * x, 60 * y, 90));
    }
    QGuiApplication::clipboard()->setImage(picture);
    ASSERT_TRUE(edit.OnCommand(CRichEditCtrlEx::kCommandPaste));
    QTextCharFormat bigUnderlined;
    bigUnderlined.setFontItalic(false);
    bigUnderlined.setFontUnderline(true);
    bigUnderlined.setFontPointSize(14);
    bigUnderlined.setForeground(QColor(0, 0, 0));
    edit.mergeCurrentCharFormat(bigUnderlined);
    typeText(&edit, "끝");
}

TEST_F(PasteTest, CopyKeepsThePicturesOfTheSelection) {
    fillChatInput(edit_);
    edit_.selectAll();
    ASSERT_TRUE(edit_.OnCommand(CRichEditCtrlEx::kCommandCopy));
    const QByteArray copied = QGuiApplication::clipboard()->mimeData()->data("text/rtf");

    CRichEditCtrlEx received;
    offer(rtfData(copied));
    ASSERT_TRUE(received.OnCommand(CRichEditCtrlEx::kCommandPaste));
    EXPECT_EQ(received.toPlainText(), edit_.toPlainText());
    const auto gotPictures = picturesOf(*received.document());
    ASSERT_EQ(gotPictures.size(), 1u);
    EXPECT_EQ(gotPictures[0].size(), QSize(6, 4));
}

TEST_F(PasteTest, AChatInputGoesOutAsRtfAndReadsBackTheSame) {
    fillChatInput(edit_);
    const QByteArray rtf = edit_.GetRtfText();
    ASSERT_TRUE(platform::RtfReader::looksLikeRtf(rtf));

    CRichEditCtrlEx received;
    received.show();
    offer(rtfData(rtf));
    ASSERT_TRUE(received.OnCommand(CRichEditCtrlEx::kCommandPaste));

    ASSERT_EQ(received.toPlainText(), edit_.toPlainText());
    const QString text = edit_.toPlainText();
    for (int at = 0; at < text.size(); ++at) {
        if (text[at] == kPicture)
            continue;
        QTextCursor sent(edit_.document());
        sent.setPosition(at + 1);
        QTextCursor got(received.document());
        got.setPosition(at + 1);
        const QTextCharFormat a = sent.charFormat();
        const QTextCharFormat b = got.charFormat();
        EXPECT_EQ(a.fontWeight() >= QFont::Bold, b.fontWeight() >= QFont::Bold) << at;
        EXPECT_EQ(a.fontItalic(), b.fontItalic()) << at;
        EXPECT_EQ(a.fontUnderline(), b.fontUnderline()) << at;
        EXPECT_EQ(a.foreground().color(), b.foreground().color()) << at;
        EXPECT_DOUBLE_EQ(a.fontPointSize(), b.fontPointSize()) << at;
        EXPECT_EQ(a.fontFamilies().toStringList().value(0),
                  b.fontFamilies().toStringList().value(0))
            << at;
    }
    const auto sentPictures = picturesOf(*edit_.document());
    const auto gotPictures = picturesOf(*received.document());
    ASSERT_EQ(gotPictures.size(), 1u);
    ASSERT_EQ(gotPictures[0].size(), sentPictures[0].size());
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(gotPictures[0].pixelColor(x, y).rgb(), sentPictures[0].pixelColor(x, y).rgb())
                << x << "," << y;
        }
    }
}

// How many pixels of the picture look like the colour.
int pixelsLike(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - colour.red()) < 16 &&
                qAbs(pixel.green() - colour.green()) < 16 &&
                qAbs(pixel.blue() - colour.blue()) < 16)
                ++count;
        }
    }
    return count;
}

TEST_F(PasteTest, KoreanTextAndAPictureAreDrawn) {
    edit_.SetFontInfo("굴림", 120, 0, 0, 0, 0, 0, 129);
    const QImage empty = edit_.viewport()->grab().toImage();
    typeText(&edit_, "한글 입력");
    QTextCursor cursor = edit_.textCursor();
    ASSERT_TRUE(CImageDataObject::InsertIntoRichEdit(cursor, filledPicture(QColor(0, 160, 0), 12)));
    const QImage drawn = edit_.viewport()->grab().toImage();

    EXPECT_EQ(pixelsLike(empty, QColor(0, 160, 0)), 0);
    EXPECT_GE(pixelsLike(drawn, QColor(0, 160, 0)), 12 * 12);
    // The glyphs: many more dark pixels than the empty edit's caret.
    EXPECT_GT(pixelsLike(drawn, Qt::black), pixelsLike(empty, Qt::black) + 100);
}

}  // namespace
