#include "skin/CFlatSplitterWnd.h"

#include <climits>

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStyle>

#include "skin/CSimpleSplitter.h"

namespace {

SkinColorRef toSkinColor(const QColor& color) {
    return SkinRgb(quint8(color.red()), quint8(color.green()), quint8(color.blue()));
}

// A pane that is itself a splitter reaches over the border around it.
QRect paneArea(QWidget* pane, const QRect& area) {
    if (dynamic_cast<CFlatSplitterWnd*>(pane) != nullptr ||
        dynamic_cast<CSimpleSplitter*>(pane) != nullptr)
        return area.adjusted(-1, -1, 1, 1);
    return area;
}

}  // namespace

CFlatSplitterWnd::CFlatSplitterWnd(int rows, int columns)
    : m_nRows(qMax(1, rows)),
      m_nColumns(qMax(1, columns)),
      m_rows(m_nRows),
      m_columns(m_nColumns),
      m_panes(m_nRows * m_nColumns),
      m_clrBtnShadow(toSkinColor(palette().color(QPalette::Dark))),
      m_clrBtnHighlight(toSkinColor(palette().color(QPalette::Light))),
      m_clrBtnFace(toSkinColor(palette().color(QPalette::Button))) {}

CFlatSplitterWnd::~CFlatSplitterWnd() = default;

void CFlatSplitterWnd::SetBtnColor(SkinColorRef shadow, SkinColorRef highlight, SkinColorRef face) {
    m_clrBtnShadow = shadow;
    m_clrBtnHighlight = highlight;
    m_clrBtnFace = face;
    update();
}

void CFlatSplitterWnd::SetDrawSplitterBorder(bool draw) {
    m_bDrawSplitterBorder = draw;
    m_nBorder = draw ? 1 : 0;
    RecalcLayout();
}

void CFlatSplitterWnd::LoadBarImage(int thickness, const QString& first, const QString& second) {
    m_bFirstBarLoaded = false;
    m_bSecondBarLoaded = false;
    if (!first.isEmpty() && m_firstBar.load(first)) {
        m_nColumnGap = thickness + 1;
        m_bFirstBarLoaded = true;
    }
    if (!second.isEmpty() && m_secondBar.load(second)) {
        m_nRowGap = thickness;
        m_bSecondBarLoaded = true;
    }
    RecalcLayout();
}

void CFlatSplitterWnd::SetPane(int row, int column, QWidget* pane) {
    if (row < 0 || row >= m_nRows || column < 0 || column >= m_nColumns)
        return;
    m_panes[row * m_nColumns + column] = pane;
    if (pane != nullptr && pane->parentWidget() != this) {
        pane->setParent(this);
        pane->show();
    }
    RecalcLayout();
}

void CFlatSplitterWnd::SetScrollBars(bool horizontal, bool vertical) {
    qDeleteAll(m_columnScrollBars);
    m_columnScrollBars.clear();
    qDeleteAll(m_rowScrollBars);
    m_rowScrollBars.clear();
    delete m_sizeBox;
    m_sizeBox = nullptr;
    for (int column = 0; horizontal && column < m_nColumns; ++column)
        m_columnScrollBars.append(new QScrollBar(Qt::Horizontal, this));
    for (int row = 0; vertical && row < m_nRows; ++row)
        m_rowScrollBars.append(new QScrollBar(Qt::Vertical, this));
    if (horizontal && vertical)
        m_sizeBox = new QSizeGrip(this);
    RecalcLayout();
}

QScrollBar* CFlatSplitterWnd::GetColumnScrollBar(int column) const {
    return column >= 0 && column < m_columnScrollBars.size() ? m_columnScrollBars[column] : nullptr;
}

QScrollBar* CFlatSplitterWnd::GetRowScrollBar(int row) const {
    return row >= 0 && row < m_rowScrollBars.size() ? m_rowScrollBars[row] : nullptr;
}

