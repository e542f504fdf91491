#pragma once
// System values with known, distinct colours for the menu tests, so that an
// expected colour says which system colour a function took.

#include "controls/menu/MenuSystemValues.h"

inline MenuSystemValues knownMenuValues() {
    MenuSystemValues values;
    values.ntBased = true;
    values.majorVersion = 5;
    values.minorVersion = 1;
    values.menuHeight = 19;
    values.menuCheckWidth = 13;
    values.fullScreenWidth = 1020;
    values.deviceColors = -1;
    values.highContrast = false;
    values.flatMenus = false;
    values.hasThemeQuery = true;
    values.themeActive = false;
    values.hasGradientFill = true;
    values.setColor(MenuSysColor::Menu, SkinRgb(240, 240, 240));
    values.setColor(MenuSysColor::MenuBar, SkinRgb(236, 233, 216));
    values.setColor(MenuSysColor::MenuText, SkinRgb(1, 2, 3));
    values.setColor(MenuSysColor::Highlight, SkinRgb(49, 106, 197));
    values.setColor(MenuSysColor::HighlightText, SkinRgb(255, 255, 254));
    values.setColor(MenuSysColor::Window, SkinRgb(255, 255, 255));
    values.setColor(MenuSysColor::WindowText, SkinRgb(4, 5, 6));
    values.setColor(MenuSysColor::ActiveCaption, SkinRgb(0, 84, 227));
    values.setColor(MenuSysColor::CaptionText, SkinRgb(250, 251, 252));
    values.setColor(MenuSysColor::ButtonFace, SkinRgb(212, 208, 200));
    values.setColor(MenuSysColor::ButtonShadow, SkinRgb(110, 111, 112));
    values.setColor(MenuSysColor::ButtonHighlight, SkinRgb(253, 252, 251));
    values.setColor(MenuSysColor::ButtonText, SkinRgb(7, 8, 9));
    values.setColor(MenuSysColor::ButtonDarkShadow, SkinRgb(10, 11, 12));
    values.setColor(MenuSysColor::ButtonLight, SkinRgb(230, 231, 232));
    values.setColor(MenuSysColor::GrayText, SkinRgb(172, 168, 153));
    values.setColor(MenuSysColor::InfoBackground, SkinRgb(255, 255, 225));
    values.setColor(MenuSysColor::InfoText, SkinRgb(13, 14, 15));
    return values;
}
