#pragma once
// A picture button made from a "b_button" skin element: its normal,
// pressed, over, focus and disabled faces, stretched over the button, its
// text, tooltip, place and visibility. Skinning it again keeps its window
// and id and applies the element anew.
//
// User-interface thread only.

#include "skin/CSkinControlBase.h"
#include "skin/CSkinManager.h"
#include "skin/CxSkinButton.h"

class CSkinBitmapButton : public CxSkinButton, public CSkinControlBase {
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

    // Window style of a bitmap button when 0 is given: a visible child.
    static constexpr unsigned kDefaultStyle = 0x50000080u;

    bool HasWindow() const { return m_bCreated; }

private:
    int m_nControlId = 0;
    bool m_bCreated = false;
};
