#include "skin/CxSkinButton.h"

#include <QKeyEvent>
#include <QList>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

namespace {

constexpr QRgb kTransparentMaskColor = 0xFFFFFF;
constexpr int kEdgeWidth = 2;

bool isTransparentPixel(QRgb pixel, QRgb transparent) {
    return (pixel & 0xFFFFFF) == (transparent & 0xFFFFFF);
}

QImage loadPicture(const QString& path) {
    return path.isEmpty() ? QImage() : QImage(path);
}

}  // namespace

CxSkinButton::CxSkinButton() : m_textColor(palette().color(QPalette::ButtonText)) {
    setCursor(Qt::PointingHandCursor);
}

CxSkinButton::~CxSkinButton() = default;

void CxSkinButton::SetSkinEx(const QString& normal, const QString& down, const QString& over,
                             const QString& disabled, const QString& focus, const QString& mask,
                             short drawMode, short border, short focusMargin) {
    SetSkin(loadPicture(normal), loadPicture(down), loadPicture(over), loadPicture(disabled),
            loadPicture(focus), loadPicture(mask), drawMode, border, focusMargin);
}

void CxSkinButton::SetSkin(const QImage& normal, const QImage& down, const QImage& over,
                           const QImage& disabled, const QImage& focus, const QImage& mask,
                           short drawMode, short border, short focusMargin) {
    m_normal = normal;
    m_down = down;
    m_over = over;
    m_focus = focus;
    m_disabled = disabled.isNull() ? normal : disabled;
    m_mask = QImage();
    m_nDrawMode = drawMode;
    if (drawMode > kDrawStretched)
        m_nDrawMode = kDrawTiled;
    else if (drawMode < 0)
        m_nDrawMode = kDrawAtOwnSize;
    m_nBorder = border;
    m_nFocusMargin = focusMargin < 0 ? 0 : focusMargin;
    if (!mask.isNull())
        ApplyMask(mask);
    update();
}

void CxSkinButton::ApplyMask(const QImage& mask) {
    m_mask = mask.convertToFormat(QImage::Format_RGB32);
    m_region = CreateRgnFromBitmap(m_mask, kTransparentMaskColor);
    // An empty QRegion would lift the mask, while an all-white mask hides the
    // whole button: a region outside the button shows none of it.
    setMask(m_region.isEmpty() ? QRegion(-1, -1, 1, 1) : m_region);
    if (m_nDrawMode == kDrawAtOwnSize)
        resize(m_mask.size());
}

QRegion CxSkinButton::CreateRgnFromBitmap(const QImage& picture, QRgb transparent) {
    if (picture.isNull())
        return {};
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    QList<QRect> runs;
    runs.reserve(40);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        int x = 0;
        while (x < pixels.width()) {
            while (x < pixels.width() && isTransparentPixel(row[x], transparent))
                ++x;
            const int start = x;
            while (x < pixels.width() && !isTransparentPixel(row[x], transparent))
                ++x;
            if (x > start)
                runs.append(QRect(start, y, x - start, 1));
        }
    }
    QRegion region;
    // The runs are sorted by row, then column, and never overlap.
    region.setRects(runs.constData(), static_cast<int>(runs.size()));
    return region;
}

QColor CxSkinButton::SetTextColor(const QColor& color) {
    const QColor previous = m_textColor;
    m_textColor = color;
    return previous;
}

void CxSkinButton::SetToolTipText(const QString& text) {
    m_toolTipText = text;
    setToolTip(text);
}

void CxSkinButton::SetButtonStyle(unsigned style) {
    const unsigned lowByte = style & 0xFFu;
    if ((lowByte & 0x03u) == 0x03u)
        m_kind = kCheckBox;
    else if ((lowByte & 0x09u) == 0x09u)
        m_kind = kRadioButton;
    else
        m_kind = kPushButton;
}

void CxSkinButton::SetCheck(bool checked) {
    m_bChecked = checked && m_kind != kPushButton;
    if (m_kind == kRadioButton && m_bChecked && parentWidget() != nullptr) {
        const auto siblings =
            parentWidget()->findChildren<CxSkinButton*>(Qt::FindDirectChildrenOnly);
        for (CxSkinButton* sibling : siblings) {
            if (sibling == this || sibling->m_kind != kRadioButton)
                continue;
            QMetaObject::invokeMethod(
                sibling,
                [other = QPointer<CxSkinButton>(sibling)] {
                    if (other)
                        other->OnRadioInfo();
                },
                Qt::QueuedConnection);
        }
    }
    update();
}

void CxSkinButton::OnRadioInfo() {
    if (!m_bChecked)
        return;
    m_bChecked = false;
    update();
}

void CxSkinButton::ToggleByUser() {
    if (m_kind == kCheckBox)
        SetCheck(!m_bChecked);
    else if (m_kind == kRadioButton)
        SetCheck(true);
}