int CFlatSplitterWnd::ScrollBarExtent() const {
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

// A scroll bar with less than 2 pixels of room in either direction is hidden.
void CFlatSplitterWnd::PlaceScrollBars(const QRect& inside) {
    const int extent = ScrollBarExtent();
    const auto place = [](QWidget* bar, const QRect& area) {
        if (bar->geometry() != area)
            bar->setGeometry(area);
        bar->setVisible(area.width() >= 2 && area.height() >= 2);
    };
    int x = inside.left();
    for (int column = 0; column < m_columnScrollBars.size(); ++column) {
        place(m_columnScrollBars[column],
              QRect(x, rect().bottom() + 1 - extent, m_columns[column].nCurSize, extent));
        x += m_columns[column].nCurSize + m_nColumnGap;
    }
    int y = inside.top();
    for (int row = 0; row < m_rowScrollBars.size(); ++row) {
        place(m_rowScrollBars[row],
              QRect(rect().right() + 1 - extent, y, extent, m_rows[row].nCurSize));
        y += m_rows[row].nCurSize + m_nRowGap;
    }
    if (m_sizeBox != nullptr)
        place(m_sizeBox,
              QRect(rect().right() + 1 - extent, rect().bottom() + 1 - extent, extent, extent));
}

QWidget* CFlatSplitterWnd::GetPane(int row, int column) const {
    if (row < 0 || row >= m_nRows || column < 0 || column >= m_nColumns)
        return nullptr;
    return m_panes[row * m_nColumns + column];
}

void CFlatSplitterWnd::SetRowInfo(int row, int ideal, int minimum) {
    if (row < 0 || row >= m_nRows)
        return;
    m_rows[row].nIdealSize = ideal;
    m_rows[row].nMinSize = minimum;
}

void CFlatSplitterWnd::SetColumnInfo(int column, int ideal, int minimum) {
    if (column < 0 || column >= m_nColumns)
        return;
    m_columns[column].nIdealSize = ideal;
    m_columns[column].nMinSize = minimum;
}

void CFlatSplitterWnd::LayoutRowCol(CRowColInfo* infos, int count, int size, int gap) {
    if (count <= 0)
        return;
    for (int i = 0; i < count - 1; ++i) {
        if (infos[i].nIdealSize < infos[i].nMinSize)
            infos[i].nIdealSize = 0;
        infos[i].nCurSize = infos[i].nIdealSize;
    }
    infos[count - 1].nCurSize = INT_MAX;
    int rest = qMax(0, size);
    for (int i = 0; i < count; ++i) {
        CRowColInfo& info = infos[i];
        if (rest == 0) {
            info.nCurSize = 0;
            continue;
        }
        if (rest < info.nMinSize && i != 0) {
            infos[i - 1].nCurSize += rest + 2;
            info.nCurSize = 0;
            rest = 0;
            continue;
        }
        info.nCurSize = qMin(info.nCurSize, rest);
        rest -= info.nCurSize;
        if (i == count - 1)
            continue;
        if (rest > gap) {
            rest -= gap;
        } else {
            info.nCurSize += rest;
            if (info.nCurSize > gap - 2)
                info.nCurSize -= gap - 2;
            rest = 0;
        }
    }
}

QRect CFlatSplitterWnd::InsideRect() const {
    QRect client = rect();
    if (!m_rowScrollBars.isEmpty())
        client.setRight(client.right() - ScrollBarExtent());
    if (!m_columnScrollBars.isEmpty())
        client.setBottom(client.bottom() - ScrollBarExtent());
    return client.adjusted(m_nBorder, m_nBorder, -m_nBorder, -m_nBorder);
}

void CFlatSplitterWnd::RecalcLayout() {
    const QRect inside = InsideRect();
    LayoutRowCol(m_columns.data(), m_nColumns, inside.width(), m_nColumnGap);
    LayoutRowCol(m_rows.data(), m_nRows, inside.height(), m_nRowGap);
    int y = inside.top();
    for (int row = 0; row < m_nRows; ++row) {
        int x = inside.left();
        for (int column = 0; column < m_nColumns; ++column) {
            QWidget* pane = m_panes[row * m_nColumns + column];
            const QRect area(x, y, m_columns[column].nCurSize, m_rows[row].nCurSize);
            if (pane != nullptr) {
                const QRect wanted = paneArea(pane, area);
                if (pane->geometry() != wanted)
                    pane->setGeometry(wanted);
            }
            x += m_columns[column].nCurSize + m_nColumnGap;
        }
        y += m_rows[row].nCurSize + m_nRowGap;
    }
    PlaceScrollBars(inside);
    update();
}

void CFlatSplitterWnd::OnDrawSplitter(QPainter* painter, ESplitType type, const QRect& rect) {
    if (painter == nullptr)
        return;
    if (type == splitBorder) {
        if (m_bDrawSplitterBorder) {
            painter->setPen(SkinColorToQColor(m_clrBtnShadow));
            painter->drawLine(rect.topLeft(), rect.topRight());
            painter->drawLine(rect.topLeft(), rect.bottomLeft());
            painter->setPen(SkinColorToQColor(m_clrBtnHighlight));
            painter->drawLine(rect.bottomLeft(), rect.bottomRight());
            painter->drawLine(rect.topRight(), rect.bottomRight());
        }
        return;
    }
    if (type != splitBar)
        return;
    if (rect.width() > rect.height() && m_bFirstBarLoaded) {
        painter->drawPixmap(QRect(rect.left(), rect.top() + 1, rect.width(), rect.height() - 1),
                            m_firstBar);
    } else if (rect.height() > rect.width() && m_bSecondBarLoaded) {
        painter->drawPixmap(rect, m_secondBar);
    } else {
        painter->fillRect(rect, SkinColorToQColor(m_clrBtnFace));
    }
}

void CFlatSplitterWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RecalcLayout();
}

void CFlatSplitterWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintFrame(&painter);
    if (m_nTrackColumn < 0 && m_nTrackRow < 0)
        return;
    const QRect inside = InsideRect();
    const QBrush halftone(SkinColorToQColor(m_clrBtnShadow), Qt::Dense4Pattern);
    if (m_nTrackColumn >= 0)
        painter.fillRect(QRect(m_trackPos.x(), inside.top(), m_nColumnGap, inside.height()),
                         halftone);
    if (m_nTrackRow >= 0)
        painter.fillRect(QRect(inside.left(), m_trackPos.y(), inside.width(), m_nRowGap), halftone);
}

