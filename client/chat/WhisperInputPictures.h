#pragma once
// Pictures put into the chat input: an animated picture (GIF) as an image of
// the document that its QMovie advances frame by frame, a static one as a
// copy of the bitmap. Either is a picture of the document, so the input's
// RTF carries it (the animated one as its current frame).
//
// User-interface thread only.

#include <QImage>
#include <QString>

class QTextEdit;

namespace chat {

// Inserts the animated picture of the file at the input's caret; false,
// with nothing inserted, when the file is not a picture.
bool InsertAnimatedPicture(QTextEdit& input, const QString& path);

// Inserts the bitmap at the input's caret; false for an empty bitmap.
bool InsertStaticPicture(QTextEdit& input, const QImage& bitmap);

}  // namespace chat
