#include "client/messages/FrameAttention.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include "platform/MessageDispatcher.h"

FrameAttention::FrameAttention(QWidget& window, std::function<void()> touched)
    : m_window(window), m_touched(std::move(touched)) {}

FrameAttention::~FrameAttention() {
    if (m_bWaiting)
        qApp->removeEventFilter(this);
}

void FrameAttention::Start(platform::WindowHandle handle) {
    m_handle = handle;
    platform::setTimer(handle, kFlashTimer, kFlashPeriodMs);
    if (!m_bWaiting)
        qApp->installEventFilter(this);
    m_bWaiting = true;
}

void FrameAttention::OnFlashTimer() {
    if (!m_bWaiting)
        return;
    m_bFlashState = !m_bFlashState;
    if (m_bFlashState)
        QApplication::alert(&m_window, static_cast<int>(kFlashPeriodMs));
}

void FrameAttention::OnFirstTouch() {
    m_bWaiting = false;
    m_bFlashState = false;
    platform::killTimer(m_handle, kFlashTimer);
    qApp->removeEventFilter(this);
    if (m_touched)
        m_touched();
}

bool FrameAttention::IsInsideWindow(const QObject* object) const {
    if (!object->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(object);
    return widget == &m_window || m_window.isAncestorOf(widget);
}

bool FrameAttention::eventFilter(QObject* watched, QEvent* event) {
    if (!m_bWaiting || !IsInsideWindow(watched))
        return false;
    bool touch = event->type() == QEvent::KeyPress;
    if (event->type() == QEvent::MouseButtonPress) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        touch = button == Qt::LeftButton || button == Qt::RightButton;
    }
    const bool activation = watched == &m_window && (event->type() == QEvent::ActivationChange ||
                                                     event->type() == QEvent::WindowStateChange);
    if (activation)
        touch = m_window.isVisible() && !m_window.isMinimized() && m_window.isActiveWindow();
    if (touch)
        OnFirstTouch();
    return false;
}
