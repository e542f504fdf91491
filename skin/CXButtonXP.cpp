#include "skin/CXButtonXP.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <qdrawutil.h>

#include "skin/SkinGrayIcon.h"
#include "skin/XButtonLook.h"

namespace {

bool isPressKey(int key) {
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The style state that shows a theme state.
QStyle::State styleStateFor(skin::ButtonThemeState state) {
    QStyle::State flags = QStyle::State_Enabled;
    switch (state) {
        case skin::ButtonThemeState::Normal:
        case skin::ButtonThemeState::Defaulted:
            flags |= QStyle::State_Raised;
            break;
        case skin::ButtonThemeState::Hot:
            flags |= QStyle::State_Raised | QStyle::State_MouseOver;
            break;
        case skin::ButtonThemeState::Pressed:
            flags |= QStyle::State_Sunken;
            break;
        case skin::ButtonThemeState::Disabled:
            flags = QStyle::State_Raised;
            break;
    }
    return flags;
}

}  // namespace

CXButtonXP::CXButtonXP() {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

CXButtonXP::~CXButtonXP() = default;

void CXButtonXP::Redraw() {
    repaint();
}

void CXButtonXP::SetPushedState(bool pushed) {
    m_bPushedState = pushed;
    Redraw();
}

void CXButtonXP::EnableThemedLook(bool enable) {
    m_bThemedLookEnabled = enable;
    Redraw();
}

void CXButtonXP::ReloadTheme() {
    m_bReloadTheme = true;
    TakeSnapshotWhenDue();
    Redraw();
}

void CXButtonXP::showEvent(QShowEvent* event) {
    QPushButton::showEvent(event);
    TakeSnapshotWhenDue();
}

// Outside painting, as the parent has to paint itself for it.
void CXButtonXP::TakeSnapshotWhenDue() {
    if (!m_bReloadTheme || !isVisible())
        return;
    m_bReloadTheme = false;
    TakeParentSnapshot();
}

void CXButtonXP::SetButtonIcon(const QPixmap& icon, int alignment) {
    m_icon = icon;
    m_grayIcon = skin::grayscaleIcon(icon);
    m_nIconAlignment = alignment == kIconRight ? kIconRight : kIconLeft;
    Redraw();
}

void CXButtonXP::SetBackColor(SkinColorRef color) {
    m_clrBackground = color;
    Redraw();
}

void CXButtonXP::SetTextColor(SkinColorRef color) {
    m_clrText = color;
    Redraw();
}

bool CXButtonXP::IsThemedLook() const {
    return m_bThemedLookEnabled && m_clrBackground == kSkinNoBackground &&
           m_clrText == kSkinNoBackground;
}

// The parent renders itself with its children, this button drawing nothing
// meanwhile, so the snapshot is what shows under the button without it.
void CXButtonXP::TakeParentSnapshot() {
    QWidget* parent = parentWidget();
    if (parent == nullptr) {
        m_snapshot = QPixmap();
        return;
    }
    m_bSnapshotting = true;
    m_snapshot = parent->grab(geometry());
    m_bSnapshotting = false;
}

void CXButtonXP::paintEvent(QPaintEvent*) {
    if (m_bSnapshotting)
        return;
    const bool cursorOn = rect().contains(mapFromGlobal(QCursor::pos()));
    const bool pressed =
        skin::buttonLooksPressed(m_bToggleMode, m_bPushedState, m_bMouseDown, cursorOn, isDown());
    const bool disabled = !isEnabled();
    bool focusOrDefault = hasFocus() || isDefault();

    QPainter painter(this);
    if (m_bToolbarLook) {
        if (!m_snapshot.isNull())
            painter.drawPixmap(0, 0, m_snapshot);
        focusOrDefault = false;
    }
    if (IsThemedLook())
        DrawThemed(painter, pressed, disabled, focusOrDefault);
    else
        DrawClassic(painter, pressed, focusOrDefault);
    DrawIconAndText(painter, pressed, disabled);

    if (hasFocus() && !m_bToolbarLook) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void CXButtonXP::DrawThemed(QPainter& painter, bool pressed, bool disabled, bool focusOrDefault) {
    const skin::ButtonThemeState state =
        skin::buttonThemeState(pressed, disabled, focusOrDefault, m_bHover);
    if (m_bToolbarLook) {
        QStyleOptionToolButton option;
        option.initFrom(this);
        option.state = styleStateFor(state) | QStyle::State_AutoRaise;
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
        return;
    }
    QStyleOptionButton option;
    option.initFrom(this);
    option.state = styleStateFor(state);
    if (state == skin::ButtonThemeState::Defaulted)
        option.features |= QStyleOptionButton::DefaultButton;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
}

void CXButtonXP::DrawClassic(QPainter& painter, bool pressed, bool focusOrDefault) {
    const QColor face = m_clrBackground == kSkinNoBackground ? palette().color(QPalette::Button)
                                                             : SkinColorToQColor(m_clrBackground);
    QRect area = rect();
    if (!(m_bToolbarLook && m_clrBackground == kSkinNoBackground))
        painter.fillRect(area.adjusted(1, 1, -1, -1), face);
    if (focusOrDefault) {
        if (!(m_bToggleMode && pressed)) {
            painter.setPen(Qt::black);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(area.adjusted(0, 0, -1, -1));
        }
        area.adjust(1, 1, -1, -1);
    }
    QPalette edges = palette();
    edges.setColor(QPalette::Button, face);
    if (pressed)
        qDrawWinButton(&painter, area, edges, true, nullptr);
    else if (!m_bToolbarLook)
        qDrawWinButton(&painter, area, edges, false, nullptr);
}

void CXButtonXP::DrawIconAndText(QPainter& painter, bool pressed, bool disabled) {
    const bool themed = IsThemedLook();
    const int shift = pressed && !themed ? 1 : 0;
    const QString caption = text();
    QRect textRect = rect();
    if (!m_icon.isNull()) {
        const int iconWidth = m_icon.width();
        int x = (width() - iconWidth) / 2;
        if (!caption.isEmpty() && m_nIconAlignment == kIconLeft) {
            x = iconWidth / 2;
            textRect.setCoords(2 * iconWidth, 0, width() - iconWidth / 2 - 1, height() - 1);
        } else if (!caption.isEmpty()) {
            x = width() - iconWidth / 2 - iconWidth;
            textRect.setCoords(iconWidth / 2, 0, width() - iconWidth / 2 - iconWidth - 1,
                               height() - 1);
        }
        const int y = (height() - m_icon.height()) / 2;
        const QPoint at(x + shift, y + shift);
        if (!disabled)
            painter.drawPixmap(at, m_icon);
        else if (!m_grayIcon.isNull())
            painter.drawPixmap(at, m_grayIcon);
        else
            style()->drawItemPixmap(&painter, QRect(at, m_icon.size()), Qt::AlignCenter,
                                    style()->generatedIconPixmap(QIcon::Disabled, m_icon, nullptr));
    }
    if (caption.isEmpty())
        return;
    textRect.translate(shift, shift);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    painter.setFont(font());
    if (themed && !m_bToolbarLook) {
        style()->drawItemText(&painter, textRect, flags, palette(), !disabled, caption,
                              QPalette::ButtonText);
        return;
    }
    if (disabled) {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(textRect.translated(1, 1), flags, caption);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawText(textRect, flags, caption);
        return;
    }
    painter.setPen(m_clrText == kSkinNoBackground ? palette().color(QPalette::ButtonText)
                                                  : SkinColorToQColor(m_clrText));
    painter.drawText(textRect, flags, caption);
}

void CXButtonXP::SendKeyAsMouse(QEvent::Type type) {
    const QPointF at(1, 1);
    QMouseEvent mouse(type, at, mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    if (type == QEvent::MouseButtonPress)
        mousePressEvent(&mouse);
    else
        mouseReleaseEvent(&mouse);
}

void CXButtonXP::keyPressEvent(QKeyEvent* event) {
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    if (isPressKey(event->key())) {
        SendKeyAsMouse(QEvent::MouseButtonPress);
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void CXButtonXP::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    if (isPressKey(event->key())) {
        SendKeyAsMouse(QEvent::MouseButtonRelease);
        event->accept();
        return;
    }
    QPushButton::keyReleaseEvent(event);
}

void CXButtonXP::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_bMouseDown = true;
        if (m_bToggleMode) {
            m_bPushedState = !m_bPushedState;
            update();
        }
    }
    QPushButton::mousePressEvent(event);
}

void CXButtonXP::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_bMouseDown = false;
        if (m_bDoubleClickPending) {
            setDown(false);
            m_bDoubleClickPending = false;
            emit clicked(isChecked());
        }
        if (m_bToggleMode && !rect().contains(event->position().toPoint())) {
            m_bPushedState = !m_bPushedState;
            update();
        }
    }
    QPushButton::mouseReleaseEvent(event);
}

// A double click takes the place of the second press: a toggle button only
// shows its state again, while a normal button is held down and completes
// its second click at the release.
void CXButtonXP::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (m_bToggleMode) {
            update();
        } else {
            setDown(true);
            m_bDoubleClickPending = true;
        }
    }
    event->accept();
}

void CXButtonXP::mouseMoveEvent(QMouseEvent* event) {
    const bool hover = rect().contains(event->position().toPoint());
    if (hover != m_bHover) {
        m_bHover = hover;
        update();
    }
    QPushButton::mouseMoveEvent(event);
}

void CXButtonXP::leaveEvent(QEvent* event) {
    m_bHover = false;
    Redraw();
    QPushButton::leaveEvent(event);
}
