#pragma once
// A row of page numbers 1, 2, 3 ... for a paged display: the current page is
// underlined and a click on another number makes it current. The choice is
// reported to the window that contains the control as UM_NAVIGATOR_PAGE
// (wParam the new page), sent through the message layer, so the container
// needs a handle of its own (a window adapted to the layer).
//
// CNavigatorCtrl is the outer window; CNavigatorItemsWnd, the strip of
// numbers, fills it. User-interface thread only.

#include <memory>
#include <vector>

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include "platform/WindowMessages.h"

inline constexpr std::uint32_t UM_NAVIGATOR_PAGE = platform::WM_USER + 25;

class CNavigatorCtrl;

class CNavigatorItemsWnd : public QWidget {
public:
    static constexpr int kItemWidth = 12;
    static constexpr int kItemHeight = 12;

    CNavigatorItemsWnd(CNavigatorCtrl& control, int pageCount, int itemSpacing,
                       const QColor& background);

    // Moves the current page by +1 or -1, scrolling the strip when the page
    // leaves it; any other step does nothing.
    void StepPage(int step);

    int GetCurrentPage() const { return m_nCurrentPage; }
    void SetCurrentPage(int page) { m_nCurrentPage = page; }
    int GetFirstVisiblePage() const { return m_nFirstVisiblePage; }
    int GetPageCount() const { return static_cast<int>(m_itemRects.size()); }
    int GetVisibleCount() const { return m_nVisibleCount; }
    int GetItemPitch() const { return m_nItemPitch; }
    // Where page `page` (from 1) was last drawn; empty before.
    QRect GetItemRect(int page) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int HitPage(const QPoint& point) const;
    void NotifyContainer() const;

    CNavigatorCtrl& m_control;
    int m_nItemSpacing;
    int m_nItemPitch;
    int m_nCurrentPage = 1;
    int m_nFirstVisiblePage = 1;
    int m_nVisibleCount = 0;
    QColor m_background;
    std::vector<QRect> m_itemRects;
};

class CNavigatorCtrl : public QWidget {
public:
    explicit CNavigatorCtrl(QWidget* parent);
    ~CNavigatorCtrl() override;

    // `rect` in the parent's client coordinates; an odd spacing is raised to
    // the next even number.
    bool Create(const QRect& rect, int id, int pageCount, int currentPage, int itemSpacing,
                bool border, const QColor& background, const QColor& stripBackground,
                const QColor& textColor, const QString& fontFace);

    CNavigatorItemsWnd* GetItemsWnd() const { return m_pItems.get(); }
    int GetId() const { return m_nId; }
    const QColor& GetTextColor() const { return m_textColor; }
    const QFont& GetFont(bool underlined) const {
        return underlined ? m_underlinedFont : m_normalFont;
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_nId = 0;
    QColor m_background;
    QColor m_textColor;
    QFont m_normalFont;
    QFont m_underlinedFont;
    std::unique_ptr<CNavigatorItemsWnd> m_pItems;
};
