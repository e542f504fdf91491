#include "client/chat/TfowTextObject.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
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

QSizeF TfowTextObject::intrinsicSize(QTextDocument*, int, const QTextFormat& format) {
    return PixelsFromHimetric(ExtentOf(format), m_output->logicalDpiX(), m_output->logicalDpiY());
}

void TfowTextObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                                const QTextFormat& format) {
    if (const std::shared_ptr<ITFOWViewObject> control = ControlOf(format)) {
        control->Draw(*painter, rect.toRect());
    }
}
