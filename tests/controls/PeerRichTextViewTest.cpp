#include <QFile>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include "controls/CReadOnlyRichEditCtrl.h"

// A note written in a word processor and received as RTF shows in the
// viewer with its text, faces and colours.
namespace {

QByteArray sample(const char* name) {
    QFile file(QStringLiteral(TESSALY_RTF_SAMPLES "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QTextCharFormat formatOf(const QTextDocument& document, const QString& text) {
    const int at = int(document.toPlainText().indexOf(text));
    if (at < 0)
        return {};
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    cursor.setPosition(at + 1);
    return cursor.charFormat();
}

// How many pixels of the picture are close to the colour.
int pixelsNear(const QImage& image, QColor colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - colour.red()) < 60 &&
                qAbs(pixel.green() - colour.green()) < 60 &&
                qAbs(pixel.blue() - colour.blue()) < 60)
                ++count;
        }
    }
    return count;
}

// Where the word stands in the viewport.
QRect wordRect(const QTextEdit& view, const QString& word) {
    QTextCursor cursor(view.document());
    const int at = int(view.toPlainText().indexOf(word));
    cursor.setPosition(at);
    const QRect start = view.cursorRect(cursor);
    cursor.setPosition(at + int(word.size()));
    const QRect end = view.cursorRect(cursor);
    return QRect(start.topLeft(), QPoint(end.left(), start.bottom()));
}

TEST(PeerRichTextView, ALibreOfficeNoteShowsItsTextFacesAndColours) {
    const QByteArray rtf = sample("libreoffice.rtf");
    ASSERT_FALSE(rtf.isEmpty());
    CReadOnlyRichEditCtrl view;
    view.resize(480, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    const platform::RtfReadResult result = view.ShowRtf(rtf);
    ASSERT_TRUE(result.ok) << result.errorText.toStdString();
    const QString text = view.toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("보통 글자 굵은 빨강\nBlue italic underlined")))
        << text.toStdString();

    const QTextDocument& document = *view.document();
    EXPECT_EQ(formatOf(document, "보통").fontFamilies().toStringList().value(0), "굴림");
    const QTextCharFormat red = formatOf(document, "굵은");
    EXPECT_EQ(red.foreground().color(), QColor(255, 0, 0));
    EXPECT_GE(red.fontWeight(), QFont::Bold);
    const QTextCharFormat blue = formatOf(document, "Blue");
    EXPECT_EQ(blue.fontFamilies().toStringList().value(0), "Arial");
    EXPECT_EQ(blue.foreground().color(), QColor(0, 0, 255));
    EXPECT_TRUE(blue.fontItalic());

    // On screen: the red word and the blue words are drawn in their colours
    // (the picture further down has red and blue too, so only the words'
    // own places count).
    const QImage shown = view.viewport()->grab().toImage();
    EXPECT_GT(pixelsNear(shown.copy(wordRect(view, "굵은")), QColor(255, 0, 0)), 5);
    EXPECT_EQ(pixelsNear(shown.copy(wordRect(view, "보통")), QColor(255, 0, 0)), 0);
    EXPECT_GT(pixelsNear(shown.copy(wordRect(view, "Blue")), QColor(0, 0, 255)), 5);
}

}  // namespace
