#pragma once
// The second base of every skin control, beside its widget class: the
// control's placement from its skin element, its parent and owner, and the
// anchoring that moves the control whenever its parent's size changes
// (every skinned window calls OnParentResize for each of its controls from
// its layout hook). Controls are created at the empty rectangle and get
// their place from the first anchoring.
//
// User-interface thread only. Parent, owner and control are not owned; they
// are watched, so a window that is gone counts as absent.

#include <QPointer>
#include <QString>
#include <QWidget>

#include "skin/SKIN_CONTROL_TYPE.h"
#include "skin/SkinElementRecords.h"
#include "skin/SkinPlacement.h"

class CSkinManager;

class CSkinControlBase {
public:
    virtual ~CSkinControlBase();

    // Reads the element, creates the control's window when it has none yet
    // (style 0: the control's default style) and applies the skin to it.
    // Parent or owner must be given; the window goes into the parent, else
    // into the owner. False with the first error text along the way.
    virtual bool SetSkin(const CSkinManager& manager, const QString& elementName, unsigned style,
                         int id, QWidget* parent, QWidget* owner, QString& errorText) = 0;

    // Re-anchors the control in `rect` when `window` is its parent, else in
    // its parent's (or owner's) own client rectangle. Nothing happens before
    // the control has a window, or for an empty rectangle.
    void OnParentResize(const QWidget* window, const SkinRect& rect);

    long GetOffsetX() const { return m_placement.offsetX; }
    long GetOffsetY() const { return m_placement.offsetY; }
    long GetOffsetX2() const { return m_placement.offsetX2; }
    long GetOffsetY2() const { return m_placement.offsetY2; }
    void SetOffsetX(long value) { m_placement.offsetX = value; }
    void SetOffsetY(long value) { m_placement.offsetY = value; }
    void SetOffsetX2(long value) { m_placement.offsetX2 = value; }
    void SetOffsetY2(long value) { m_placement.offsetY2 = value; }
    long GetControlWidth() const { return m_placement.width; }
    long GetControlHeight() const { return m_placement.height; }
    QSize GetControlSize() const { return QSize(m_placement.width, m_placement.height); }
    SKIN_CONTROL_TYPE GetSkinControlType() const { return m_type; }

protected:
    explicit CSkinControlBase(SKIN_CONTROL_TYPE type);

    // Takes the placement of the record; refused, with nothing stored, when
    // neither parent nor owner is given.
    bool SetSkinData(const _tagSkinControlBaseData& data, QWidget* parent, QWidget* owner,
                     QString& errorText);
    void SetSkinControlHwnd(QWidget* control) { m_control = control; }
    QWidget* GetSkinControlHwnd() const { return m_control; }
    QWidget* GetOwnerWnd() const { return m_owner; }
    QWidget* GetParentWnd() const { return m_parent; }
    // The skin's visible flag, not the window's state.
    bool IsControlVisible() const { return m_bVisible; }

    // "윈도우 생성이 실패하였습니다(%d)." with this control's type.
    QString CreationFailedText() const;

private:
    bool SetParentWindow(QWidget* parent, QWidget* owner);
    SkinRect CalculateParentResize(const QWidget* window, const SkinRect& rect) const;

    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_parent;
    QPointer<QWidget> m_control;
    const SKIN_CONTROL_TYPE m_type;
    SkinPlacement m_placement;
    bool m_bVisible = false;
};
