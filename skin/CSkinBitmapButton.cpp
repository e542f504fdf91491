#include "skin/CSkinBitmapButton.h"

#include "skin/SkinControlCreation.h"

CSkinBitmapButton::CSkinBitmapButton() : CSkinBitmapButton(SKIN_CONTROL_BITMAP_BUTTON) {}

CSkinBitmapButton::CSkinBitmapButton(SKIN_CONTROL_TYPE type) : CSkinControlBase(type) {
    setFocusPolicy(Qt::ClickFocus);
}

CSkinBitmapButton::~CSkinBitmapButton() = default;

bool CSkinBitmapButton::SetSkin(const CSkinManager& manager, const QString& elementName,
                                unsigned style, int id, QWidget* parent, QWidget* owner,
                                QString& errorText) {
    _tagSkinBitmapButtonData data;
    if (!manager.ReadSkinBitmapButtonInfo(elementName, data, errorText))
        return false;
    return SetSkinButtonData(data, style, id, parent, owner, errorText);
}

bool CSkinBitmapButton::SetSkinButtonData(const _tagSkinBitmapButtonData& data, unsigned style,
                                          int id, QWidget* parent, QWidget* owner,
                                          QString& errorText) {
    if (!SetSkinData(data, parent, owner, errorText))
        return false;
    if (!m_bCreated) {
        const unsigned windowStyle = style == 0 ? kDefaultStyle : style;
        if (!skin::createChildControl(*this, windowStyle, parent != nullptr ? parent : owner)) {
            errorText = CreationFailedText();
            return false;
        }
        SetButtonStyle(windowStyle);
        // A window opens with the focus on its first tab stop, not on a
        // caption button that is none.
        setFocusPolicy((windowStyle & skin::kStyleTabStop) != 0 ? Qt::StrongFocus : Qt::ClickFocus);
        m_nControlId = id;
        m_bCreated = true;
    }
    if (!data.bVisible)
        hide();
    setText(data.strText);
    SetSkinEx(data.strNrFile, data.strDnFile, data.strOvFile, data.strDsFile, data.strSlFile,
              QString(), kDrawStretched, 0, 0);
    if (!data.strToolTip.isEmpty())
        SetToolTipText(data.strToolTip);
    SetSkinControlHwnd(this);
    return true;
}
