#include "controls/menu/CNewMenuOptionScope.h"

#include <algorithm>

#include "controls/menu/CMenuTheme.h"
#include "controls/menu/CNewMenu.h"
#include "controls/menu/CNewMenuHook.h"

CNewMenuOptionScope::CNewMenuOptionScope(DialogFlags flags)
    : savedDialogFlags_(CNewMenuHook::SetDialogFlags(flags.value)),
      savedTheme_(CMenuTheme::CurrentTheme()) {
    if ((flags.value & CNewMenuHook::kDialogSystemBorderTheme) && savedTheme_)
        CNewMenu::SetMenuTheme(savedTheme_->id | 1);
}

CNewMenuOptionScope::CNewMenuOptionScope(ThemeId theme)
    : savedDialogFlags_(CNewMenuHook::DialogFlags()), savedTheme_(CMenuTheme::CurrentTheme()) {
    CNewMenu::SetMenuTheme(theme.value);
}

CNewMenuOptionScope::~CNewMenuOptionScope() {
    // The kept record, unless it left the registry meanwhile.
    const auto& themes = CMenuTheme::Themes();
    const bool stillRegistered =
        std::find(themes.begin(), themes.end(), savedTheme_) != themes.end();
    if (!savedTheme_ || stillRegistered)
        CMenuTheme::SetCurrentTheme(savedTheme_);
    CNewMenuHook::SetDialogFlags(savedDialogFlags_);
}
