#pragma once
// Writes a rich-text document as RTF that the Windows peers read: code page
// 949 text with \uN for characters outside it, a font table with character
// sets, a colour table, sizes, bold, italic, underline, strikeout, colours,
// alignment, paragraphs and the pictures the document holds as resources.
// Stateless; runs on the thread that owns the document.

#include <QByteArray>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace platform {

class RtfWriter {
public:
    static QByteArray write(const QTextDocument& document);
    // A fragment carries no document resources: only its pictures with a
    // file or resource path are written.
    static QByteArray write(const QTextDocumentFragment& fragment);
    // The cursor's selection, its pictures taken from the cursor's document.
    static QByteArray write(const QTextCursor& selection);
};

}  // namespace platform
