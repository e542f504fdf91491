#pragma once
// The themed push button made from a "d_button" skin element: its place,
// visibility, toggle mode, themed and toolbar looks, text, tooltip, font and
// an icon file (".ico", in any case) left or right of its text.
//
// User-interface thread only.

#include "skin/CSkinControlBase.h"
#include "skin/CSkinManager.h"
#include "skin/CXButtonXP.h"

class CSkinDefaultButton : public CXButtonXP, public CSkinControlBase {
public:
    CSkinDefaultButton();
    ~CSkinDefaultButton() override;

    bool SetSkin(const CSkinManager& manager, const QString& elementName, unsigned style, int id,
                 QWidget* parent, QWidget* owner, QString& errorText) override;

    int GetControlId() const { return m_nControlId; }
    bool HasButtonIcon() const { return m_bHasIcon; }

private:
    void LoadIcon(const QString& file, const QString& align);

    int m_nControlId = 0;
    bool m_bCreated = false;
    bool m_bHasIcon = false;
};
