#include "skin/CSkinRadioButton.h"

#include "skin/SkinControlCreation.h"

CSkinRadioButton::CSkinRadioButton()
    : CButtonEx(Kind::RadioButton), CSkinControlBase(SKIN_CONTROL_CHECK_OR_RADIO_BUTTON) {}

CSkinRadioButton::~CSkinRadioButton() = default;

bool CSkinRadioButton::SetSkin(const CSkinManager& manager, const QString& elementName,
                               unsigned style, int id, QWidget* parent, QWidget* owner,
                               QString& errorText) {
    _tagSkinRadioButtonData data;
    if (!manager.ReadSkinRadioButtonInfo(elementName, data, errorText))
        return false;
    if (!SetSkinData(data, parent, owner, errorText))
        return false;
    if (!m_bCreated) {
        if (!skin::createChildControl(*this, style == 0 ? kDefaultStyle : style,
                                      parent != nullptr ? parent : owner)) {
            errorText = CreationFailedText();
            return false;
        }
        m_nControlId = id;
        m_bCreated = true;
    }
    if (!data.bVisible)
        hide();
    SetTextColor(data.clrTextColor);
    SetBackColor(data.bTransparent ? kSkinNoBackground : data.clrBackgroundColor);
    if (!data.strToolTip.isEmpty())
        SetToolTip(data.strToolTip);
    if (data.bHasFont)
        SetTextFont(data.lfFont);
    SetSkinControlHwnd(this);
    return true;
}
