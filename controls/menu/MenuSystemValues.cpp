#include "controls/menu/MenuSystemValues.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStyle>

namespace {

std::optional<MenuSystemValues>& valuesInForce() {
    static std::optional<MenuSystemValues> values;
    return values;
}

SkinColorRef toColorRef(const QColor& color) {
    return SkinRgb(quint8(color.red()), quint8(color.green()), quint8(color.blue()));
}

void fillColors(MenuSystemValues& values) {
    const QPalette menu = QApplication::palette("QMenu");
    const QPalette menuBar = QApplication::palette("QMenuBar");
    const QPalette general = QApplication::palette();
    const QPalette tip = QApplication::palette("QToolTip");
    auto set = [&values](MenuSysColor which, const QColor& color) {
        values.setColor(which, toColorRef(color));
    };
    set(MenuSysColor::Menu, menu.color(QPalette::Active, QPalette::Window));
    set(MenuSysColor::MenuBar, menuBar.color(QPalette::Active, QPalette::Window));
    set(MenuSysColor::MenuText, menu.color(QPalette::Active, QPalette::WindowText));
    set(MenuSysColor::Highlight, general.color(QPalette::Active, QPalette::Highlight));
    set(MenuSysColor::HighlightText, general.color(QPalette::Active, QPalette::HighlightedText));
    set(MenuSysColor::Window, general.color(QPalette::Active, QPalette::Base));
    set(MenuSysColor::WindowText, general.color(QPalette::Active, QPalette::Text));
    // Qt draws no captions of its own; a caption shows the selection colours.
    set(MenuSysColor::ActiveCaption, general.color(QPalette::Active, QPalette::Highlight));
    set(MenuSysColor::CaptionText, general.color(QPalette::Active, QPalette::HighlightedText));
    set(MenuSysColor::ButtonFace, general.color(QPalette::Active, QPalette::Button));
    set(MenuSysColor::ButtonShadow, general.color(QPalette::Active, QPalette::Dark));
    set(MenuSysColor::ButtonHighlight, general.color(QPalette::Active, QPalette::Light));
    set(MenuSysColor::ButtonText, general.color(QPalette::Active, QPalette::ButtonText));
    set(MenuSysColor::ButtonDarkShadow, general.color(QPalette::Active, QPalette::Shadow));
    set(MenuSysColor::ButtonLight, general.color(QPalette::Active, QPalette::Midlight));
    set(MenuSysColor::GrayText, general.color(QPalette::Disabled, QPalette::Text));
    set(MenuSysColor::InfoBackground, tip.color(QPalette::Active, QPalette::ToolTipBase));
    set(MenuSysColor::InfoText, tip.color(QPalette::Active, QPalette::ToolTipText));
}

}  // namespace

MenuSystemValues programMenuSystemValues() {
    MenuSystemValues values;
    values.menuFont = QApplication::font("QMenu");
    const QStyle* style = QApplication::style();
    const int textHeight = QFontMetrics(values.menuFont).height();
    if (style) {
        // A bar row is the text between the bar's and its items' margins.
        const int margins = 2 * (style->pixelMetric(QStyle::PM_MenuBarVMargin) +
                                 style->pixelMetric(QStyle::PM_MenuBarPanelWidth) +
                                 style->pixelMetric(QStyle::PM_MenuBarItemSpacing));
        values.menuHeight = std::max(values.menuHeight, textHeight + margins);
        values.menuCheckWidth = style->pixelMetric(QStyle::PM_IndicatorWidth);
    } else {
        values.menuHeight = std::max(values.menuHeight, textHeight + 6);
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        values.fullScreenWidth = screen->availableGeometry().width();
    fillColors(values);
    return values;
}

const MenuSystemValues& menuSystemValues() {
    std::optional<MenuSystemValues>& values = valuesInForce();
    if (!values)
        values = programMenuSystemValues();
    return *values;
}

void setMenuSystemValues(const MenuSystemValues& values) {
    valuesInForce() = values;
}

void resetMenuSystemValues() {
    valuesInForce().reset();
}

SkinColorRef menuSysColor(MenuSysColor which) {
    return menuSystemValues().color(which);
}

MenuSystemValuesScope::MenuSystemValuesScope(const MenuSystemValues& values)
    : previousWasSet_(valuesInForce().has_value()) {
    if (previousWasSet_)
        previous_ = *valuesInForce();
    setMenuSystemValues(values);
}

MenuSystemValuesScope::~MenuSystemValuesScope() {
    if (previousWasSet_)
        setMenuSystemValues(previous_);
    else
        resetMenuSystemValues();
}
