#pragma once
// A push button drawn from the pictures of a "b_button" skin element: the
// normal face, the pressed face, the face under the mouse, the focused and
// the disabled face, each stretched over the button; a face that is missing
// falls back to the normal one. Its text, tooltip, place and visibility come
// from the same element.
//
// User-interface thread only.

#include <QAbstractButton>
#include <QPixmap>

#include "skin/CSkinControlBase.h"
#include "skin/CSkinManager.h"

class CSkinBitmapButton : public QAbstractButton, public CSkinControlBase {
public:
    CSkinBitmapButton();
    ~CSkinBitmapButton() override;

    bool SetSkin(const CSkinManager& manager, const QString& elementName, unsigned style, int id,
                 QWidget* parent, QWidget* owner, QString& errorText) override;

    int GetControlId() const { return m_nControlId; }

protected:
    explicit CSkinBitmapButton(SKIN_CONTROL_TYPE type);

    // The recipe after the element is read: placement, window, visibility,
    // text, faces and tooltip.
    bool SetSkinButtonData(const _tagSkinBitmapButtonData& data, unsigned style, int id,
                           QWidget* parent, QWidget* owner, QString& errorText);

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const QPixmap& CurrentFace() const;

    QPixmap m_normalFace;
    QPixmap m_downFace;
    QPixmap m_overFace;
    QPixmap m_focusFace;
    QPixmap m_disabledFace;
    int m_nControlId = 0;
    bool m_bCreated = false;
    bool m_bHovering = false;
};
