#include "controls/menu/MenuItemList.h"

#include <functional>

#include "controls/ClientWindowUtility.h"
#include "controls/menu/CNewMenuItemData.h"
#include "platform/Cp949Codec.h"

namespace {

// Calls visit on every item of the command, depth first; stops after the
// first when onlyFirst. Answers how many were visited.
int forEachOfCommand(MenuItems& items, std::uintptr_t command, bool onlyFirst,
                     const std::function<void(MenuItems&, std::size_t)>& visit) {
    int visited = 0;
    for (std::size_t index = 0; index < items.size(); ++index) {
        MenuItemDefinition& item = items[index];
        if (item.isPopup()) {
            visited += forEachOfCommand(item.children, command, onlyFirst && visited == 0, visit);
            if (onlyFirst && visited > 0)
                return visited;
            continue;
        }
        if (command != 0 && item.command == command && !(item.flags & MF_SEPARATOR)) {
            visit(items, index);
            ++visited;
            if (onlyFirst)
                return visited;
        }
    }
    return visited;
}

const MenuItemDefinition* findFirst(const MenuItems& items, std::uintptr_t command) {
    for (const MenuItemDefinition& item : items) {
        if (item.isPopup()) {
            if (const MenuItemDefinition* found = findFirst(item.children, command))
                return found;
            continue;
        }
        if (command != 0 && item.command == command && !(item.flags & MF_SEPARATOR))
            return &item;
    }
    return nullptr;
}

bool setFlag(MenuItems& items, std::uintptr_t command, std::uint32_t flag, bool on) {
    return forEachOfCommand(items, command, false, [&](MenuItems& list, std::size_t index) {
               if (on)
                   list[index].flags |= flag;
               else
                   list[index].flags &= ~flag;
           }) > 0;
}

void describeInto(const MenuItems& items, const QString& indent, QStringList& lines) {
    for (const MenuItemDefinition& item : items) {
        if (item.isPopup()) {
            lines << indent + QStringLiteral("> ") + item.text;
            describeInto(item.children, indent + QStringLiteral("  "), lines);
            continue;
        }
        if (item.flags & MF_SEPARATOR) {
            lines << indent + QStringLiteral("-");
            continue;
        }
        QStringList marks;
        if (item.flags & (MF_GRAYED | MF_DISABLED))
            marks << QStringLiteral("grayed");
        if (item.flags & MF_CHECKED)
            marks << QStringLiteral("checked");
        if (item.flags & MF_OWNERDRAW)
            marks << QStringLiteral("ownerdraw");
        QString line = indent + QString::number(item.command) + QLatin1Char(' ') + item.text;
        if (!marks.isEmpty())
            line += QStringLiteral(" [") + marks.join(QLatin1Char(' ')) + QLatin1Char(']');
        lines << line;
    }
}

}  // namespace

MenuItemDefinition menuCommand(std::uintptr_t command, const QString& text, std::uint32_t flags) {
    return MenuItemDefinition{text, command, flags, {}};
}

MenuItemDefinition menuSeparator() {
    return MenuItemDefinition{QString(), 0, MF_SEPARATOR, {}};
}

MenuItemDefinition menuPopup(const QString& text, MenuItems children) {
    return MenuItemDefinition{text, 0, MF_POPUP, std::move(children)};
}

MenuItems firstPopupOfMenu(int menuNumber) {
    const std::optional<MenuDefinition> menu = MenuDefinitions::Find(menuNumber);
    if (!menu)
        return {};
    for (const MenuItemDefinition& item : menu->items)
        if (item.isPopup())
            return item.children;
    return {};
}

MenuItems itemsOfMenu(int menuNumber) {
    const std::optional<MenuDefinition> menu = MenuDefinitions::Find(menuNumber);
    if (!menu)
        return {};
    for (const MenuItemDefinition& item : menu->items)
        if (item.isPopup())
            return item.children;
    return menu->items;
}

int menuCommandPosition(const MenuItems& items, std::uintptr_t command) {
    for (std::size_t index = 0; index < items.size(); ++index) {
        const MenuItemDefinition& item = items[index];
        if (command != 0 && !item.isPopup() && !(item.flags & MF_SEPARATOR) &&
            item.command == command)
            return static_cast<int>(index);
    }
    return -1;
}

int findMenuItemByText(const MenuItems& items, const QString& text, bool fromFirst) {
    const int count = static_cast<int>(items.size());
    for (int step = 0; step < count; ++step) {
        const int position = fromFirst ? step : count - 1 - step;
        const MenuItemDefinition& item = items[static_cast<std::size_t>(position)];
        if (item.flags & MF_SEPARATOR)
            continue;
        const QString read = platform::Cp949Codec::leftBytes(item.text, kMenuItemTextBytes);
        if (!read.isEmpty() && read.contains(text))
            return position;
    }
    return -1;
}

bool insertMenuItemBefore(MenuItems& items, std::uintptr_t command, MenuItemDefinition item) {
    const int position = menuCommandPosition(items, command);
    if (position < 0)
        return false;
    items.insert(items.begin() + position, std::move(item));
    return true;
}

void insertMenuItemAt(MenuItems& items, int position, MenuItemDefinition item) {
    if (position < 0 || position > static_cast<int>(items.size()))
        position = static_cast<int>(items.size());
    items.insert(items.begin() + position, std::move(item));
}

bool removeMenuCommand(MenuItems& items, std::uintptr_t command) {
    return forEachOfCommand(items, command, true, [](MenuItems& list, std::size_t index) {
               list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
           }) > 0;
}

bool removeMenuItemAt(MenuItems& items, int position) {
    if (position < 0 || position >= static_cast<int>(items.size()))
        return false;
    items.erase(items.begin() + position);
    return true;
}

bool setMenuCommandGrayed(MenuItems& items, std::uintptr_t command, bool grayed) {
    return setFlag(items, command, MF_GRAYED, grayed);
}

bool setMenuCommandChecked(MenuItems& items, std::uintptr_t command, bool checked) {
    return setFlag(items, command, MF_CHECKED, checked);
}

bool setMenuCommandText(MenuItems& items, std::uintptr_t command, const QString& text) {
    return forEachOfCommand(items, command, false, [&](MenuItems& list, std::size_t index) {
               list[index].text = text;
           }) > 0;
}

bool menuCommandGrayed(const MenuItems& items, std::uintptr_t command) {
    const MenuItemDefinition* item = findFirst(items, command);
    return item && (item->flags & (MF_GRAYED | MF_DISABLED));
}

bool menuCommandChecked(const MenuItems& items, std::uintptr_t command) {
    const MenuItemDefinition* item = findFirst(items, command);
    return item && (item->flags & MF_CHECKED);
}

bool menuHasCommand(const MenuItems& items, std::uintptr_t command) {
    return findFirst(items, command) != nullptr;
}

QStringList describeMenuItems(const MenuItems& items) {
    QStringList lines;
    describeInto(items, QString(), lines);
    return lines;
}

MenuDefinition menuDefinitionOf(MenuItems items) {
    MenuDefinition definition;
    definition.items = std::move(items);
    return definition;
}
