#include "controls/CMultiLineToolTipCtrl.h"

#include <cmath>

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

namespace {

// Before it is placed, a tip sits where the desktop's own tooltips appear:
// just below and right of the pointer's tip.
constexpr QPoint kBelowPointer(2, 16);

constexpr Qt::WindowFlags kTipFlags = Qt::ToolTip | Qt::FramelessWindowHint;

bool isDescendantOf(const QObject* object, const QWidget* ancestor) {
    for (; object != nullptr; object = object->parent()) {
        if (object == ancestor)
            return true;
        if (object->isWidgetType() && static_cast<const QWidget*>(object)->isWindow())
            return false;
    }
    return false;
}

}  // namespace

CMultiLineToolTipCtrl::CMultiLineToolTipCtrl(QWidget* owner) : QWidget(owner, kTipFlags) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(QToolTip::font());
    m_initialTimer.setSingleShot(true);
    m_initialTimer.setInterval(QApplication::doubleClickInterval());
    m_autoPopTimer.setSingleShot(true);
    m_autoPopTimer.setInterval(10 * QApplication::doubleClickInterval());
    connect(&m_initialTimer, &QTimer::timeout, this, &CMultiLineToolTipCtrl::ShowTip);
    connect(&m_autoPopTimer, &QTimer::timeout, this, &CMultiLineToolTipCtrl::Pop);
}

CMultiLineToolTipCtrl::~CMultiLineToolTipCtrl() {
    WatchApplication(false);
}

void CMultiLineToolTipCtrl::WatchApplication(bool watch) {
    if (watch == m_bWatching || qApp == nullptr)
        return;
    // Tools do not track the mouse, so their moves are seen application-wide.
    if (watch)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    m_bWatching = watch;
}

CMultiLineToolTipCtrl::Tool* CMultiLineToolTipCtrl::FindTool(QWidget* widget, int toolId) {
    for (Tool& tool : m_tools)
        if (tool.widget == widget && tool.id == toolId)
            return &tool;
    return nullptr;
}

const CMultiLineToolTipCtrl::Tool* CMultiLineToolTipCtrl::FindTool(QWidget* widget,
                                                                   int toolId) const {
    return const_cast<CMultiLineToolTipCtrl*>(this)->FindTool(widget, toolId);
}

bool CMultiLineToolTipCtrl::AddTool(QWidget* widget, const QString& text, const QRect& rect,
                                    int toolId) {
    if (widget == nullptr)
        return false;
    ForgetDeadTools();
    if (Tool* tool = FindTool(widget, toolId)) {
        tool->rect = rect;
        tool->text = text;
    } else {
        m_tools.push_back(Tool{widget, toolId, rect, text});
    }
    WatchApplication(true);
    return true;
}

void CMultiLineToolTipCtrl::DelTool(QWidget* widget, int toolId) {
    std::erase_if(m_tools, [&](const Tool& tool) {
        return tool.widget.isNull() || (tool.widget == widget && tool.id == toolId);
    });
    if (m_currentWidget == widget && m_currentId == toolId)
        Pop();
    if (m_tools.empty())
        WatchApplication(false);
}

void CMultiLineToolTipCtrl::ForgetDeadTools() {
    std::erase_if(m_tools, [](const Tool& tool) { return tool.widget.isNull(); });
}

void CMultiLineToolTipCtrl::UpdateTipText(const QString& text, QWidget* widget, int toolId) {
    Tool* tool = FindTool(widget, toolId);
    if (tool == nullptr)
        return;
    tool->text = text;
    if (m_currentWidget == widget && m_currentId == toolId) {
        m_strText = text;
        if (isVisible()) {
            PlaceAtPointer();
            update();
        }
    }
}

QString CMultiLineToolTipCtrl::GetToolText(QWidget* widget, int toolId) const {
    const Tool* tool = FindTool(widget, toolId);
    return tool != nullptr ? tool->text : QString();
}

void CMultiLineToolTipCtrl::SetDelayTime(DelayKind kind, int milliseconds) {
    (kind == kInitialDelay ? m_initialTimer : m_autoPopTimer).setInterval(qMax(0, milliseconds));
}

int CMultiLineToolTipCtrl::GetDelayTime(DelayKind kind) const {
    return (kind == kInitialDelay ? m_initialTimer : m_autoPopTimer).interval();
}

