#pragma once
// A user's context menu with the picture rows at its top: the caption row
// (kMenuPictureCaptionCommand) and the picture row (kMenuPictureCommand)
// drawn by the picture agent, and the department caption row
// (kMenuDepartmentCaptionCommand) showing " " and the department's name.
// Every other row is drawn by the menu theme as in any CNewMenu. The lists
// compose the items (the picture rows flagged MF_OWNERDRAW | MF_DISABLED),
// load them into this menu and track it with TrackUserMenu, which binds the
// user's picture for as long as the menu is open.
//
// Threads: user-interface thread only.

#include <cstdint>

#include <QPoint>
#include <QString>

#include "client/popups/CUserPictureAgent.h"
#include "controls/menu/CNewMenu.h"
#include "controls/menu/MenuItemList.h"
#include "platform/WindowHandle.h"

class UserPictureMenu : public CNewMenu {
public:
    // The process's picture agent unless a test gives its own.
    UserPictureMenu();
    explicit UserPictureMenu(CUserPictureAgent& agent);
    ~UserPictureMenu() override;

    // Builds the menu of the items; 0 when it could not be made.
    int LoadItems(const MenuItems& items);
    // The department caption row shows " %s" of this name.
    void SetDepartmentCaption(const QString& departmentName) { m_departmentName = departmentName; }
    QString DepartmentCaption() const { return m_departmentName; }

    // Tracks the menu as CNewMenu::TrackPopupMenu does; with a user id the
    // menu shows that user's picture while it is open (BeginMenuPicture
    // before, EndMenuPicture after).
    std::intptr_t TrackUserMenu(const QString& userId, std::uint32_t flags, QPoint point,
                                platform::WindowHandle owner);

    // The picture row is measured by the agent; the picture rows are drawn
    // by it; the others go to the theme.
    int MeasureItem(MenuMeasureItemRecord& record) override;
    int DrawItem(MenuDrawItemRecord& record) override;

private:
    CUserPictureAgent& m_agent;
    QString m_departmentName;
};

// Loads the items into a UserPictureMenu and tracks it for the user (none:
// no picture bound), the department caption showing departmentName.
std::intptr_t TrackUserPictureMenu(const MenuItems& items, const QString& userId,
                                   const QString& departmentName, std::uint32_t flags, QPoint point,
                                   platform::WindowHandle owner);
