#include "skin/CSimpleSplitter.h"

#include <QMouseEvent>
#include <QPainter>

#include "skin/SimpleSplitterShares.h"

namespace {

// Inverts every other pixel under it, the halftone tracker of a drag; it
// paints over the panes and the bar after them.
class SplitterTracker final : public QWidget {
public:
    explicit SplitterTracker(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(rect(), QBrush(Qt::white, Qt::Dense4Pattern));
    }
};

}  // namespace

CSimpleSplitter::CSimpleSplitter(int panes, unsigned orientation, int minSize, int thickness)
    : m_nPanes(qMax(1, panes)),
      m_nOrientation(orientation),
      m_nMinSize(minSize),
      m_nThickness(thickness),
      m_panes(m_nPanes),
      m_shares(skin::initialShares(m_nPanes)) {
    m_tracker = new SplitterTracker(this);
    setCursor(SideBySide() ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    RecalcLayout();
}

CSimpleSplitter::~CSimpleSplitter() = default;

bool CSimpleSplitter::Create(QWidget* parent, int id) {
    if (parent == nullptr)
        return false;
    setParent(parent);
    setGeometry(parent->rect());
    m_nControlId = id;
    show();
    return true;
}

bool CSimpleSplitter::CreatePane(int index, QWidget* pane) {
    if (index < 0 || index >= m_nPanes || pane == nullptr)
        return false;
    pane->setParent(this);
    SetPane(index, pane);
    pane->show();
    m_tracker->raise();
    return true;
}

void CSimpleSplitter::SetPane(int index, QWidget* pane) {
    if (index < 0 || index >= m_nPanes)
        return;
    m_panes[index] = pane;
    if (pane != nullptr)
        pane->setGeometry(GetPaneRect(index));
}

QWidget* CSimpleSplitter::GetPane(int index) const {
    return index >= 0 && index < m_nPanes ? m_panes[index].data() : nullptr;
}

void CSimpleSplitter::SetActivePane(int index) {
    if (QWidget* pane = GetPane(index))
        pane->setFocus();
}

QWidget* CSimpleSplitter::GetActivePane(int* index) const {
    for (int i = 0; i < m_nPanes; ++i) {
        QWidget* pane = m_panes[i];
        if (pane != nullptr && pane->hasFocus()) {
            if (index != nullptr)
                *index = i;
            return pane;
        }
    }
    return nullptr;
}

void CSimpleSplitter::SetPaneSizes(const QList<int>& sizes) {
    if (sizes.size() != m_nPanes)
        return;
    m_shares = skin::sharesFromSizes(sizes);
    RecalcLayout();
    ResizePanes();
}

QRect CSimpleSplitter::GetPaneRect(int index) const {
    if (index < 0 || index >= m_nPanes)
        return QRect();
    const int from = m_positions[index];
    const int to = m_positions[index + 1] - m_nThickness;
    return SideBySide() ? QRect(from, 0, to - from, height()) : QRect(0, from, width(), to - from);
}

void CSimpleSplitter::SetThickness(int thickness) {
    m_nThickness = qMax(0, thickness);
    RecalcLayout();
    ResizePanes();
    update();
}

void CSimpleSplitter::RecalcLayout() {
    const skin::SimpleSplitterLayout layout =
        skin::layoutSimpleSplitter(m_shares, Length(), m_nMinSize, m_nThickness);
    m_shares = layout.shares;
    m_positions = layout.positions;
}

void CSimpleSplitter::ResizePanes() {
    for (int i = 0; i < m_nPanes; ++i) {
        if (QWidget* pane = m_panes[i])
            pane->setGeometry(GetPaneRect(i));
    }
}

void CSimpleSplitter::LoadBarImage(const QString& horizontal, const QString& vertical) {
    m_horizontalBar = horizontal.isEmpty() ? QPixmap() : QPixmap(horizontal);
    m_verticalBar = vertical.isEmpty() ? QPixmap() : QPixmap(vertical);
    update();
}

void CSimpleSplitter::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RecalcLayout();
    ResizePanes();
}

QRect CSimpleSplitter::BarRectBefore(int position, int length) const {
    return SideBySide() ? QRect(position - m_nThickness, 0, m_nThickness, length)
                        : QRect(0, position - m_nThickness, length, m_nThickness);
}

void CSimpleSplitter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPixmap& picture = SideBySide() ? m_verticalBar : m_horizontalBar;
    const int across = SideBySide() ? height() : width();
    for (int bar = 1; bar < m_nPanes; ++bar) {
        const QRect area = BarRectBefore(m_positions[bar], across);
        if (!picture.isNull())
            painter.drawPixmap(area, picture);
        else
            painter.fillRect(area, palette().color(QPalette::Button));
    }
}

void CSimpleSplitter::MoveTracker() {
    m_tracker->setGeometry(BarRectBefore(m_nTrackerPosition, m_nTrackerLength));
    m_tracker->raise();
    m_tracker->show();
}

void CSimpleSplitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_nPanes < 2)
        return;
    const int along = Along(event->position().toPoint());
    m_nTrackedBar = m_nPanes - 1;
    for (int bar = 1; bar < m_nPanes; ++bar) {
        if (m_positions[bar] >= along) {
            m_nTrackedBar = bar;
            break;
        }
    }
    m_nTrackerPosition = m_positions[m_nTrackedBar];
    m_nTrackerOffset = along - m_nTrackerPosition;
    m_nTrackerLength = SideBySide() ? height() : width();
    MoveTracker();
}

void CSimpleSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (!IsTracking())
        return;
    const int lowest = m_positions[m_nTrackedBar - 1] + m_nMinSize + m_nThickness;
    const int highest = m_positions[m_nTrackedBar + 1] - m_nMinSize - m_nThickness;
    const int wanted = Along(event->position().toPoint()) - m_nTrackerOffset;
    m_nTrackerPosition = qMax(lowest, qMin(wanted, highest));
    MoveTracker();
}

void CSimpleSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (!IsTracking() || event->button() != Qt::LeftButton)
        return;
    m_tracker->hide();
    const int bar = m_nTrackedBar;
    m_nTrackedBar = 0;
    m_positions[bar] = m_nTrackerPosition;
    const int space = Space();
    const int before = m_positions[bar] - m_positions[bar - 1] - m_nThickness;
    const int after = m_positions[bar + 1] - m_positions[bar] - m_nThickness;
    m_shares[bar - 1] = skin::pixelsToShare(before, space);
    m_shares[bar] = skin::pixelsToShare(after, space);
    ResizePanes();
    update();
}
