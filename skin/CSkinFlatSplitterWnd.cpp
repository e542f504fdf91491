#include "skin/CSkinFlatSplitterWnd.h"

CSkinFlatSplitterWnd::CSkinFlatSplitterWnd(int rows, int columns)
    : CFlatSplitterWnd(rows, columns), CSkinControlBase(SKIN_CONTROL_FLAT_SPLITTER) {}

CSkinFlatSplitterWnd::~CSkinFlatSplitterWnd() = default;

bool CSkinFlatSplitterWnd::SetSkin(const CSkinManager& manager, const QString& elementName,
                                   unsigned, int, QWidget* parent, QWidget* owner,
                                   QString& errorText) {
    _tagSkinFlatSplitterWndData data;
    if (!manager.ReadSkinFlatSplitterWndInfo(elementName, data, errorText))
        return false;
    if (!SetSkinData(data, parent, owner, errorText))
        return false;
    // The window exists once the owner has put the splitter into one.
    const bool hasWindow = parentWidget() != nullptr;
    if (hasWindow && !data.bVisible)
        hide();
    if (data.bIsUseBtnColor)
        SetBtnColor(data.clrBtnShadowColor, data.clrBtnHighlightColor, data.clrBtnBackgroundColor);
    SetDrawSplitterBorder(data.bIsDrawSplitterBorder);
    if (data.bIsUseBarImage)
        LoadBarImage(data.nBarThickness, data.strBarHorizontalPictureFile,
                     data.strBarVerticalPictureFile);
    SetSkinControlHwnd(hasWindow ? this : nullptr);
    return true;
}
