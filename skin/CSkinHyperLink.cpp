#include "skin/CSkinHyperLink.h"

#include "skin/SkinControlCreation.h"

CSkinHyperLink::CSkinHyperLink() : CSkinControlBase(SKIN_CONTROL_HYPERLINK) {}

CSkinHyperLink::~CSkinHyperLink() = default;

bool CSkinHyperLink::SetSkin(const CSkinManager& manager, const QString& elementName,
                             unsigned style, int id, QWidget* parent, QWidget* owner,
                             QString& errorText) {
    _tagSkinHyperLinkData data;
    if (!manager.ReadSkinHyperLinkInfo(elementName, data, errorText))
        return false;
    if (!SetSkinData(data, parent, owner, errorText))
        return false;
    if (!m_bCreated) {
        setText(QString());
        if (!skin::createChildControl(*this, style == 0 ? kDefaultStyle : style,
                                      parent != nullptr ? parent : owner)) {
            errorText = CreationFailedText();
            return false;
        }
        SetControlId(id);
        m_bCreated = true;
    }
    if (!data.bVisible)
        hide();
    SetLinkUrl(data.strToolTip);
    IsLink(data.bIsLink);
    UnderlineAlways(data.bUnderLine);
    SetColors(data.clrLinkColor, data.clrHoverColor, data.clrDownColor, data.clrBackgroundColor);
    SetTransparentBackground(data.bTransparent);
    SetSkinControlHwnd(this);
    return true;
}
