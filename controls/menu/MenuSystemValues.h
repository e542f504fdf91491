#pragma once
// The system values that the owner-drawn menus read: metrics, the menu font,
// the desktop's menu settings, the display's colour depth, the system version
// the drawing adapts to, the optional drawing services and the system
// colours. They come from one process-wide record so that every piece of the
// family sees the same values and tests can set them; the program's record
// is made from the application's style, palette and fonts.
// User-interface thread only: the record is neither locked nor copied per
// thread.

#include <array>
#include <cstddef>

#include <QFont>

#include "skin/SkinColor.h"

// The system colours by name (the order is the record's, not a wire format).
enum class MenuSysColor {
    Menu,
    MenuBar,
    MenuText,
    Highlight,
    HighlightText,
    Window,
    WindowText,
    ActiveCaption,
    CaptionText,
    ButtonFace,
    ButtonShadow,
    ButtonHighlight,
    ButtonText,
    ButtonDarkShadow,
    ButtonLight,
    GrayText,
    InfoBackground,
    InfoText,
};
inline constexpr std::size_t kMenuSysColorCount = std::size_t(MenuSysColor::InfoText) + 1;

struct MenuSystemValues {
    // The system version: NT-based kind, major and minor number.
    bool ntBased = true;
    int majorVersion = 6;
    int minorVersion = 0;

    int menuHeight = 19;        // height of a menu-bar row (SM_CYMENU)
    int menuCheckWidth = 13;    // width of a menu check mark (SM_CXMENUCHECK)
    int fullScreenWidth = 800;  // width of a full-screen window's client area (SM_CXFULLSCREEN)
    QFont menuFont;

    bool dropShadow = true;  // menus cast a shadow
    bool highContrast = false;
    bool flatMenus = false;
    // Colours the screen shows as the device reports it: -1 for more than 256.
    int deviceColors = -1;
    // Whether the visual-style query exists, and its answer.
    bool hasThemeQuery = true;
    bool themeActive = true;
    // Whether a two-vertex gradient fill is available.
    bool hasGradientFill = true;

    std::array<SkinColorRef, kMenuSysColorCount> colors{};

    SkinColorRef color(MenuSysColor which) const { return colors[std::size_t(which)]; }
    void setColor(MenuSysColor which, SkinColorRef value) { colors[std::size_t(which)] = value; }
};

// The values in force: the program's (programMenuSystemValues()) until a
// caller sets others.
const MenuSystemValues& menuSystemValues();
// The program's values, made from the application's style, palette, fonts
// and primary screen at the call.
MenuSystemValues programMenuSystemValues();
void setMenuSystemValues(const MenuSystemValues& values);
// Back to the program's values (made afresh at the next read).
void resetMenuSystemValues();
// The colour of the values in force.
SkinColorRef menuSysColor(MenuSysColor which);

// Sets values for its lifetime and puts the earlier ones back when it ends.
class MenuSystemValuesScope {
public:
    explicit MenuSystemValuesScope(const MenuSystemValues& values);
    ~MenuSystemValuesScope();
    MenuSystemValuesScope(const MenuSystemValuesScope&) = delete;
    MenuSystemValuesScope& operator=(const MenuSystemValuesScope&) = delete;

private:
    MenuSystemValues previous_;
    bool previousWasSet_;
};