CxSkinButton::FaceState CxSkinButton::CurrentState() const {
    if (!isEnabled())
        return FaceState::kDisabled;
    if (isDown() || m_bChecked)
        return FaceState::kDown;
    return FaceState::kNormal;
}

const QImage& CxSkinButton::NormalStateFace() const {
    if (m_normal.isNull())
        return m_normal;
    if (m_bHovering && !m_over.isNull())
        return m_over;
    if (hasFocus() && !m_focus.isNull())
        return m_focus;
    return m_normal;
}

QImage CxSkinButton::Placed(const QImage& picture, const QSize& size) const {
    if (m_nDrawMode == kDrawStretched)
        return picture.scaled(size).convertToFormat(QImage::Format_ARGB32);
    QImage placed(size, QImage::Format_ARGB32);
    placed.fill(Qt::white);
    QPainter painter(&placed);
    painter.drawImage(QPoint(0, 0), picture);
    return placed;
}

QImage CxSkinButton::ComposeFace(const QImage& face, const QRect& rect) const {
    QImage composed = Placed(face, rect.size());
    const QImage mask = Placed(m_mask, rect.size());
    for (int y = 0; y < composed.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(composed.scanLine(y));
        const auto* in = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < composed.width(); ++x) {
            if (isTransparentPixel(in[x], kTransparentMaskColor))
                out[x] = 0;
        }
    }
    return composed;
}

void CxSkinButton::FillWithBitmap(QPainter& painter, const QImage& picture,
                                  const QRect& rect) const {
    if (picture.isNull())
        return;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    for (int y = rect.top(); y <= rect.bottom(); y += picture.height()) {
        for (int x = rect.left(); x <= rect.right(); x += picture.width())
            painter.drawImage(QPoint(x, y), picture);
    }
    painter.restore();
}

void CxSkinButton::DrawBitmap(QPainter& painter, const QImage& face, const QRect& rect) const {
    if (face.isNull() || rect.isEmpty()) {
        painter.fillRect(rect, palette().color(QPalette::Button));
        return;
    }
    if (m_nDrawMode == kDrawTiled) {
        FillWithBitmap(painter, face, rect);
        return;
    }
    if (!m_mask.isNull()) {
        painter.drawImage(rect.topLeft(), ComposeFace(face, rect));
        return;
    }
    if (m_nDrawMode == kDrawStretched)
        painter.drawImage(rect, face);
    else
        painter.drawImage(rect.topLeft(), face, QRect(QPoint(0, 0), rect.size()));
}

void CxSkinButton::DrawButton(QPainter& painter, const QImage& face, FaceState state) {
    const QRect item = rect();
    const int inset = m_nFocusMargin + 2;
    QRect textRect = item.adjusted(inset, 0, -inset, 0);
    QColor textColor = m_textColor;
    DrawBitmap(painter, face, item);
    if (state == FaceState::kDisabled) {
        if (m_nBorder != 0)
            qDrawShadePanel(&painter, item, palette(), false, kEdgeWidth);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text());
        textRect.translate(-1, -1);
        textColor = palette().color(QPalette::Disabled, QPalette::WindowText);
    } else {
        if (state == FaceState::kDown)
            textRect.translate(1, 1);
        if (m_nBorder != 0)
            qDrawShadePanel(&painter, item, palette(), state == FaceState::kDown, kEdgeWidth);
        if (hasFocus() && m_nFocusMargin > 0) {
            QStyleOptionFocusRect option;
            option.initFrom(this);
            option.rect =
                item.adjusted(m_nFocusMargin, m_nFocusMargin, -m_nFocusMargin, -m_nFocusMargin);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        }
    }
    painter.setPen(textColor);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text());
}

void CxSkinButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const FaceState state = CurrentState();
    const QImage& face = state == FaceState::kDisabled ? m_disabled
                         : state == FaceState::kDown   ? m_down
                                                       : NormalStateFace();
    DrawButton(painter, face, state);
}

void CxSkinButton::enterEvent(QEnterEvent* event) {
    if (!m_bHovering) {
        m_bHovering = true;
        update();
    }
    QAbstractButton::enterEvent(event);
}

void CxSkinButton::leaveEvent(QEvent* event) {
    m_bHovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CxSkinButton::mousePressEvent(QMouseEvent* event) {
    // A press ends the hover: the pressed face replaces the over face.
    m_bHovering = false;
    QAbstractButton::mousePressEvent(event);
}

void CxSkinButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_kind != kPushButton &&
        hitButton(event->position().toPoint()))
        ToggleByUser();
    QAbstractButton::mouseReleaseEvent(event);
}

void CxSkinButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && m_kind != kPushButton)
        ToggleByUser();
    QAbstractButton::keyPressEvent(event);
}
