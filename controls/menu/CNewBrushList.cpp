#include "controls/menu/CNewBrushList.h"

#include <QCoreApplication>

#include "controls/menu/MenuColors.h"
#include "controls/menu/MenuDrawingSupport.h"
#include "controls/menu/MenuSystemValues.h"

namespace {

CNewBrushList* instance = nullptr;

}  // namespace

CNewBrushList& CNewBrushList::Instance() {
    if (!instance) {
        instance = new CNewBrushList;
        // The pattern brushes hold pictures of the user interface, which
        // must go before the application does.
        qAddPostRoutine([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}

CNewBrush* CNewBrushList::Get(CNewBrush::Kind kind, SkinColorRef color) {
    auto matches = [kind, color](const CNewBrush* brush) {
        return brush->kind() == kind && brush->color() == color;
    };
    if (last_ && matches(last_))
        return last_;
    for (const std::unique_ptr<CNewBrush>& brush : brushes_) {
        last_ = brush.get();
        if (matches(last_))
            return last_;
    }
    brushes_.push_front(std::make_unique<CNewBrush>(kind, color));
    last_ = brushes_.front().get();
    return last_;
}

CNewBrush* GetMenuBarBrush(int themeId) {
    CNewBrush::Kind kind;
    SkinColorRef color;
    switch (themeId) {
        case 2:
        case 3:
            kind = CNewBrush::Solid;
            color = menuSysColor(MenuSysColor::ButtonFace);
            break;
        case 8:
        case 9:
            color = GetTintedBarColor();
            kind = (GetDeviceColorCount() < 256 || menuSystemValues().highContrast)
                       ? CNewBrush::Solid
                       : CNewBrush::GradientPattern;
            break;
        default:
            return nullptr;
    }
    return CNewBrushList::Instance().Get(kind, color);
}

void ApplyMenuBarBrush(MenuBackgroundHolder* menu, int themeId) {
    if (!menu)
        return;
    if (CNewBrush* brush = GetMenuBarBrush(themeId))
        menu->setBackgroundBrush(brush);
}
