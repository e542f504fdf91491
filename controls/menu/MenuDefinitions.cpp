#include "controls/menu/MenuDefinitions.h"

#include <algorithm>

#include <QAction>

#include "controls/menu/CNewMenuItemData.h"
#include "controls/menu/NewMenuPopup.h"

namespace {

std::vector<MenuDefinition>& table() {
    static std::vector<MenuDefinition> menus;
    return menus;
}

void addItems(QMenu& menu, const std::vector<MenuItemDefinition>& items) {
    for (const MenuItemDefinition& item : items) {
        if (item.isPopup()) {
            // The popup is a child of its menu, so the tree ends with its root.
            auto* popup = new NewMenuPopup(&menu);
            popup->setTitle(item.text);
            addItems(*popup, item.children);
            QAction* action = menu.addMenu(popup);
            NewMenuPopup::applyFlags(*action, item.flags);
            continue;
        }
        if (item.flags & MF_SEPARATOR) {
            NewMenuPopup::applyFlags(*menu.addSeparator(), item.flags);
            continue;
        }
        QAction* action = menu.addAction(item.text);
        NewMenuPopup::setCommand(*action, item.command);
        NewMenuPopup::applyFlags(*action, item.flags);
    }
}

}  // namespace

bool MenuItemDefinition::isPopup() const {
    return (flags & MF_POPUP) != 0 || !children.empty();
}

void MenuDefinitions::Register(MenuDefinition definition) {
    auto& menus = table();
    const auto same = std::find_if(menus.begin(), menus.end(), [&](const MenuDefinition& menu) {
        return menu.number == definition.number;
    });
    if (same != menus.end())
        *same = std::move(definition);
    else
        menus.push_back(std::move(definition));
}

bool MenuDefinitions::Unregister(int number) {
    return std::erase_if(table(), [number](const MenuDefinition& menu) {
               return menu.number == number;
           }) != 0;
}

std::optional<MenuDefinition> MenuDefinitions::Find(int number) {
    for (const MenuDefinition& menu : table())
        if (menu.number == number)
            return menu;
    return std::nullopt;
}

std::optional<MenuDefinition> MenuDefinitions::Find(const QString& name) {
    if (name.isEmpty())
        return std::nullopt;
    for (const MenuDefinition& menu : table())
        if (menu.name.compare(name, Qt::CaseInsensitive) == 0)
            return menu;
    return std::nullopt;
}

QMenu* MenuDefinitions::Build(const MenuDefinition& definition) {
    auto* menu = new NewMenuPopup();
    addItems(*menu, definition.items);
    return menu;
}
