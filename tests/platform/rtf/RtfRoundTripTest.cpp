#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextList>

#include <gtest/gtest.h>

#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "tests/platform/rtf/RtfTestSupport.h"

using platform::RtfWriter;
using namespace rtftest;

namespace {

QTextCharFormat charFormat(const QString& face, double points) {
    QTextCharFormat format;
    format.setFontFamilies({face});
    format.setFontPointSize(points);
    return format;
}

QImage testPicture() {
    QImage image(24, 16, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    QPainter painter(&image);
    painter.fillRect(0, 0, 12, 8, QColor(250, 0, 0));
    painter.fillRect(12, 8, 12, 8, QColor(0, 0, 250, 128));
    return image;
}

// Every feature the editors use, one paragraph or run each.
class RtfRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        QTextCursor cursor(&source_);
        QTextCharFormat gulim = charFormat(QStringLiteral("굴림"), 9);
        cursor.insertText(QStringLiteral("안녕하세요 "), gulim);
        QTextCharFormat arialBold = charFormat(QStringLiteral("Arial"), 14);
        arialBold.setFontWeight(QFont::Bold);
        cursor.insertText(QStringLiteral("Hello"), arialBold);
        QTextCharFormat italic = gulim;
        italic.setFontItalic(true);
        italic.setForeground(QColor(255, 0, 0));
        cursor.insertText(QStringLiteral(" 기울임"), italic);
        QTextCharFormat underline = gulim;
        underline.setFontUnderline(true);
        underline.setBackground(QColor(255, 255, 0));
        cursor.insertText(QStringLiteral(" 밑줄"), underline);
        QTextCharFormat strike = charFormat(QStringLiteral("Arial"), 11);
        strike.setFontStrikeOut(true);
        strike.setForeground(QColor(0, 0, 255));
        cursor.insertText(QStringLiteral(" struck {\\} ß é 😀"), strike);
        QTextCharFormat super = gulim;
        super.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        cursor.insertText(QStringLiteral("2"), super);

        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        cursor.insertBlock(centred, gulim);
        cursor.insertText(
            QStringLiteral("가운데") + QChar(QChar::LineSeparator) + QStringLiteral("둘째 줄\t탭"),
            gulim);
        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        right.setLeftMargin(20);
        right.setTextIndent(-10);
        cursor.insertBlock(right, gulim);
        cursor.insertText(QStringLiteral("오른쪽"), gulim);

        QTextListFormat bullets;
        bullets.setStyle(QTextListFormat::ListDisc);
        cursor.insertBlock(QTextBlockFormat(), gulim);
        cursor.createList(bullets);
        cursor.insertText(QStringLiteral("하나"), gulim);
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("둘"), gulim);
        QTextListFormat numbers;
        numbers.setStyle(QTextListFormat::ListDecimal);
        cursor.insertBlock(QTextBlockFormat(), gulim);
        cursor.createList(numbers);
        cursor.insertText(QStringLiteral("첫째"), gulim);
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("둘째"), gulim);

        cursor.insertBlock(QTextBlockFormat(), gulim);
        cursor.insertText(QStringLiteral("그림 "), gulim);
        source_.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mem:pic")),
                            testPicture());
        QTextImageFormat picture;
        picture.setName(QStringLiteral("mem:pic"));
        picture.setWidth(48);
        picture.setHeight(32);
        cursor.insertImage(picture);
        cursor.insertText(QStringLiteral(" 끝"), gulim);

        rtf_ = RtfWriter::write(source_);
        read_ = read(rtf_);
        ASSERT_TRUE(read_.result.ok) << read_.result.errorText.toStdString();
    }

    QTextDocument source_;
    QByteArray rtf_;
    Read read_;
};

}  // namespace

TEST_F(RtfRoundTrip, WritesTheHeaderPeersExpect) {
    EXPECT_TRUE(rtf_.startsWith("{\\rtf1\\ansi\\ansicpg949\\deff0{\\fonttbl"));
    EXPECT_TRUE(rtf_.contains("\\fcharset129 \\'b1\\'bc\\'b8\\'b2;"));  // 굴림
    EXPECT_TRUE(rtf_.contains("\\fcharset129 Arial;"));
    EXPECT_TRUE(rtf_.contains("\\viewkind4\\uc1"));
    // Lists as the Windows rich edit writes them, the bullet in the Symbol font.
    EXPECT_TRUE(rtf_.contains("\\fcharset2 Symbol;"));
    EXPECT_TRUE(rtf_.contains("{\\*\\pn\\pnlvlblt"));
    EXPECT_TRUE(rtf_.contains("\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec"));
    EXPECT_TRUE(rtf_.contains("{\\pntext\\f0 2.\\tab}"));
    // 24 x 16 pixels shown at 48 x 32: 720 x 480 twips.
    EXPECT_TRUE(rtf_.contains("{\\pict\\pngblip\\picw24\\pich16\\picwgoal720\\pichgoal480"));
    EXPECT_TRUE(rtf_.contains("\\line"));
    EXPECT_TRUE(rtf_.contains("\\tab"));
    EXPECT_TRUE(rtf_.contains("\\u-10179?\\u-8704?"));  // 😀 as a surrogate pair
    EXPECT_TRUE(rtf_.contains("\\u233?"));              // é is not in code page 949
    EXPECT_TRUE(rtf_.contains("\\'a9\\'ac"));           // ß is
}

