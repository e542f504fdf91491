#include "controls/menu/MenuThemeStartup.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include <QApplication>
#include <QMenu>

#include "controls/menu/CMenuTheme.h"
#include "controls/menu/CNewMenu.h"
#include "controls/menu/CNewMenuHook.h"
#include "controls/menu/CNewMenuStyle.h"
#include "controls/menu/MenuClassicDraw.h"
#include "controls/menu/MenuGradientDraw.h"
#include "controls/menu/MenuImageSources.h"
#include "controls/menu/MenuItemOutline.h"
#include "controls/menu/MenuMeasure.h"
#include "controls/menu/MenuSystemValues.h"
#include "controls/menu/MenuTitle.h"
#include "controls/menu/MenuXPDraw.h"

namespace {

struct FamilyState {
    bool started = false;
    bool highContrast = false;
    // Whether the start made the proxy style the application's.
    bool madeApplicationStyle = false;
    // Whether the start put the popup hook on.
    bool installedHook = false;
    std::vector<std::unique_ptr<CMenuTheme>> themes;
};

FamilyState& family() {
    static FamilyState state;
    return state;
}

enum class Record { Plain, XP };

std::unique_ptr<CMenuTheme> makeTheme(Record kind, int id, CMenuTheme::MeasureOperation measure,
                                      CMenuTheme::DrawOperation draw, std::uint32_t flags) {
    if (kind == Record::XP)
        return std::make_unique<CMenuThemeXP>(id, std::move(measure), std::move(draw),
                                              DrawItemTitle, flags);
    return std::make_unique<CMenuTheme>(id, std::move(measure), std::move(draw), DrawItemTitle,
                                        flags);
}

// One line per theme, in registration order. Even ids paint their popup's
// own border; the next odd id is the same look in the system's border. The
// gradient and XP looks are measured here; their draw operations join
// these lines (nullptr: the theme measures but leaves drawing to the base
// style until then).
std::vector<std::unique_ptr<CMenuTheme>> makeThemes() {
    constexpr std::uint32_t own = CMenuTheme::kOwnBorder;
    std::vector<std::unique_ptr<CMenuTheme>> themes;
    themes.push_back(makeTheme(Record::Plain, 6, MeasureItemGradient, DrawItemGradient, own));
    themes.push_back(makeTheme(Record::Plain, 7, MeasureItemGradient, DrawItemGradient, 0));
    themes.push_back(makeTheme(Record::Plain, 0, MeasureItemClassic, DrawItemClassic, own));
    themes.push_back(makeTheme(Record::Plain, 1, MeasureItemClassic, DrawItemClassic, 0));
    themes.push_back(makeTheme(Record::XP, 2, MeasureItemXP, DrawItemXP, own));
    themes.push_back(makeTheme(Record::XP, 3, MeasureItemXP, DrawItemXP, 0));
    themes.push_back(makeTheme(Record::XP, 8, MeasureItemXP, DrawItemXPTinted, own));
    themes.push_back(makeTheme(Record::XP, 9, MeasureItemXP, DrawItemXPTinted, 0));
    themes.push_back(makeTheme(Record::Plain, 4, MeasureItemClassic, DrawItemFlatBar, own));
    themes.push_back(makeTheme(Record::Plain, 5, MeasureItemClassic, DrawItemFlatBar, 0));
    return themes;
}

}  // namespace

MenuThemeStartup::MenuThemeStartup() {
    Start();
}

MenuThemeStartup::~MenuThemeStartup() {
    End();
}

void MenuThemeStartup::Start() {
    FamilyState& state = family();
    if (state.started)
        return;
    // The popups' hook and the style live on the application.
    if (!qApp)
        throw std::logic_error("the menu family starts after the QApplication");
    state.started = true;
    state.highContrast = menuSystemValues().highContrast;
    state.themes = makeThemes();
    for (const auto& theme : state.themes)
        CMenuTheme::AddTheme(theme.get());
    CNewMenu::SetMenuTheme(kStartTheme);
    ResetRecordedMousePosition();
    const bool wasProxy = qobject_cast<CNewMenuStyle*>(QApplication::style()) != nullptr;
    CNewMenu::SetThemeAllMenus(CNewMenu::GetThemeAllMenus());
    state.madeApplicationStyle =
        !wasProxy && qobject_cast<CNewMenuStyle*>(QApplication::style()) != nullptr;
    if (!CNewMenuHook::IsInstalled()) {
        CNewMenuHook::Install();
        state.installedHook = true;
    }
}

void MenuThemeStartup::End() {
    FamilyState& state = family();
    if (!state.started)
        return;
    // A record that a caller took out of the registry is the caller's now.
    const std::vector<CMenuTheme*>& registered = CMenuTheme::Themes();
    for (auto& theme : state.themes)
        if (std::find(registered.begin(), registered.end(), theme.get()) == registered.end())
            theme.release();
    // Deleting a record takes it out of the registry.
    state.themes.clear();
    if (state.installedHook)
        CNewMenuHook::Remove();
    state.installedHook = false;
    MenuImageSources::DeleteList();
    if (state.madeApplicationStyle)
        CNewMenuStyle::applyToApplication(false);
    state.madeApplicationStyle = false;
    state.started = false;
}

bool MenuThemeStartup::IsStarted() {
    return family().started;
}

bool MenuThemeStartup::HighContrast() {
    return family().highContrast;
}
