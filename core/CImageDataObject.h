#pragma once
// Puts a bitmap into a rich-text document as a static picture: a copy of
// its own, so the caller keeps and may change or drop the bitmap.
// Stateless; used on the thread that owns the document.

#include <QImage>
#include <QTextCursor>

class CImageDataObject {
public:
    // Inserts the picture at the cursor (replacing its selection). False,
    // with nothing inserted, for a cursor without a document or an empty
    // bitmap.
    static bool InsertIntoRichEdit(QTextCursor& cursor, const QImage& bitmap);
};