TEST_F(RtfRoundTrip, KeepsTheText) {
    EXPECT_EQ(read_.document->toRawText(), source_.toRawText());
    EXPECT_EQ(read_.document->blockCount(), source_.blockCount());
}

TEST_F(RtfRoundTrip, KeepsEachRunsFormat) {
    const std::vector<TextRun> expected = runsOf(source_);
    const std::vector<TextRun> actual = runsOf(*read_.document);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const QTextCharFormat& want = expected[i].format;
        const QTextCharFormat& got = actual[i].format;
        SCOPED_TRACE(expected[i].text.toStdString());
        EXPECT_EQ(actual[i].text, expected[i].text);
        if (want.isImageFormat()) {
            EXPECT_TRUE(got.isImageFormat());
            continue;
        }
        EXPECT_EQ(faceOf(got), faceOf(want));
        EXPECT_DOUBLE_EQ(got.fontPointSize(), want.fontPointSize());
        EXPECT_EQ(got.fontWeight(), want.fontWeight());
        EXPECT_EQ(got.fontItalic(), want.fontItalic());
        EXPECT_EQ(got.fontUnderline(), want.fontUnderline());
        EXPECT_EQ(got.fontStrikeOut(), want.fontStrikeOut());
        EXPECT_EQ(got.verticalAlignment(), want.verticalAlignment());
        EXPECT_EQ(got.foreground().style(), want.foreground().style());
        EXPECT_EQ(got.foreground().color(), want.foreground().color());
        EXPECT_EQ(got.background().style(), want.background().style());
        EXPECT_EQ(got.background().color(), want.background().color());
    }
}

TEST_F(RtfRoundTrip, ShowsWindowsFacesThroughTheKoreanFallbacks) {
    const QStringList families =
        runWith(*read_.document, QStringLiteral("안녕")).format.fontFamilies().toStringList();
    ASSERT_GE(families.size(), 2);
    EXPECT_EQ(families.first(), QStringLiteral("굴림"));
}

TEST_F(RtfRoundTrip, KeepsParagraphAlignmentAndIndents) {
    std::vector<std::pair<QTextBlockFormat, QTextBlockFormat>> pairs;
    QTextBlock want = source_.begin();
    QTextBlock got = read_.document->begin();
    for (; want.isValid() && got.isValid(); want = want.next(), got = got.next()) {
        SCOPED_TRACE(want.text().toStdString());
        EXPECT_EQ(got.blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                  want.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
        if (!want.textList()) {
            EXPECT_DOUBLE_EQ(got.blockFormat().leftMargin(), want.blockFormat().leftMargin());
            EXPECT_DOUBLE_EQ(got.blockFormat().textIndent(), want.blockFormat().textIndent());
        }
    }
}

TEST_F(RtfRoundTrip, KeepsBulletedAndNumberedLists) {
    struct Case {
        const char* text;
        QTextListFormat::Style style;
        int item;
    };
    const QTextList* bullets = nullptr;
    const QTextList* numbers = nullptr;
    for (const Case& c :
         {Case{"하나", QTextListFormat::ListDisc, 0}, Case{"둘", QTextListFormat::ListDisc, 1},
          Case{"첫째", QTextListFormat::ListDecimal, 0},
          Case{"둘째", QTextListFormat::ListDecimal, 1}}) {
        SCOPED_TRACE(c.text);
        QTextBlock block = read_.document->begin();
        while (block.isValid() && block.text() != QString::fromUtf8(c.text))
            block = block.next();
        ASSERT_TRUE(block.isValid());
        ASSERT_NE(block.textList(), nullptr);
        EXPECT_EQ(block.textList()->format().style(), c.style);
        EXPECT_EQ(block.textList()->itemNumber(block), c.item);
        (c.style == QTextListFormat::ListDisc ? bullets : numbers) = block.textList();
    }
    EXPECT_NE(bullets, numbers);
    const QTextBlock after = read_.document->find(QStringLiteral("그림")).block();
    EXPECT_EQ(after.textList(), nullptr);
}

TEST_F(RtfRoundTrip, KeepsThePicturesPixelsAndShownSize) {
    const std::vector<QImage> images = imagesOf(*read_.document);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].convertToFormat(QImage::Format_ARGB32),
              testPicture().convertToFormat(QImage::Format_ARGB32));
    const QTextImageFormat format = imageFormatsOf(*read_.document).at(0);
    EXPECT_DOUBLE_EQ(format.width(), 48);
    EXPECT_DOUBLE_EQ(format.height(), 32);
}

