#pragma once
// Shared helpers of the RTF tests: reading into a fresh document, listing
// a document's text runs with their formats, and taking groups and picture
// data out of written RTF.

#include <cctype>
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

// The group that starts at the first `opening` (such as "{\\nonshppict"),
// up to its closing brace; empty when there is none. For RTF as the writer
// makes it: braces inside the group are groups or escaped.
inline QByteArray groupAt(const QByteArray& rtf, const QByteArray& opening) {
    const qsizetype start = rtf.indexOf(opening);
    if (start < 0)
        return {};
    int depth = 0;
    for (qsizetype at = start; at < rtf.size(); ++at) {
        if (rtf[at] == '\\') {
            ++at;
        } else if (rtf[at] == '{') {
            ++depth;
        } else if (rtf[at] == '}' && --depth == 0) {
            return rtf.mid(start, at + 1 - start);
        }
    }
    return {};
}

// The RTF without the group that starts at the first `opening`.
inline QByteArray withoutGroup(const QByteArray& rtf, const QByteArray& opening) {
    const QByteArray group = groupAt(rtf, opening);
    QByteArray rest = rtf;
    return group.isEmpty() ? rest : rest.replace(rtf.indexOf(group), group.size(), "");
}

// What a reader that knows neither shape pictures nor the word that marks
// the picture for the others reads of written RTF: the {\\*\\shppict} group
// skipped, and {\\nonshppict} taken as a plain group around its \\pict.
inline QByteArray asAnOlderReaderSeesIt(const QByteArray& rtf) {
    const QByteArray opening = "{\\nonshppict";
    QByteArray older = withoutGroup(rtf, "{\\*\\shppict");
    const QByteArray group = groupAt(older, opening);
    if (group.isEmpty())
        return older;
    const QByteArray inner = group.mid(opening.size(), group.size() - opening.size() - 1);
    return older.replace(older.indexOf(group), group.size(), inner);
}

// The data of the first {\\pict} group in `rtf`, written as hex digits
// after its control words.
inline QByteArray pictureDataOf(const QByteArray& rtf) {
    const QByteArray group = groupAt(rtf, "{\\pict");
    qsizetype at = 1;
    while (at < group.size() && group[at] == '\\') {
        ++at;
        while (at < group.size() && std::isalpha(static_cast<unsigned char>(group[at])))
            ++at;
        while (at < group.size() &&
               (group[at] == '-' || std::isdigit(static_cast<unsigned char>(group[at]))))
            ++at;
    }
    QByteArray hex;
    for (; at < group.size() && group[at] != '}'; ++at) {
        if (std::isxdigit(static_cast<unsigned char>(group[at])))
            hex.append(group[at]);
    }
    return QByteArray::fromHex(hex);
}

}  // namespace rtftest
