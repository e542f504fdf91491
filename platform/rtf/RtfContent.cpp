#include "platform/rtf/RtfContent.h"

#include <atomic>
#include <optional>
#include <utility>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextList>
#include <QUrl>

namespace platform::rtf {
namespace {

constexpr int kTwipsPerPixel = 15;

// A name no picture of any document has had: the count is the process's,
// and nothing else names resources in this scheme. Asking the document
// whether a name is taken would cost a resource load for every picture.
QUrl uniquePictureName() {
    static std::atomic<quint64> counter{0};
    return QUrl(QStringLiteral("rtf-picture:%1").arg(++counter));
}

// The paragraphs' state while the content is written: the first paragraph
// is the one the cursor is in, which keeps its format when it has text;
// paragraphs of one kind of list that follow each other are one list.
class ParagraphWriter {
public:
    explicit ParagraphWriter(QTextCursor& cursor)
        : cursor_(cursor), hostParagraphHasText_(cursor.block().length() > 1) {}

    void paragraphBreak(const QTextCharFormat& format) {
        cursor_.insertBlock(QTextBlockFormat(), format);
        blockIsPlain_ = true;
    }

    void paragraphFormat(const ParagraphState& paragraph) {
        const bool first = firstParagraph_;
        firstParagraph_ = false;
        if (first)
            blockIsPlain_ = false;
        if (first && hostParagraphHasText_)
            return;
        const QTextBlockFormat& format = formatOf(paragraph);
        // A paragraph that has the format already (often the one the text
        // is written into) needs no change.
        if ((!blockIsPlain_ || !format.properties().isEmpty()) && cursor_.blockFormat() != format)
            cursor_.setBlockFormat(format);
        if (paragraph.list != ListKind::None)
            addToList(paragraph.list);
    }

private:
    // Only what differs from a plain left-aligned paragraph is set, so the
    // common paragraph needs no format change at all. Paragraphs in a row
    // mostly share their state, so the last format is kept.
    const QTextBlockFormat& formatOf(const ParagraphState& paragraph) {
        if (lastFormat_ && sameState(paragraph, lastState_))
            return *lastFormat_;
        QTextBlockFormat format;
        if (paragraph.alignment != Qt::AlignLeft)
            format.setAlignment(paragraph.alignment);
        if (paragraph.list == ListKind::None) {
            if (paragraph.leftTwips != 0)
                format.setLeftMargin(double(paragraph.leftTwips) / kTwipsPerPixel);
            if (paragraph.firstLineTwips != 0)
                format.setTextIndent(double(paragraph.firstLineTwips) / kTwipsPerPixel);
            if (paragraph.rightTwips != 0)
                format.setRightMargin(double(paragraph.rightTwips) / kTwipsPerPixel);
        }
        lastState_ = paragraph;
        return lastFormat_.emplace(format);
    }

    static bool sameState(const ParagraphState& a, const ParagraphState& b) {
        return a.alignment == b.alignment && a.leftTwips == b.leftTwips &&
               a.firstLineTwips == b.firstLineTwips && a.rightTwips == b.rightTwips &&
               a.list == b.list;
    }

    void addToList(ListKind kind) {
        const int block = cursor_.block().blockNumber();
        if (lastList_ && lastListKind_ == kind && lastListBlock_ == block - 1) {
            lastList_->add(cursor_.block());
        } else {
            QTextListFormat list;
            list.setStyle(kind == ListKind::Bullet ? QTextListFormat::ListDisc
                                                   : QTextListFormat::ListDecimal);
            list.setIndent(1);
            lastList_ = cursor_.createList(list);
            lastListKind_ = kind;
        }
        lastListBlock_ = block;
    }

    QTextCursor& cursor_;
    const bool hostParagraphHasText_;
    bool firstParagraph_ = true;
    bool blockIsPlain_ = false;  // the current block was made here, with no format
    std::optional<QTextBlockFormat> lastFormat_;
    ParagraphState lastState_;
    QTextList* lastList_ = nullptr;
    ListKind lastListKind_ = ListKind::None;
    int lastListBlock_ = -1;
};

void insertPicture(QTextCursor& cursor, const QImage& image, QSize shown) {
    QTextDocument* document = cursor.document();
    const QUrl name = uniquePictureName();
    document->addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat format;
    format.setName(name.toString());
    format.setWidth(shown.width());
    format.setHeight(shown.height());
    cursor.insertImage(format);
}

}  // namespace

int RtfContent::addFormat(const QTextCharFormat& format) {
    formats_.push_back(format);
    return int(formats_.size()) - 1;
}

void RtfContent::addText(QString text, int format) {
    Piece& piece = pieces_.emplace_back();
    piece.format = format;
    piece.text = std::move(text);
}

void RtfContent::addParagraphBreak(int format) {
    Piece& piece = pieces_.emplace_back();
    piece.kind = Piece::ParagraphBreak;
    piece.format = format;
}

void RtfContent::addParagraphFormat(const ParagraphState& paragraph) {
    Piece& piece = pieces_.emplace_back();
    piece.kind = Piece::ParagraphFormat;
    piece.paragraph = paragraph;
}

void RtfContent::addPicture(const QImage& image, QSize shown) {
    images_.push_back(image);
    Piece& piece = pieces_.emplace_back();
    piece.kind = Piece::Picture;
    piece.image = int(images_.size()) - 1;
    piece.shown = shown;
}

void RtfContent::writeAt(QTextCursor& cursor) const {
    ParagraphWriter paragraphs(cursor);
    for (const Piece& piece : pieces_) {
        switch (piece.kind) {
            case Piece::Text:
                cursor.insertText(piece.text, formats_[size_t(piece.format)]);
                break;
            case Piece::ParagraphBreak:
                paragraphs.paragraphBreak(formats_[size_t(piece.format)]);
                break;
            case Piece::ParagraphFormat:
                paragraphs.paragraphFormat(piece.paragraph);
                break;
            case Piece::Picture:
                insertPicture(cursor, images_[size_t(piece.image)], piece.shown);
                break;
        }
    }
}

}  // namespace platform::rtf
