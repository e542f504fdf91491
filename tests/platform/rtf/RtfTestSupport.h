#pragma once
// Shared helpers of the RTF tests: reading into a fresh document and listing
// a document's text runs with their formats.

#include <memory>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include "platform/rtf/RtfReader.h"

namespace rtftest {

struct TextRun {
    QString text;
    QTextCharFormat format;
};

inline std::vector<TextRun> runsOf(const QTextDocument& document) {
    std::vector<TextRun> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            runs.push_back({it.fragment().text(), it.fragment().charFormat()});
    }
    return runs;
}

// The run that holds `text`; a default run when none does.
inline TextRun runWith(const QTextDocument& document, const QString& text) {
    for (const TextRun& run : runsOf(document)) {
        if (run.text.contains(text))
            return run;
    }
    return {};
}

inline QString faceOf(const QTextCharFormat& format) {
    return format.fontFamilies().toStringList().value(0);
}

inline std::vector<QImage> imagesOf(const QTextDocument& document) {
    std::vector<QImage> images;
    for (const TextRun& run : runsOf(document)) {
        if (!run.format.isImageFormat())
            continue;
        images.push_back(
            document.resource(QTextDocument::ImageResource, QUrl(run.format.toImageFormat().name()))
                .value<QImage>());
    }
    return images;
}

inline std::vector<QTextImageFormat> imageFormatsOf(const QTextDocument& document) {
    std::vector<QTextImageFormat> formats;
    for (const TextRun& run : runsOf(document)) {
        if (run.format.isImageFormat())
            formats.push_back(run.format.toImageFormat());
    }
    return formats;
}

struct Read {
    std::unique_ptr<QTextDocument> document = std::make_unique<QTextDocument>();
    platform::RtfReadResult result;
};

inline Read read(const QByteArray& rtf, platform::RtfLimits limits = {}) {
    Read r;
    QTextCursor cursor(r.document.get());
    r.result = platform::RtfReader(limits).insert(rtf, cursor);
    return r;
}

// The text as the document holds it (line separators and no-break spaces
// kept), one line per paragraph.
inline QString plainText(const Read& r) {
    return r.document->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

}  // namespace rtftest
