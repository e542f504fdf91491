#pragma once
// Writes a rich-text document as RTF that the Windows peers read: code page
// 949 text with \uN for characters outside it, a font table with character
// sets, a colour table, sizes, bold, italic, underline, strikeout, colours,
// alignment, paragraphs and the pictures the document holds as resources.
// Stateless; runs on the thread that owns the document.

#include <QByteArray>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace platform {

class RtfWriter {
public:
    static QByteArray write(const QTextDocument& document);
    static QByteArray write(const QTextDocumentFragment& fragment);
};

}  // namespace platform
