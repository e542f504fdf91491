#include "skin/CSkinSelectBitmapButton.h"

CSkinSelectBitmapButton::CSkinSelectBitmapButton()
    : CSkinBitmapButton(SKIN_CONTROL_SELECT_BITMAP_BUTTON) {}

CSkinSelectBitmapButton::~CSkinSelectBitmapButton() = default;

bool CSkinSelectBitmapButton::SetSkin(const CSkinManager& manager, const QString& elementName,
                                      unsigned style, int id, QWidget* parent, QWidget* owner,
                                      QString& errorText) {
    _tagSkinSelectBitmapButtonData data;
    if (!manager.ReadSkinSelectBitmapButtonInfo(elementName, data, errorText))
        return false;
    if (!SetSkinButtonData(data, style, id, parent, owner, errorText))
        return false;
    m_unselected = Look{data.strText,   data.strToolTip, data.strNrFile, data.strDnFile,
                        data.strOvFile, data.strSlFile,  data.strDsFile};
    m_selected = Look{data.strSelectedText,   data.strSelectedToolTip, data.strSelectedNrFile,
                      data.strSelectedDnFile, data.strSelectedOvFile,  data.strSelectedSlFile,
                      data.strSelectedDsFile};
    m_bSelected = false;
    SetSkinControlHwnd(this);
    return true;
}

void CSkinSelectBitmapButton::SetSelected(bool selected) {
    if (selected == m_bSelected)
        return;
    m_bSelected = selected;
    const Look& look = selected ? m_selected : m_unselected;
    setText(look.text);
    SetSkinEx(look.normal, look.down, look.over, look.disabled, look.focus, QString(),
              kDrawStretched, 0, 0);
    if (!look.toolTip.isEmpty())
        SetToolTipText(look.toolTip);
    update();
}
