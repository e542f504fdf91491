#pragma once
// A check box made from a "checkbox" skin element: its place, visibility,
// text and background colours, tooltip and font. Its text is the caller's.
//
// User-interface thread only.

#include "skin/CButtonEx.h"
#include "skin/CSkinControlBase.h"
#include "skin/CSkinManager.h"

class CSkinCheckBoxButton : public CButtonEx, public CSkinControlBase {
public:
    CSkinCheckBoxButton();
    ~CSkinCheckBoxButton() override;

    bool SetSkin(const CSkinManager& manager, const QString& elementName, unsigned style, int id,
                 QWidget* parent, QWidget* owner, QString& errorText) override;

    int GetControlId() const { return m_nControlId; }
    // Window style when 0 is given: a visible child, an automatic check box.
    static constexpr unsigned kDefaultStyle = 0x50000003u;

private:
    int m_nControlId = 0;
    bool m_bCreated = false;
};
