#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <gtest/gtest.h>

#include "core/CImageDataObject.h"

namespace {

// The names of the pictures in the document, in order.
QStringList pictureNames(const QTextDocument& document) {
    QStringList names;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat()) {
                names << format.toImageFormat().name();
            }
        }
    }
    return names;
}

QImage pictureOf(QTextDocument& document, const QString& name) {
    return document.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
}

TEST(CImageDataObjectTest, InsertsIndependentStaticCopiesAtTheCursor) {
    QTextDocument document;
    document.setPlainText("ab");
    QTextCursor cursor(&document);
    cursor.setPosition(1);
    QImage bitmap(4, 4, QImage::Format_RGB32);
    bitmap.fill(Qt::red);
    ASSERT_TRUE(CImageDataObject::InsertIntoRichEdit(cursor, bitmap));
    ASSERT_TRUE(CImageDataObject::InsertIntoRichEdit(cursor, bitmap));
    bitmap.fill(Qt::green);
    bitmap = QImage();

    const QStringList names = pictureNames(document);
    ASSERT_EQ(names.size(), 2);
    EXPECT_NE(names[0], names[1]);
    for (const QString& name : names) {
        const QImage picture = pictureOf(document, name);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(4, 4));
        EXPECT_EQ(picture.pixelColor(1, 1), QColor(Qt::red));
    }
    EXPECT_EQ(document.characterAt(0), 'a');
    EXPECT_EQ(document.characterAt(1), QChar::ObjectReplacementCharacter);
    EXPECT_EQ(document.characterAt(3), 'b');
}

TEST(CImageDataObjectTest, FailuresAreResultsAndInsertNothing) {
    QTextCursor detached;
    QImage bitmap(2, 2, QImage::Format_RGB32);
    EXPECT_FALSE(CImageDataObject::InsertIntoRichEdit(detached, bitmap));
    QTextDocument document;
    QTextCursor cursor(&document);
    EXPECT_FALSE(CImageDataObject::InsertIntoRichEdit(cursor, QImage()));
    EXPECT_TRUE(pictureNames(document).isEmpty());
    EXPECT_TRUE(document.isEmpty());
}

}  // namespace