TEST(RtfWriter, LeavesOutPicturesThatDoNotResolve) {
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("a"));
    QTextImageFormat missing;
    missing.setName(QStringLiteral("mem:nothing-here"));
    cursor.insertImage(missing);
    cursor.insertText(QStringLiteral("b"));
    const QByteArray rtf = RtfWriter::write(document);
    EXPECT_FALSE(rtf.contains("\\pict"));
    const Read r = read(rtf);
    ASSERT_TRUE(r.result.ok);
    EXPECT_EQ(plainText(r), QStringLiteral("ab"));
}

TEST(RtfWriter, ResolvesPicturesFromFilesBytesAndPixmaps) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(testPicture().save(path, "PNG"));
    QByteArray encoded;
    {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        testPicture().save(&buffer, "PNG");
    }
    QTextDocument document;
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mem:bytes")), encoded);
    QTextCursor cursor(&document);
    QTextImageFormat fromFile;
    fromFile.setName(QUrl::fromLocalFile(path).toString());
    cursor.insertImage(fromFile);
    QTextImageFormat fromBytes;
    fromBytes.setName(QStringLiteral("mem:bytes"));
    cursor.insertImage(fromBytes);
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mem:pixmap")),
                         QPixmap::fromImage(testPicture()));
    QTextImageFormat fromPixmap;
    fromPixmap.setName(QStringLiteral("mem:pixmap"));
    cursor.insertImage(fromPixmap);
    const Read r = read(RtfWriter::write(document));
    const std::vector<QImage> images = imagesOf(*r.document);
    ASSERT_EQ(images.size(), 3u);
    for (const QImage& image : images)
        EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32),
                  testPicture().convertToFormat(QImage::Format_ARGB32));
}

TEST(RtfWriter, WritesAFragment) {
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("앞 굵게 뒤"), bold);
    cursor.setPosition(2);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    const Read r = read(RtfWriter::write(cursor.selection()));
    EXPECT_EQ(plainText(r), QStringLiteral("굵게"));
    EXPECT_EQ(runWith(*r.document, QStringLiteral("굵게")).format.fontWeight(), QFont::Bold);
}

TEST(RtfWriter, WritesASelectionWithItsPictures) {
    QTextDocument document;
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mem:sel")),
                         testPicture());
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("앞 "));
    QTextImageFormat picture;
    picture.setName(QStringLiteral("mem:sel"));
    cursor.insertImage(picture);
    cursor.insertText(QStringLiteral(" 뒤"));
    cursor.setPosition(1);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    const Read fromSelection = read(RtfWriter::write(cursor));
    EXPECT_EQ(plainText(fromSelection), QStringLiteral(" \uFFFC "));
    const std::vector<QImage> images = imagesOf(*fromSelection.document);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].convertToFormat(QImage::Format_ARGB32),
              testPicture().convertToFormat(QImage::Format_ARGB32));
    // The bare fragment has lost the document's resources.
    EXPECT_TRUE(imagesOf(*read(RtfWriter::write(cursor.selection())).document).empty());
}

namespace {

// A list paragraph goes to peers with its text where it shows here, the
// bullet hanging in front of it.
TEST(RtfWriter, WritesAListParagraphAtItsShownIndent) {
    struct Case {
        const char* name;
        qreal leftMargin;
        int listIndent;
        QByteArray expected;
    };
    for (const Case& c : {Case{"margin only", 24, 0, "\\fi-360\\li360"},
                          Case{"narrow margin", 8, 0, "\\fi-120\\li120"},
                          Case{"no indent at all", 0, 0, "\\fi-360\\li720"}}) {
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextBlockFormat block;
        block.setLeftMargin(c.leftMargin);
        cursor.setBlockFormat(block);
        QTextListFormat list;
        list.setStyle(QTextListFormat::ListDisc);
        list.setIndent(c.listIndent);
        cursor.createList(list);
        cursor.insertText("item");
        const QByteArray rtf = RtfWriter::write(document);
        EXPECT_TRUE(rtf.contains(c.expected)) << c.name << "\n" << rtf.constData();
    }
}

}  // namespace
