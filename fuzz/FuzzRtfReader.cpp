// Feeds arbitrary bytes, as RTF from a peer, to the RTF reader with low
// limits so that inputs reach them: the quick nesting check agrees with the
// tokens, nothing may crash, a refused text leaves
// the document as it was, an accepted one holds no more pictures than allowed
// and none larger than allowed. What was read is written back and read again
// and must give the same text: the reader reads everything the writer
// writes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfTokenizer.h"
#include "platform/rtf/RtfWriter.h"
#include "tests/platform/rtf/RtfTokenDepth.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

platform::RtfLimits lowLimits() {
    platform::RtfLimits limits;
    limits.maxGroupDepth = 16;
    limits.maxInputBytes = 64 * 1024;
    limits.maxPictureBytes = 16 * 1024;
    limits.maxPictureSide = 256;
    limits.maxPictures = 4;
    limits.maxPicturePixels = 3 * 256 * 256;
    limits.maxFontEntries = 64;
    limits.maxColorEntries = 64;
    limits.maxParagraphs = 64;
    limits.maxRuns = 128;
    limits.maxCharFormats = 32;
    return limits;
}

using rtftest::tokenDepth;

// The pictures of the document; aborts on one that breaks the limits.
int checkPictures(const QTextDocument& document, const platform::RtfLimits& limits) {
    int pictures = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QTextImageFormat image = format.toImageFormat();
            const QImage picture =
                document.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
            check(!picture.isNull());
            check(picture.width() <= limits.maxPictureSide &&
                  picture.height() <= limits.maxPictureSide);
            check(image.width() <= limits.maxPictureSide &&
                  image.height() <= limits.maxPictureSide);
            pictures += it.fragment().length();
        }
    }
    return pictures;
}

// The pieces of text and pictures of one format that the document holds.
int fragmentCount(const QTextDocument& document) {
    int fragments = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            ++fragments;
    }
    return fragments;
}

qint64 picturePixels(const QTextDocument& document) {
    qint64 pixels = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QImage picture =
                document.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()))
                    .value<QImage>();
            pixels += qint64(picture.width()) * picture.height() * it.fragment().length();
        }
    }
    return pixels;
}

// The text without what the writer leaves out by design: control
// characters other than tab, and object replacement characters that stand
// for no picture.
QString comparable(const QTextDocument& document) {
    QString text = document.toRawText();
    text.removeIf([](QChar c) {
        return (c.unicode() < 0x20 && c != QLatin1Char('\t')) ||
               c == QChar::ObjectReplacementCharacter;
    });
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const platform::RtfLimits limits = lowLimits();
    check(platform::rtf::RtfTokenizer::nestsWithin(input, limits.maxGroupDepth) ==
          (tokenDepth(input) <= limits.maxGroupDepth));

    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("keep"));
    cursor.select(QTextCursor::Document);
    const platform::RtfReadResult result = platform::RtfReader(limits).insert(input, cursor);
    check(result.ok == result.errorText.isEmpty());
    if (!result.ok) {
        check(document.toPlainText() == QStringLiteral("keep"));
        return 0;
    }
    check(input.size() <= limits.maxInputBytes);
    check(checkPictures(document, limits) <= limits.maxPictures);
    check(picturePixels(document) <= limits.maxPicturePixels);
    check(document.blockCount() <= limits.maxParagraphs);
    check(fragmentCount(document) <= limits.maxRuns);
    check(result.picturesDropped >= 0);

    const QByteArray written = platform::RtfWriter::write(document);
    QTextDocument again;
    QTextCursor againCursor(&again);
    const platform::RtfReadResult reread = platform::RtfReader().insert(written, againCursor);
    check(reread.ok);
    check(reread.picturesDropped == 0);
    check(comparable(again) == comparable(document));
    return 0;
}
