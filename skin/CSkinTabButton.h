#pragma once
// One tab of a tab strip, made from a "t_button" skin element: tabs with the
// same tab index form a group in which one is selected at a time. A click,
// or the keyboard focus, selects a tab through the process's tab manager;
// the selected tab shows its page and the others hide theirs, and each tells
// its parent window (a message target) with the tab-selected and
// tab-unselected messages. A tab next to the selected one shows its
// neighbour faces. Tab index 0 makes a plain bitmap button.
//
// User-interface thread only. The tab is a message target of its own,
// registered with the dispatcher for as long as it lives.

#include <QImage>
#include <QPointer>

#include "platform/MessageDispatcher.h"
#include "platform/MessageTarget.h"
#include "skin/CSkinBitmapButton.h"

class CSkinTabButton : public CSkinBitmapButton, public platform::MessageTarget {
public:
    CSkinTabButton();
    ~CSkinTabButton() override;

    bool SetSkin(const CSkinManager& manager, const QString& elementName, unsigned style, int id,
                 QWidget* parent, QWidget* owner, QString& errorText) override;

    bool IsSelected() const { return m_bSelected; }
    long GetTabIndex() const { return m_nTabIndex; }
    long GetTabButtonOrder() const { return m_nTabButtonOrder; }
    long GetMaxTabButtonOrder() const;
    // -1 when the selected tab is the one just before this one, +1 when it
    // is the one just after, else 0.
    long GetNeighbourState() const { return m_nNeighbourState; }
    // Shown when the tab is selected, hidden when it is not. Not owned.
    void SetTabPageWnd(QWidget* page) { m_pageWnd = page; }
    platform::WindowHandle GetWindowHandle() const { return m_registration.handle(); }

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

protected:
    void OnBnClicked();
    void OnSelectTab();
    void OnUnSelectTab(long selectedOrder);
    const QImage& NormalStateFace() const override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void NotifyParent(std::uint32_t message);
    void SelectThroughManager();

    long m_nTabIndex = 0;
    long m_nTabButtonOrder = 0;
    long m_nNeighbourState = 0;
    bool m_bSelected = false;
    QPointer<QWidget> m_pageWnd;
    QImage m_prevSelectedNormal;
    QImage m_prevSelectedOver;
    QImage m_nextSelectedNormal;
    QImage m_nextSelectedOver;
    platform::WindowRegistration m_registration;
};