void CFlatSplitterWnd::PaintFrame(QPainter* painterPtr) {
    QPainter& painter = *painterPtr;
    const QRect inside = InsideRect();
    int x = inside.left();
    for (int column = 0; column + 1 < m_nColumns; ++column) {
        x += m_columns[column].nCurSize;
        OnDrawSplitter(&painter, splitBar, QRect(x, inside.top(), m_nColumnGap, inside.height()));
        x += m_nColumnGap;
    }
    int y = inside.top();
    for (int row = 0; row + 1 < m_nRows; ++row) {
        y += m_rows[row].nCurSize;
        OnDrawSplitter(&painter, splitBar, QRect(inside.left(), y, inside.width(), m_nRowGap));
        y += m_nRowGap;
    }
    if (!m_bDrawSplitterBorder)
        return;
    y = inside.top();
    for (int row = 0; row < m_nRows; ++row) {
        x = inside.left();
        for (int column = 0; column < m_nColumns; ++column) {
            const QRect area(x, y, m_columns[column].nCurSize, m_rows[row].nCurSize);
            OnDrawSplitter(&painter, splitBorder,
                           area.adjusted(-m_nBorder, -m_nBorder, m_nBorder, m_nBorder));
            x += m_columns[column].nCurSize + m_nColumnGap;
        }
        y += m_rows[row].nCurSize + m_nRowGap;
    }
}

int CFlatSplitterWnd::ColumnStart(int column) const {
    int x = InsideRect().left();
    for (int i = 0; i < column; ++i)
        x += m_columns[i].nCurSize + m_nColumnGap;
    return x;
}

int CFlatSplitterWnd::RowStart(int row) const {
    int y = InsideRect().top();
    for (int i = 0; i < row; ++i)
        y += m_rows[i].nCurSize + m_nRowGap;
    return y;
}

int CFlatSplitterWnd::ColumnBarAt(int x) const {
    for (int column = 0; column + 1 < m_nColumns; ++column) {
        const int bar = ColumnStart(column) + m_columns[column].nCurSize;
        if (x >= bar && x < bar + m_nColumnGap)
            return column;
    }
    return -1;
}

int CFlatSplitterWnd::RowBarAt(int y) const {
    for (int row = 0; row + 1 < m_nRows; ++row) {
        const int bar = RowStart(row) + m_rows[row].nCurSize;
        if (y >= bar && y < bar + m_nRowGap)
            return row;
    }
    return -1;
}

// The tracker stays inside the panes' area so a bar is never dragged off it.
QPoint CFlatSplitterWnd::ClampedTracker(const QPoint& point) const {
    const QRect inside = InsideRect();
    const QPoint wanted = point - m_trackOffset;
    return QPoint(
        qBound(inside.left(), wanted.x(), qMax(inside.left(), inside.right() + 1 - m_nColumnGap)),
        qBound(inside.top(), wanted.y(), qMax(inside.top(), inside.bottom() + 1 - m_nRowGap)));
}

void CFlatSplitterWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    m_nTrackColumn = ColumnBarAt(point.x());
    m_nTrackRow = RowBarAt(point.y());
    if (m_nTrackColumn < 0 && m_nTrackRow < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int barX = m_nTrackColumn < 0
                         ? point.x()
                         : ColumnStart(m_nTrackColumn) + m_columns[m_nTrackColumn].nCurSize;
    const int barY =
        m_nTrackRow < 0 ? point.y() : RowStart(m_nTrackRow) + m_rows[m_nTrackRow].nCurSize;
    m_trackOffset = point - QPoint(barX, barY);
    m_trackPos = QPoint(barX, barY);
    update();
}

void CFlatSplitterWnd::mouseMoveEvent(QMouseEvent* event) {
    if (m_nTrackColumn < 0 && m_nTrackRow < 0) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    m_trackPos = ClampedTracker(event->position().toPoint());
    update();
}

// The held row or column asks for the size up to the bar; below its
// minimum it asks for nothing and the layout folds it away.
void CFlatSplitterWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || (m_nTrackColumn < 0 && m_nTrackRow < 0)) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_trackPos = ClampedTracker(event->position().toPoint());
    if (m_nTrackColumn >= 0) {
        CRowColInfo& info = m_columns[m_nTrackColumn];
        const int size = m_trackPos.x() - ColumnStart(m_nTrackColumn);
        info.nIdealSize = size < info.nMinSize ? 0 : size;
    }
    if (m_nTrackRow >= 0) {
        CRowColInfo& info = m_rows[m_nTrackRow];
        const int size = m_trackPos.y() - RowStart(m_nTrackRow);
        info.nIdealSize = size < info.nMinSize ? 0 : size;
    }
    m_nTrackColumn = -1;
    m_nTrackRow = -1;
    RecalcLayout();
}
