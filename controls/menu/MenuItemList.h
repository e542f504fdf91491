#pragma once
// Composing a context menu as a list of items before it is shown: the lists
// change their menu resources (insert before a command, remove, grey, rename,
// add pop-ups) on a copy of the registered items, and only the finished list
// becomes a menu (MenuDefinitions::Build, then CNewMenu). Tests compare the
// finished list through describeMenuItems.
//
// Commands are looked up through the pop-ups as well (first match, depth
// first), as a menu command is; positions count the top level only.
//
// Threads: any; the lists are plain values.

#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include "controls/menu/MenuDefinitions.h"

using MenuItems = std::vector<MenuItemDefinition>;

MenuItemDefinition menuCommand(std::uintptr_t command, const QString& text,
                               std::uint32_t flags = 0);
MenuItemDefinition menuSeparator();
MenuItemDefinition menuPopup(const QString& text, MenuItems children);

// The items of a registered menu's first pop-up (what LoadMenu + GetSubMenu(0)
// give); empty when the menu is not registered or has no pop-up.
MenuItems firstPopupOfMenu(int menuNumber);
// The items of a registered menu's first pop-up, or its top level when it
// has no pop-up.
MenuItems itemsOfMenu(int menuNumber);

// Top-level position of the command, or -1.
int menuCommandPosition(const MenuItems& items, std::uintptr_t command);
// The position of the first (fromFirst) or last top-level item whose text,
// read as a menu item text is read (49 bytes of code page 949), contains
// text; separators never match; -1 when none.
int findMenuItemByText(const MenuItems& items, const QString& text, bool fromFirst);

// Inserts before the top-level item of the command; false (nothing inserted)
// when the command is not at the top level.
bool insertMenuItemBefore(MenuItems& items, std::uintptr_t command, MenuItemDefinition item);
// Inserts at a top-level position; a position past the end appends.
void insertMenuItemAt(MenuItems& items, int position, MenuItemDefinition item);
// Removes the first item of the command (searching pop-ups too).
bool removeMenuCommand(MenuItems& items, std::uintptr_t command);
// Removes the top-level item at the position; false when there is none.
bool removeMenuItemAt(MenuItems& items, int position);

// Grey or enable, check or uncheck, rename every item of the command
// (pop-ups included); false when none was found.
bool setMenuCommandGrayed(MenuItems& items, std::uintptr_t command, bool grayed);
bool setMenuCommandChecked(MenuItems& items, std::uintptr_t command, bool checked);
bool setMenuCommandText(MenuItems& items, std::uintptr_t command, const QString& text);
bool menuCommandGrayed(const MenuItems& items, std::uintptr_t command);
bool menuCommandChecked(const MenuItems& items, std::uintptr_t command);
bool menuHasCommand(const MenuItems& items, std::uintptr_t command);

// One line per item, pop-up children indented by two blanks:
//   "32902 대화 하기(&W)\tCtrl+W"        a command ("\t" stays a TAB)
//   "32902 대화 하기(&W)\tCtrl+W [grayed]"  flags in brackets, in the order
//                                        grayed, checked, ownerdraw
//                                        (MF_DISABLED shows as grayed)
//   "-"                                  a separator
//   "> 사용자 정렬 방식(&H)"               a pop-up, its items follow indented
QStringList describeMenuItems(const MenuItems& items);

// The list as a menu definition to build.
MenuDefinition menuDefinitionOf(MenuItems items);
