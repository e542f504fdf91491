#include "client/popups/UserPictureMenu.h"

#include <QMenu>

#include "controls/menu/CNewMenuItemData.h"
#include "controls/menu/MenuDefinitions.h"

UserPictureMenu::UserPictureMenu() : UserPictureMenu(CUserPictureAgent::Instance()) {}

UserPictureMenu::UserPictureMenu(CUserPictureAgent& agent) : m_agent(agent) {}

UserPictureMenu::~UserPictureMenu() {
    // A menu that goes while bound leaves no binding to a dead menu.
    if (menu())
        m_agent.EndMenuPicture(menu());
}

int UserPictureMenu::LoadItems(const MenuItems& items) {
    QMenu* built = MenuDefinitions::Build(menuDefinitionOf(items));
    if (LoadMenu(built))
        return 1;
    delete built;
    return 0;
}

std::intptr_t UserPictureMenu::TrackUserMenu(const QString& userId, std::uint32_t flags,
                                             QPoint point, platform::WindowHandle owner) {
    if (!menu())
        return 0;
    if (userId.isEmpty())
        return TrackPopupMenu(flags, point, owner);
    QMenu* shown = menu();
    m_agent.BeginMenuPicture(shown, userId);
    const std::intptr_t result = TrackPopupMenu(flags, point, owner);
    m_agent.EndMenuPicture(shown);
    return result;
}

int UserPictureMenu::MeasureItem(MenuMeasureItemRecord& record) {
    if (record.itemData && record.itemData->command == kMenuPictureCommand &&
        !(record.itemData->menuFlags & MF_POPUP)) {
        CUserPictureAgent::GetPictureSize(record);
        return 1;
    }
    return CNewMenu::MeasureItem(record);
}

int UserPictureMenu::DrawItem(MenuDrawItemRecord& record) {
    if (!record.itemData || !record.painter || (record.itemData->menuFlags & MF_POPUP))
        return CNewMenu::DrawItem(record);
    switch (record.itemData->command) {
        case kMenuPictureCommand:
            m_agent.DrawPicture(record.itemState, record.itemRect, *record.painter);
            return 1;
        case kMenuPictureCaptionCommand:
            m_agent.DrawCaption(record.itemState, record.itemRect, *record.painter);
            return 1;
        case kMenuDepartmentCaptionCommand:
            DrawPictureCaption(u' ' + m_departmentName, record.itemState, record.itemRect,
                               *record.painter);
            return 1;
        default:
            return CNewMenu::DrawItem(record);
    }
}

std::intptr_t TrackUserPictureMenu(const MenuItems& items, const QString& userId,
                                   const QString& departmentName, std::uint32_t flags, QPoint point,
                                   platform::WindowHandle owner) {
    UserPictureMenu menu;
    if (!menu.LoadItems(items))
        return 0;
    menu.SetDepartmentCaption(departmentName);
    return menu.TrackUserMenu(userId, flags, point, owner);
}
