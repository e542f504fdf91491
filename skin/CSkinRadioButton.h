#pragma once
// A radio button made from a "radio" skin element: its place, visibility,
// text colour, its background colour or none when the element says
// transparent, tooltip and font. Its text is the caller's.
//
// User-interface thread only.

#include "skin/CButtonEx.h"
#include "skin/CSkinControlBase.h"
#include "skin/CSkinManager.h"

class CSkinRadioButton : public CButtonEx, public CSkinControlBase {
public:
    CSkinRadioButton();
    ~CSkinRadioButton() override;

    bool SetSkin(const CSkinManager& manager, const QString& elementName, unsigned style, int id,
                 QWidget* parent, QWidget* owner, QString& errorText) override;

    int GetControlId() const { return m_nControlId; }
    // Window style when 0 is given: a visible child, an automatic radio button.
    static constexpr unsigned kDefaultStyle = 0x50000009u;

private:
    int m_nControlId = 0;
    bool m_bCreated = false;
};
