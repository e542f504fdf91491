#include <QFile>
#include <QTextList>

#include <gtest/gtest.h>

#include "tests/platform/rtf/RtfTestSupport.h"

using namespace rtftest;

namespace {

QByteArray sample(const char* name) {
    QFile file(QStringLiteral(TESSALY_RTF_SAMPLES "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QTextBlock blockStartingWith(const QTextDocument& document, const QString& text) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text().startsWith(text))
            return block;
    }
    return {};
}

struct ExpectedRun {
    const char* text;
    const char* face;
    double points;
    bool bold;
    bool italic;
    bool underline;
    bool strike;
    QColor color;  // invalid: automatic colour
};

void expectRuns(const QTextDocument& document, std::initializer_list<ExpectedRun> runs) {
    for (const ExpectedRun& want : runs) {
        SCOPED_TRACE(want.text);
        const TextRun run = runWith(document, QString::fromUtf8(want.text));
        ASSERT_FALSE(run.text.isEmpty());
        EXPECT_EQ(faceOf(run.format), QString::fromUtf8(want.face));
        EXPECT_DOUBLE_EQ(run.format.fontPointSize(), want.points);
        EXPECT_EQ(run.format.fontWeight() == QFont::Bold, want.bold);
        EXPECT_EQ(run.format.fontItalic(), want.italic);
        EXPECT_EQ(run.format.fontUnderline(), want.underline);
        EXPECT_EQ(run.format.fontStrikeOut(), want.strike);
        if (want.color.isValid()) {
            EXPECT_EQ(run.format.foreground().color(), want.color);
        } else {
            EXPECT_EQ(run.format.foreground().style(), Qt::NoBrush);
        }
    }
}

}  // namespace

TEST(RtfPeerSample, WindowsRichEditText) {
    const Read r = read(sample("richedit.rtf"));
    ASSERT_TRUE(r.result.ok) << r.result.errorText.toStdString();
    EXPECT_EQ(r.result.picturesDropped, 0);
    const QString object = QString(QChar::ObjectReplacementCharacter);
    EXPECT_EQ(plainText(r), QStringLiteral("안녕하세요 굵게 Arial italic under gone €😀\n"
                                           "하나\n둘\n그림:") +
                                object + QStringLiteral("\n") + object + QStringLiteral("끝"));
    const QColor automatic;
    expectRuns(*r.document, {{"안녕하세요", "굴림", 9, false, false, false, false, automatic},
                             {"굵게", "돋움", 12, true, false, false, false, QColor(255, 0, 0)},
                             {"Arial", "Arial", 9, false, false, false, false, automatic},
                             {"italic", "Arial", 9, false, true, false, false, automatic},
                             {"under", "Arial", 9, false, false, true, false, automatic},
                             {"gone", "Arial", 9, false, false, false, true, automatic},
                             {"그림", "굴림", 9, false, false, false, false, QColor(0, 0, 255)}});
}

TEST(RtfPeerSample, WindowsRichEditBulletsAndAlignment) {
    const Read r = read(sample("richedit.rtf"));
    const QTextBlock one = blockStartingWith(*r.document, QStringLiteral("하나"));
    const QTextBlock two = blockStartingWith(*r.document, QStringLiteral("둘"));
    ASSERT_NE(one.textList(), nullptr);
    EXPECT_EQ(one.textList(), two.textList());
    EXPECT_EQ(one.textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(one.text(), QStringLiteral("하나"));  // the {\pntext} bullet is not text
    const QTextBlock picture = blockStartingWith(*r.document, QStringLiteral("그림"));
    EXPECT_EQ(picture.textList(), nullptr);
    EXPECT_EQ(picture.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(blockStartingWith(*r.document, QStringLiteral("안녕")).blockFormat().alignment() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
}

TEST(RtfPeerSample, WindowsRichEditPicturesFromAMetafileAndAnObjectsResult) {
    const Read r = read(sample("richedit.rtf"));
    const std::vector<QImage> images = imagesOf(*r.document);
    const std::vector<QTextImageFormat> formats = imageFormatsOf(*r.document);
    ASSERT_EQ(images.size(), 2u);
    // The bitmap inside the metafile: its top row, then its bottom row.
    const QImage& dib = images[0];
    ASSERT_EQ(dib.size(), QSize(4, 2));
    EXPECT_EQ(dib.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(dib.pixel(1, 0), qRgb(255, 255, 0));
    EXPECT_EQ(dib.pixel(3, 0), qRgb(255, 0, 255));
    EXPECT_EQ(dib.pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(dib.pixel(2, 1), qRgb(255, 0, 0));
    EXPECT_DOUBLE_EQ(formats[0].width(), 4);  // \picwgoal60: 60 twips
    EXPECT_DOUBLE_EQ(formats[0].height(), 2);
    // The object's result picture, never its data.
    const QImage& result = images[1];
    ASSERT_EQ(result.size(), QSize(3, 3));
    EXPECT_EQ(result.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(result.pixel(2, 0), qRgb(0, 0, 255));
    EXPECT_EQ(result.pixel(1, 2), qRgb(255, 255, 255));
    EXPECT_DOUBLE_EQ(formats[1].width(), 3);
}

TEST(RtfPeerSample, LibreOfficeText) {
    const Read r = read(sample("libreoffice.rtf"));
    ASSERT_TRUE(r.result.ok) << r.result.errorText.toStdString();
    EXPECT_EQ(plainText(r), QStringLiteral("보통 글자 굵은 빨강\nBlue italic underlined\n그림:") +
                                QChar(QChar::ObjectReplacementCharacter));
    const QColor automatic;
    expectRuns(*r.document,
               {{"보통", "굴림", 10, false, false, false, false, automatic},
                {"굵은", "굴림", 14, true, false, false, false, QColor(255, 0, 0)},
                {"Blue italic", "Arial", 12, false, true, false, false, QColor(0, 0, 255)},
                {"underlined", "Arial", 12, false, false, true, false, automatic}});
    EXPECT_EQ(blockStartingWith(*r.document, QStringLiteral("Blue")).blockFormat().alignment() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
}

TEST(RtfPeerSample, LibreOfficePictureTakesTheModernFormOnly) {
    const Read r = read(sample("libreoffice.rtf"));
    const std::vector<QImage> images = imagesOf(*r.document);
    ASSERT_EQ(images.size(), 1u);  // {\nonshppict} repeats it as a metafile
    EXPECT_EQ(r.result.picturesDropped, 0);
    ASSERT_EQ(images[0].size(), QSize(4, 4));
    EXPECT_EQ(images[0].pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(images[0].pixel(3, 0), qRgb(0, 0, 255));
    EXPECT_EQ(images[0].pixel(0, 3), qRgb(0, 255, 0));
    EXPECT_EQ(images[0].pixel(3, 3), qRgb(255, 255, 0));
    // 0.4 inch: \picwgoal60 at \picscalex960.
    EXPECT_DOUBLE_EQ(imageFormatsOf(*r.document).at(0).width(), 38);
}
