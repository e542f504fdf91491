#include "controls/menu/MenuColors.h"

#include <array>
#include <cstdint>
#include <limits>

#include "controls/menu/MenuDrawingSupport.h"
#include "controls/menu/MenuSystemValues.h"

namespace {

int red(SkinColorRef color) {
    return int(color & 0xFF);
}
int green(SkinColorRef color) {
    return int((color >> 8) & 0xFF);
}
int blue(SkinColorRef color) {
    return int((color >> 16) & 0xFF);
}

// Keeps the low eight bits of each channel, as the channel arithmetic does.
SkinColorRef composeColor(int r, int g, int b) {
    return SkinRgb(quint8(r & 0xFF), quint8(g & 0xFF), quint8(b & 0xFF));
}

template <typename ChannelOp>
SkinColorRef eachChannel(SkinColorRef color, ChannelOp op) {
    return composeColor(op(red(color)), op(green(color)), op(blue(color)));
}

SkinColorRef mixColors(SkinColorRef a, SkinColorRef b, int percentOfA) {
    auto mix = [percentOfA](int x, int y) {
        return MulDiv(x, percentOfA, 100) + MulDiv(y, 100 - percentOfA, 100);
    };
    return composeColor(mix(red(a), red(b)), mix(green(a), green(b)), mix(blue(a), blue(b)));
}

using ScreenPalette = std::array<SkinColorRef, 256>;

ScreenPalette makeScreenPalette() {
    ScreenPalette palette{};
    std::size_t next = 0;
    constexpr std::array<SkinColorRef, 16> standard = {
        SkinRgb(0, 0, 0),       SkinRgb(128, 0, 0),   SkinRgb(0, 128, 0),   SkinRgb(128, 128, 0),
        SkinRgb(0, 0, 128),     SkinRgb(128, 0, 128), SkinRgb(0, 128, 128), SkinRgb(192, 192, 192),
        SkinRgb(128, 128, 128), SkinRgb(255, 0, 0),   SkinRgb(0, 255, 0),   SkinRgb(255, 255, 0),
        SkinRgb(0, 0, 255),     SkinRgb(255, 0, 255), SkinRgb(0, 255, 255), SkinRgb(255, 255, 255),
    };
    for (SkinColorRef color : standard)
        palette[next++] = color;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette[next++] = SkinRgb(quint8(51 * r), quint8(51 * g), quint8(51 * b));
    for (int grey = 8; grey <= 238; grey += 10)
        palette[next++] = SkinRgb(quint8(grey), quint8(grey), quint8(grey));
    return palette;
}

int squaredDistance(SkinColorRef a, SkinColorRef b) {
    const int dr = red(a) - red(b);
    const int dg = green(a) - green(b);
    const int db = blue(a) - blue(b);
    return dr * dr + dg * dg + db * db;
}

// The tinted bar colour of a few common window and caption colours is
// replaced by a hand-picked one that reads better as a bar.
SkinColorRef replaceTintedColor(SkinColorRef color) {
    struct Replacement {
        SkinColorRef from;
        SkinColorRef to;
    };
    constexpr std::array<Replacement, 3> replacements = {{
        {0x00CCDCD6u, 0x00AADADAu},
        {0x00E6E6E6u, 0x00E5D7D7u},
        {0x00F0C5ACu, 0x00F5C2A3u},
    }};
    for (const Replacement& replacement : replacements) {
        if (replacement.from == color)
            return replacement.to;
    }
    return color;
}

bool usesMenuBarColor(const MenuSystemValues& values, bool orVisualStyle) {
    if (GetOsVersionCode() != 7)
        return false;
    if (values.flatMenus)
        return true;
    return orVisualStyle && values.hasThemeQuery && values.themeActive;
}

}  // namespace

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0)
        return -1;
    const std::int64_t product = std::int64_t(number) * numerator;
    const std::int64_t magnitude = (product < 0 ? -product : product);
    const std::int64_t divisor = (denominator < 0 ? -std::int64_t(denominator) : denominator);
    std::int64_t result = (magnitude + divisor / 2) / divisor;
    if ((product < 0) != (denominator < 0))
        result = -result;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
        return -1;
    return int(result);
}

SkinColorRef DarkenColor(int amount, SkinColorRef color) {
    return eachChannel(color, [amount](int channel) { return MulDiv(channel, 255 - amount, 255); });
}

SkinColorRef LightenColor(int amount, SkinColorRef color) {
    return eachChannel(
        color, [amount](int channel) { return channel + MulDiv(255 - channel, amount, 255); });
}

SkinColorRef MixColor86(SkinColorRef a, SkinColorRef b) {
    return mixColors(a, b, 86);
}

SkinColorRef MixColor70(SkinColorRef a, SkinColorRef b) {
    return mixColors(a, b, 70);
}

SkinColorRef GrayColor(SkinColorRef color) {
    const int grey = (red(color) + green(color) + blue(color)) / 3;
    return composeColor(grey, grey, grey);
}

SkinColorRef ShadowColor(SkinColorRef color) {
    return composeColor(MulDiv(red(color), 7, 10), MulDiv(green(color), 7, 10),
                        MulDiv(blue(color) + 55, 7, 10));
}

MenuBackgroundHolder::~MenuBackgroundHolder() = default;

SkinColorRef GetMenuBackColor(const MenuBackgroundHolder* menu) {
    if (menu) {
        if (const std::optional<SkinColorRef> own = menu->ownBackgroundColor())
            return *own;
    }
    const MenuSystemValues& values = menuSystemValues();
    return values.color(usesMenuBarColor(values, false) ? MenuSysColor::MenuBar
                                                        : MenuSysColor::Menu);
}

SkinColorRef GetMenuBarColor(const MenuBackgroundHolder* menu) {
    if (menu) {
        if (const std::optional<SkinColorRef> own = menu->ownBackgroundColor())
            return *own;
    }
    const MenuSystemValues& values = menuSystemValues();
    return values.color(usesMenuBarColor(values, true) ? MenuSysColor::MenuBar
                                                       : MenuSysColor::Menu);
}

SkinColorRef GetSelectionColor() {
    const MenuSystemValues& values = menuSystemValues();
    if (values.highContrast)
        return values.color(MenuSysColor::Highlight);
    if (GetDeviceColorCount() <= 256)
        return values.color(MenuSysColor::Window);
    return MixColor70(values.color(MenuSysColor::Window), values.color(MenuSysColor::Highlight));
}

SkinColorRef GetTintedBarColor() {
    const MenuSystemValues& values = menuSystemValues();
    const int code = GetOsVersionCode();
    if (code == 2 || code == 5)
        return values.color(MenuSysColor::Menu);
    const SkinColorRef tinted = MixColor70(DarkenColor(10, values.color(MenuSysColor::Window)),
                                           values.color(MenuSysColor::ActiveCaption));
    return replaceTintedColor(NearestScreenColor(tinted));
}

SkinColorRef NearestScreenColor(SkinColorRef color) {
    color &= 0x00FFFFFFu;
    if (GetDeviceColorCount() > 256)
        return color;
    static const ScreenPalette palette = makeScreenPalette();
    SkinColorRef nearest = palette[0];
    int best = squaredDistance(color, nearest);
    for (SkinColorRef candidate : palette) {
        const int distance = squaredDistance(color, candidate);
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}