void CMultiLineToolTipCtrl::SetMargin(const QMargins& margins) {
    m_margins = margins;
    if (isVisible()) {
        PlaceAtPointer();
        update();
    }
}

void CMultiLineToolTipCtrl::Pop() {
    m_initialTimer.stop();
    m_autoPopTimer.stop();
    m_currentWidget = nullptr;
    m_currentId = 0;
    hide();
}

const CMultiLineToolTipCtrl::Tool* CMultiLineToolTipCtrl::ToolAt(QObject* receiver,
                                                                 const QPoint& globalPos) const {
    for (const Tool& tool : m_tools) {
        QWidget* widget = tool.widget;
        if (widget == nullptr || !widget->isVisible() || !isDescendantOf(receiver, widget))
            continue;
        const QRect area = tool.rect.isEmpty() ? widget->rect() : tool.rect;
        if (area.contains(widget->mapFromGlobal(globalPos)))
            return &tool;
    }
    return nullptr;
}

void CMultiLineToolTipCtrl::OnPointerMoved(QObject* receiver, const QPoint& globalPos) {
    m_pointer = globalPos;
    const Tool* tool = ToolAt(receiver, globalPos);
    if (tool == nullptr) {
        if (m_currentWidget != nullptr)
            Pop();
        return;
    }
    if (tool->widget == m_currentWidget && tool->id == m_currentId)
        return;
    hide();
    m_autoPopTimer.stop();
    m_currentWidget = tool->widget;
    m_currentId = tool->id;
    m_strText = tool->text;
    m_initialTimer.start();
}

void CMultiLineToolTipCtrl::setVisible(bool visible) {
    if (!visible || m_bShowingTip)
        QWidget::setVisible(visible);
}

// A new parent (the skin puts its controls into their window) would make the
// tip a child widget: it stays a tooltip window of its owner.
bool CMultiLineToolTipCtrl::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange && windowType() != Qt::ToolTip)
        setWindowFlags(kTipFlags);
    return handled;
}

bool CMultiLineToolTipCtrl::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseMove:
            OnPointerMoved(watched, static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            break;
        case QEvent::Leave:
            if (watched == m_currentWidget)
                Pop();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
            if (m_currentWidget != nullptr)
                Pop();
            break;
        default:
            break;
    }
    return false;
}

void CMultiLineToolTipCtrl::ShowTip() {
    if (m_currentWidget == nullptr)
        return;
    const Tool* tool = FindTool(m_currentWidget, m_currentId);
    if (tool == nullptr || tool->text.isEmpty())
        return;
    m_strText = tool->text;
    PlaceAtPointer();
    m_bShowingTip = true;
    show();
    m_bShowingTip = false;
    raise();
    if (m_autoPopTimer.interval() > 0)
        m_autoPopTimer.start();
}

ToolTipTextSize CMultiLineToolTipCtrl::MeasureText() const {
    const QFontMetricsF metrics(font());
    return measureToolTipText(m_strText, [&metrics](QStringView line) {
        return int(std::ceil(metrics.horizontalAdvance(line.toString())));
    });
}

// Lines are spaced as Qt draws them, which for most faces is the font height.
void CMultiLineToolTipCtrl::PlaceAtPointer() {
    ToolTipPlacement placement;
    placement.window = QRect(m_pointer + kBelowPointer, size());
    placement.frame = QSize(0, 0);
    placement.text = MeasureText();
    placement.lineHeight = fontMetrics().lineSpacing();
    placement.margins = m_margins;
    placement.pointer = m_pointer;
    const QScreen* screen = QGuiApplication::screenAt(m_pointer);
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    placement.screen = screen != nullptr ? screen->geometry() : QRect(QPoint(0, 0), QSize(1, 1));
    setGeometry(placeToolTip(placement));
}

void CMultiLineToolTipCtrl::paintEvent(QPaintEvent*) {
    if (m_strText.isEmpty())
        return;
    const ToolTipTextSize measured = MeasureText();
    QPainter painter(this);
    painter.fillRect(rect(), SkinColorToQColor(m_clrBackground));
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(SkinColorToQColor(m_clrText));
    const QRect textArea = rect().marginsRemoved(m_margins);
    const QString text = toolTipTextWithoutCarriageReturns(m_strText);
    if (measured.lines == 1)
        painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    else
        painter.drawText(textArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
}
