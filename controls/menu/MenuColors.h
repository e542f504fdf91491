#pragma once
// The colour arithmetic behind every menu theme colour and the menu colours
// taken from the system values (MenuSystemValues). Colours are SkinColorRef
// numbers (red in the low byte); every channel is computed with MulDiv and
// keeps its low eight bits.
// User-interface thread only.

#include <optional>

#include "skin/SkinColor.h"

class CNewBrush;

// number * numerator / denominator on 64 bits, rounded half away from zero;
// -1 when the denominator is 0 or the result does not fit an int.
int MulDiv(int number, int numerator, int denominator);

// Each channel becomes channel * (255 - amount) / 255.
SkinColorRef DarkenColor(int amount, SkinColorRef color);
// Each channel becomes channel + (255 - channel) * amount / 255.
SkinColorRef LightenColor(int amount, SkinColorRef color);
// Each channel 86/100 of a's plus 14/100 of b's.
SkinColorRef MixColor86(SkinColorRef a, SkinColorRef b);
// Each channel 70/100 of a's plus 30/100 of b's.
SkinColorRef MixColor70(SkinColorRef a, SkinColorRef b);
// The integer mean of the three channels in all three.
SkinColorRef GrayColor(SkinColorRef color);
// red * 7/10, green * 7/10, (blue + 55) * 7/10.
SkinColorRef ShadowColor(SkinColorRef color);

// A menu whose own background brush the menu colours read and the menu-bar
// brush is applied to (the owner-drawn menu implements it).
class MenuBackgroundHolder {
public:
    virtual ~MenuBackgroundHolder();
    // The colour of the menu's own background brush; nullopt when the menu
    // has none and shows the system's.
    virtual std::optional<SkinColorRef> ownBackgroundColor() const = 0;
    // Makes the brush the menu's background. The brush belongs to the
    // process-wide brush cache and lives to the end of the process.
    virtual void setBackgroundBrush(const CNewBrush* brush) = 0;
};

// The menu's own background colour, else the system menu-bar colour on code 7
// with flat menus on, else the system menu colour. A null menu has no own
// background.
SkinColorRef GetMenuBackColor(const MenuBackgroundHolder* menu = nullptr);
// As GetMenuBackColor, but on code 7 the menu-bar colour is also taken when a
// visual style is active.
SkinColorRef GetMenuBarColor(const MenuBackgroundHolder* menu = nullptr);
// High contrast: highlight; 256 colours or fewer: window; else
// MixColor70(window, highlight).
SkinColorRef GetSelectionColor();
// Codes 2 and 5: the system menu colour; else the nearest screen colour of
// MixColor70(DarkenColor 10 of window, active caption), with three known
// colours replaced by their tinted look.
SkinColorRef GetTintedBarColor();

// The colour a screen of the current depth shows for the colour: the colour
// itself on more than 256 colours; with 256 or fewer, the nearest colour of a
// fixed 256-colour palette (the 16 standard colours, the 6x6x6 colour cube of
// channel steps 0, 51 ... 255, and the 24 greys 8, 18 ... 238).
SkinColorRef NearestScreenColor(SkinColorRef color);
