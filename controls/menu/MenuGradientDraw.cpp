#include "controls/menu/MenuGradientDraw.h"

#include "controls/menu/MenuColors.h"
#include "controls/menu/MenuSystemValues.h"

MenuGradientColors ChooseGradientColors(bool bar) {
    const bool highContrast = menuSystemValues().highContrast;
    MenuGradientColors colors;
    colors.menu = GetMenuBackColor();
    colors.background = bar ? GetMenuBarColor() : colors.menu;
    colors.dark = DarkenColor(60, colors.menu);
    colors.light = LightenColor(60, colors.menu);
    colors.inactiveBarText = DarkenColor(100, colors.menu);
    colors.disabled = highContrast ? menuSysColor(MenuSysColor::ButtonShadow)
                                   : NearestScreenColor(DarkenColor(70, colors.dark));
    if (highContrast) {
        colors.dark = menuSysColor(MenuSysColor::ButtonText);
        colors.light = colors.dark;
    }
    colors.itemFrom = LightenColor(30, colors.menu);
    colors.itemTo = DarkenColor(30, colors.menu);
    const SkinColorRef highlight = menuSysColor(MenuSysColor::Highlight);
    colors.selectionFrom = LightenColor(30, highlight);
    colors.selectionTo = DarkenColor(30, highlight);
    return colors;
}
