#include "client/chat/TfowTextObject.h"

#include <algorithm>

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QVariant>
#include <QWidget>

#include "addins/ferrit/ITFOWViewObject.h"

TfowTextObject::TfowTextObject(QWidget* output) : QObject(output), m_output(output) {}

void TfowTextObject::RegisterFor(QWidget* output, QTextDocument* document) {
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    if (layout->handlerForObject(kObjectType) != nullptr)
        return;
    layout->registerHandler(kObjectType, new TfowTextObject(output));
}

QTextCharFormat TfowTextObject::Format(std::shared_ptr<ITFOWViewObject> control,
                                       QSize extentHimetric) {
    QTextCharFormat format;
    format.setObjectType(kObjectType);
    format.setProperty(kControlProperty, QVariant::fromValue(std::move(control)));
    format.setProperty(kExtentProperty, extentHimetric);
    return format;
}

std::shared_ptr<ITFOWViewObject> TfowTextObject::ControlOf(const QTextFormat& format) {
    return format.property(kControlProperty).value<std::shared_ptr<ITFOWViewObject>>();
}

QSize TfowTextObject::ExtentOf(const QTextFormat& format) {
    return format.property(kExtentProperty).toSize();
}

QSize TfowTextObject::PixelsFromHimetric(QSize himetric, int dpiX, int dpiY) {
    return QSize(int(qint64(himetric.width()) * dpiX / kHimetricPerInch),
                 int(qint64(himetric.height()) * dpiY / kHimetricPerInch));
}

QSizeF TfowTextObject::intrinsicSize(QTextDocument* document, int position,
                                     const QTextFormat& format) {
    const QSize natural =
        PixelsFromHimetric(ExtentOf(format), m_output->logicalDpiX(), m_output->logicalDpiY());
    const qreal room = RoomInLine(document, position);
    if (room < 0 || natural.width() <= room)
        return natural;
    return QSizeF(std::max<qreal>(room, kMinimumWidth), natural.height());
}

// The width a line of the document offers an object at `position`: the
// text width inside the margins, less the text before the object on its
// line when that leaves the object most of the line (a longer text puts it
// on a line of its own). Negative when the document does not wrap.
qreal TfowTextObject::RoomInLine(QTextDocument* document, int position) {
    if (document->textWidth() < 0)
        return -1;
    // The root frame's margins are the document margin.
    const QTextFrameFormat root = document->rootFrame()->frameFormat();
    const qreal width = document->textWidth() - root.leftMargin() - root.rightMargin() -
                        2 * (root.border() + root.padding());
    const qreal before = TextWidthBefore(document->findBlock(position), position);
    return before <= width / 2 ? width - before : width;
}

// The text from the start of the object's line (its paragraph's start or
// the last line break before it) up to the object.
qreal TfowTextObject::TextWidthBefore(const QTextBlock& block, int position) {
    qreal width = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.position() >= position)
            break;
        QString text = fragment.text().left(position - fragment.position());
        const qsizetype lineBreak = text.lastIndexOf(QChar::LineSeparator);
        if (lineBreak >= 0) {
            width = 0;
            text = text.mid(lineBreak + 1);
        }
        width += QFontMetricsF(fragment.charFormat().font()).horizontalAdvance(text);
    }
    return width;
}

void TfowTextObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                                const QTextFormat& format) {
    if (const std::shared_ptr<ITFOWViewObject> control = ControlOf(format)) {
        control->Draw(*painter, rect.toRect());
    }
}
