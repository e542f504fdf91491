#include "client/chat/CImageBrowseView.h"

#include <algorithm>

#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// Arrow keys and the scroll bar's arrows move a tenth of the view.
constexpr int kLinesPerPage = 10;

void SetScrollRange(QScrollBar* bar, int total, int page) {
    bar->setRange(0, std::max(0, total - page));
    bar->setPageStep(std::max(1, page));
    bar->setSingleStep(std::max(1, page / kLinesPerPage));
}

}  // namespace

CImageBrowseView::CImageBrowseView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // The drawing covers the whole view, so nothing is erased first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
}

bool CImageBrowseView::LoadImage(const QString& path) {
    m_path = path;
    QImageReader reader(path);
    m_image = reader.read();
    UpdateScrollSizes();
    return !m_image.isNull();
}

QSize CImageBrowseView::GetImageSize() const {
    return m_image.isNull() ? QSize(0, 0) : m_image.size();
}

QRect CImageBrowseView::GetImageRect() const {
    if (m_image.isNull())
        return QRect(0, 0, 0, 0);
    const int width = m_image.width();
    const int clientWidth = viewport()->width();
    const int left = width >= clientWidth ? 0 : (clientWidth - width) / 2;
    return QRect(left, 0, width, m_image.height());
}

void CImageBrowseView::UpdateScrollSizes() {
    const QRect placed = GetImageRect();
    // A picture that fits the view without scroll bars gets none, even while
    // bars from an earlier, smaller size are still taking room.
    const QSize whole = maximumViewportSize();
    const bool fits = placed.width() <= whole.width() && placed.height() <= whole.height();
    const QSize client = fits ? whole : viewport()->size();
    SetScrollRange(horizontalScrollBar(), placed.width(), client.width());
    SetScrollRange(verticalScrollBar(), placed.height(), client.height());
    viewport()->update();
}

void CImageBrowseView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), Qt::white);
    if (m_image.isNull())
        return;
    const QRect placed =
        GetImageRect().translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    painter.drawImage(placed.topLeft(), m_image);
}

void CImageBrowseView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollSizes();
}

void CImageBrowseView::scrollContentsBy(int, int) {
    viewport()->update();
}
