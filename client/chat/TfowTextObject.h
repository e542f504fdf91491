#pragma once
// The transfer-progress control as an object in the chat output's text: the
// character's format holds a counted reference to the control (so the text
// shares its ownership with the transfer registry) and its extent in
// HIMETRIC (0.01 mm), shown in pixels at the output's resolution. In a
// conversation narrower than that the control is as wide as its line
// allows, so the conversation never scrolls sideways; it follows the width
// as the window is resized.
//
// User-interface thread only.

#include <memory>

#include <QObject>
#include <QSize>
#include <QTextFormat>
#include <QTextObjectInterface>

class ITFOWViewObject;
class QTextBlock;
class QTextDocument;
class QWidget;

class TfowTextObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int kObjectType = QTextFormat::UserObject + 19;
    static constexpr int kControlProperty = QTextFormat::UserProperty + 190;
    static constexpr int kExtentProperty = QTextFormat::UserProperty + 191;
    static constexpr int kHimetricPerInch = 2540;

    // Handles the objects of `output`'s document, once per document.
    static void RegisterFor(QWidget* output, QTextDocument* document);

    static QTextCharFormat Format(std::shared_ptr<ITFOWViewObject> control, QSize extentHimetric);
    static std::shared_ptr<ITFOWViewObject> ControlOf(const QTextFormat& format);
    static QSize ExtentOf(const QTextFormat& format);
    // Pixels = HIMETRIC x dpi / 2540, truncated, separately for x and y.
    static QSize PixelsFromHimetric(QSize himetric, int dpiX, int dpiY);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

    // Narrower than this the control would show nothing of its texts.
    static constexpr int kMinimumWidth = 40;

private:
    explicit TfowTextObject(QWidget* output);

    static qreal RoomInLine(QTextDocument* document, int position);
    static qreal TextWidthBefore(const QTextBlock& block, int position);

    QWidget* m_output;
};
