#include "client/chat/CNavigatorCtrl.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>

#include "platform/FontFaces.h"
#include "platform/MessageDispatcher.h"
#include "platform/ui/WindowAdapter.h"

namespace {

// The handle of the window adapted to the message layer that holds `widget`
// (the widget itself or one of its ancestors); null when there is none.
platform::WindowHandle HandleOfContainer(const QWidget* widget) {
    const std::vector<platform::WindowAdapter::AdaptedWindow> windows =
        platform::WindowAdapter::adaptedWindows();
    for (const QWidget* candidate = widget; candidate != nullptr;
         candidate = candidate->parentWidget()) {
        for (const platform::WindowAdapter::AdaptedWindow& window : windows) {
            if (window.window.data() == candidate)
                return window.handle;
        }
    }
    return {};
}

QFont NavigatorFont(const QString& face, bool underlined) {
    QFont font;
    font.setFamilies(platform::withKoreanFallbacks(face));
    font.setPixelSize(11);
    font.setWeight(QFont::Normal);
    font.setStyleHint(QFont::Serif);
    font.setUnderline(underlined);
    return font;
}

}  // namespace

// --- the strip of numbers ---

CNavigatorItemsWnd::CNavigatorItemsWnd(CNavigatorCtrl& control, int pageCount, int itemSpacing,
                                       const QColor& background)
    : QWidget(&control),
      m_control(control),
      m_nItemSpacing(itemSpacing),
      m_nItemPitch(itemSpacing + kItemWidth),
      m_background(background),
      m_itemRects(static_cast<std::size_t>(std::max(pageCount, 0))) {
    setObjectName(QStringLiteral("NavigateItemsWnd"));
    setCursor(Qt::ArrowCursor);
}

QRect CNavigatorItemsWnd::GetItemRect(int page) const {
    if (page < 1 || page > GetPageCount())
        return {};
    return m_itemRects[static_cast<std::size_t>(page - 1)];
}

void CNavigatorItemsWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_nVisibleCount = m_nItemPitch > 0 ? width() / m_nItemPitch : 0;
}

// Numbers past the right edge are clipped by the window; drawing stops a
// little beyond the visible count.
void CNavigatorItemsWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    painter.setPen(m_control.GetTextColor());
    int right = 0;
    for (int page = m_nFirstVisiblePage; page <= GetPageCount(); ++page) {
        const int left = right + m_nItemSpacing / 2;
        right = left + kItemWidth;
        const QRect cell(QPoint(left, 0), QPoint(right - 1, kItemHeight - 1));
        painter.setFont(m_control.GetFont(page == m_nCurrentPage));
        painter.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, QString::number(page));
        m_itemRects[static_cast<std::size_t>(page - 1)] = cell;
        if (page - 1 - m_nFirstVisiblePage > m_nVisibleCount)
            break;
        right += m_nItemSpacing / 2;
    }
}

int CNavigatorItemsWnd::HitPage(const QPoint& point) const {
    for (int page = m_nFirstVisiblePage; page <= GetPageCount(); ++page) {
        if (GetItemRect(page).contains(point))
            return page;
    }
    return 0;
}

void CNavigatorItemsWnd::mousePressEvent(QMouseEvent* event) {
    const int page = HitPage(event->position().toPoint());
    if (page != 0 && page == m_nCurrentPage)
        return;
    if (page != 0) {
        m_nCurrentPage = page;
        update();
        NotifyContainer();
    }
    QWidget::mousePressEvent(event);
}

void CNavigatorItemsWnd::StepPage(int step) {
    if (step == 1) {
        if (m_nCurrentPage >= GetPageCount())
            return;
        if (m_nCurrentPage - m_nFirstVisiblePage + 1 < m_nVisibleCount) {
            ++m_nCurrentPage;
            update();
        } else {
            m_nFirstVisiblePage += std::min(m_nVisibleCount, GetPageCount() - m_nCurrentPage);
            ++m_nCurrentPage;
            repaint();
        }
    } else if (step == -1) {
        if (m_nCurrentPage <= 1)
            return;
        if (m_nCurrentPage == m_nFirstVisiblePage) {
            m_nFirstVisiblePage = std::max(1, m_nFirstVisiblePage - m_nVisibleCount);
            --m_nCurrentPage;
            repaint();
        } else {
            --m_nCurrentPage;
            update();
        }
    } else {
        return;
    }
    NotifyContainer();
}

// The control's parent is the window that shows the pages.
void CNavigatorItemsWnd::NotifyContainer() const {
    const platform::WindowHandle container = HandleOfContainer(m_control.parentWidget());
    if (!container.isNull())
        platform::sendMessage(container, UM_NAVIGATOR_PAGE,
                              static_cast<std::uintptr_t>(m_nCurrentPage), 0);
}

// --- the control ---

CNavigatorCtrl::CNavigatorCtrl(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Navigate Control"));
}

CNavigatorCtrl::~CNavigatorCtrl() = default;

bool CNavigatorCtrl::Create(const QRect& rect, int id, int pageCount, int currentPage,
                            int itemSpacing, bool border, const QColor& background,
                            const QColor& stripBackground, const QColor& textColor,
                            const QString& fontFace) {
    m_nId = id;
    const int evenSpacing = itemSpacing % 2 != 0 ? itemSpacing + 1 : itemSpacing;
    m_normalFont = NavigatorFont(fontFace, false);
    m_underlinedFont = NavigatorFont(fontFace, true);
    m_background = background;
    m_textColor = textColor;
    if (border)
        setContentsMargins(1, 1, 1, 1);
    setGeometry(rect);
    m_pItems = std::make_unique<CNavigatorItemsWnd>(*this, pageCount, evenSpacing, stripBackground);
    m_pItems->SetCurrentPage(currentPage);
    m_pItems->setGeometry(contentsRect());
    show();
    return true;
}

void CNavigatorCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_pItems)
        m_pItems->setGeometry(contentsRect());
}

void CNavigatorCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    if (contentsRect() != rect()) {
        painter.setPen(Qt::black);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
