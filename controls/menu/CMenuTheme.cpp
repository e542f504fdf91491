#include "controls/menu/CMenuTheme.h"

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<std::vector<CMenuTheme*>>& registry() {
    static std::unique_ptr<std::vector<CMenuTheme*>> themes;
    return themes;
}

CMenuTheme*& currentTheme() {
    static CMenuTheme* current = nullptr;
    return current;
}

}  // namespace

CMenuTheme::CMenuTheme(int id, MeasureOperation measure, DrawOperation draw, DrawOperation title,
                       std::uint32_t flags)
    : id(id),
      flags(flags),
      measureItem(std::move(measure)),
      drawItem(std::move(draw)),
      drawTitle(std::move(title)) {}

CMenuTheme::~CMenuTheme() {
    // A record deleted while still registered must not be reached again.
    auto& themes = registry();
    if (themes)
        std::erase(*themes, this);
    if (currentTheme() == this)
        currentTheme() = nullptr;
}

int CMenuTheme::AddTheme(CMenuTheme* theme) {
    auto& themes = registry();
    if (!themes)
        themes = std::make_unique<std::vector<CMenuTheme*>>();
    if (std::find(themes->begin(), themes->end(), theme) != themes->end())
        return 0;
    themes->push_back(theme);
    return 1;
}

CMenuTheme* CMenuTheme::RemoveTheme(int id) {
    auto& themes = registry();
    if (!themes)
        return nullptr;
    const auto found = std::find_if(themes->begin(), themes->end(),
                                    [id](const CMenuTheme* theme) { return theme->id == id; });
    if (found == themes->end())
        return nullptr;
    CMenuTheme* theme = *found;
    themes->erase(found);
    if (currentTheme() == theme)
        currentTheme() = nullptr;
    if (themes->empty())
        themes.reset();
    return theme;
}

CMenuTheme* CMenuTheme::FindTheme(int id) {
    const auto& themes = registry();
    if (!themes)
        return nullptr;
    for (CMenuTheme* theme : *themes)
        if (theme->id == id)
            return theme;
    return nullptr;
}

const std::vector<CMenuTheme*>& CMenuTheme::Themes() {
    static const std::vector<CMenuTheme*> none;
    const auto& themes = registry();
    return themes ? *themes : none;
}

CMenuTheme* CMenuTheme::CurrentTheme() {
    return currentTheme();
}

void CMenuTheme::SetCurrentTheme(CMenuTheme* theme) {
    currentTheme() = theme;
}
