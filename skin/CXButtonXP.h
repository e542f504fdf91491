#pragma once
// A push button that draws itself with the style's push button (or the
// style's tool button in toolbar look) while it keeps the system colours,
// and with classic raised and sunken edges once it is given colours of its
// own or the themed look is switched off. It can carry an icon left or right
// of its text (a grey copy when disabled), act as a toggle button, and in
// toolbar look draws over a snapshot of its parent's area under it.
// Space and Enter press and release it like the mouse; held keys do not
// repeat clicks; Tab is left to the focus chain.
//
// User-interface thread only.

#include <QEvent>
#include <QPixmap>
#include <QPushButton>

#include "skin/SkinColor.h"

class CXButtonXP : public QPushButton {
public:
    enum IconAlignment { kIconLeft = 1, kIconRight = 2 };

    CXButtonXP();
    ~CXButtonXP() override;

    void SetToggleMode(bool toggle) { m_bToggleMode = toggle; }
    void SetPushedState(bool pushed);
    bool GetPushedState() const { return m_bPushedState; }
    void EnableThemedLook(bool enable);
    void SetToolbarLook(bool toolbar) { m_bToolbarLook = toolbar; }
    // Takes a new snapshot of the parent now, or when the button is shown.
    void ReloadTheme();
    // The button keeps the icon; a null icon removes it.
    void SetButtonIcon(const QPixmap& icon, int alignment);
    // kSkinNoBackground stands for the system colours.
    void SetBackColor(SkinColorRef color);
    void SetTextColor(SkinColorRef color);

    bool IsThemedLook() const;
    bool IsHovering() const { return m_bHover; }
    const QPixmap& GetGrayIcon() const { return m_grayIcon; }
    const QPixmap& GetParentSnapshot() const { return m_snapshot; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Redraw();
    void TakeParentSnapshot();
    void TakeSnapshotWhenDue();
    void SendKeyAsMouse(QEvent::Type type);
    void DrawThemed(QPainter& painter, bool pressed, bool disabled, bool focusOrDefault);
    void DrawClassic(QPainter& painter, bool pressed, bool focusOrDefault);
    void DrawIconAndText(QPainter& painter, bool pressed, bool disabled);

    bool m_bReloadTheme = true;
    bool m_bHover = false;
    bool m_bPushedState = false;
    bool m_bToggleMode = false;
    bool m_bMouseDown = false;
    bool m_bDoubleClickPending = false;
    bool m_bThemedLookEnabled = true;
    bool m_bToolbarLook = false;
    bool m_bSnapshotting = false;
    QPixmap m_icon;
    QPixmap m_grayIcon;
    int m_nIconAlignment = kIconLeft;
    QPixmap m_snapshot;
    SkinColorRef m_clrBackground = kSkinNoBackground;
    SkinColorRef m_clrText = kSkinNoBackground;
};
