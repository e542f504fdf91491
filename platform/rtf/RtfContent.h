#pragma once
// What one reading of an RTF text puts into the document, in order: runs of
// text with their character formats, paragraph breaks, the formats of the
// paragraphs they end, and pictures. Collected while the text is read and
// written at the cursor only once the whole text is known to be within its
// limits, so a refused text leaves the document as it was.
// Lives for one read on the thread that owns the document.

#include <vector>

#include <QImage>
#include <QSize>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>

namespace platform::rtf {

enum class ListKind { None, Bullet, Decimal };

struct ParagraphState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftTwips = 0;
    int firstLineTwips = 0;
    int rightTwips = 0;
    ListKind list = ListKind::None;
};

class RtfContent {
public:
    // A character format for the pieces that follow; returns its number.
    int addFormat(const QTextCharFormat& format);
    void addText(QString text, int format);
    // A new paragraph whose mark takes the format.
    void addParagraphBreak(int format);
    // The format of the paragraph the content is in at this point.
    void addParagraphFormat(const ParagraphState& paragraph);
    void addPicture(const QImage& image, QSize shown);

    // Writes everything at the cursor. The paragraph the cursor is in keeps
    // its own format when it already holds text.
    void writeAt(QTextCursor& cursor) const;

private:
    // Small and cheap to move: a text at the paragraph limits has some
    // hundred thousand.
    struct Piece {
        enum Kind : quint8 { Text, ParagraphBreak, ParagraphFormat, Picture } kind = Text;
        int format = -1;  // in formats_
        int image = -1;   // in images_
        QSize shown;
        ParagraphState paragraph;
        QString text;
    };

    std::vector<Piece> pieces_;
    std::vector<QTextCharFormat> formats_;
    std::vector<QImage> images_;
};

}  // namespace platform::rtf
