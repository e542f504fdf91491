#pragma once
// The program's menu resources: each registered by number (and, when it has
// one, by name) as a tree of items. Loading a menu builds its popups from
// the tree.
//
// Threads: user-interface thread only; the table is not locked.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

class QMenu;

struct MenuItemDefinition {
    QString text;                // an accelerator follows a TAB
    std::uintptr_t command = 0;  // 0 for a separator and a popup
    std::uint32_t flags = 0;     // MF_SEPARATOR, MF_GRAYED, MF_CHECKED, MF_MENUBREAK ...
    std::vector<MenuItemDefinition> children;  // a popup's items

    bool isPopup() const;
};

struct MenuDefinition {
    int number = 0;
    QString name;  // empty when the menu is known by number only
    std::vector<MenuItemDefinition> items;
};

class MenuDefinitions {
public:
    // Registers or replaces the menu of that number.
    static void Register(MenuDefinition definition);
    static bool Unregister(int number);
    static std::optional<MenuDefinition> Find(int number);
    static std::optional<MenuDefinition> Find(const QString& name);

    // Builds a menu of the definition's items, popups as sub-menus that are
    // QObject children of their menu. The caller owns the result.
    static QMenu* Build(const MenuDefinition& definition);
};
