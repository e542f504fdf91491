#pragma once
// The client's menu: every item is drawn by the current theme (CMenuTheme)
// and carries a CNewMenuItemData (text, icon, command). The "system menu"
// is a QMenu (NewMenuPopup); its handle is the QMenu*. A popup item's
// command is its popup's handle. Loading makes a CNewMenu for every popup,
// owned by the menu that holds the popup; CNewMenu::FromHandle finds the
// object of a menu, which is how the style reaches the menu of an item.
//
// Results are 1 for success and 0 for failure unless said otherwise. By
// command: the item is looked up in this menu and then, depth first in item
// order, in every popup whose menu object is a CNewMenu; MF_BYPOSITION in
// the flags means a position in this menu level.
//
// Threads: user-interface thread only; the process-wide state (theme,
// options, title font, recorded menu) is not locked.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <QImage>
#include <QList>
#include <QMenu>
#include <QMetaObject>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

#include "controls/menu/MenuColors.h"
#include "controls/menu/MenuDefinitions.h"
#include "controls/menu/MenuItemRecords.h"
#include "platform/WindowHandle.h"
#include "skin/SkinColor.h"
#include "skin/SkinLogFont.h"

class CMenuTheme;
class CNewBrush;
class CNewMenuIcons;
class CNewMenuItemData;
class QAction;
class QPainter;
class QWidget;

// Answer of HandleMenuChar: the high word says what to do with the item at
// the position in the low word.
inline constexpr int kMenuCharExecute = 2;

// Popup tracking flags.
inline constexpr std::uint32_t TPM_LEFTALIGN = 0x0000;
inline constexpr std::uint32_t TPM_NONOTIFY = 0x0080;
inline constexpr std::uint32_t TPM_RETURNCMD = 0x0100;

// Window commands whose glyphs the themes draw.
inline constexpr std::uintptr_t SC_MINIMIZE = 0xF020;
inline constexpr std::uintptr_t SC_CLOSE = 0xF060;
inline constexpr std::uintptr_t SC_RESTORE = 0xF120;

class CNewMenu : public MenuBackgroundHolder {
public:
    explicit CNewMenu(QMenu* parent = nullptr);
    ~CNewMenu() override;
    CNewMenu(const CNewMenu&) = delete;
    CNewMenu& operator=(const CNewMenu&) = delete;

    // The menu object of a menu handle, none when the menu is not a CNewMenu's.
    static CNewMenu* FromHandle(const QMenu* menu);
    QMenu* menu() const { return menu_; }

    // The menu calls of the base class: create an empty menu of this object,
    // attach an existing one, count items, and reach a popup's object.
    int CreatePopupMenu();
    int Attach(QMenu* menu);
    int GetMenuItemCount() const;
    CNewMenu* GetSubMenu(int position) const;

    // Lifetime and loading.
    virtual int LoadMenu(int resourceNumber);
    virtual int LoadMenu(const QString& resourceName);
    virtual int LoadMenu(QMenu* menu);
    CNewMenu* AppendPopup(const QString& text);
    virtual void DestroyMenuData();
    int SetItemOption(int popupFlag);

    // Process-wide settings. SetMenuTheme answers the previous theme's id,
    // or -1 for an unknown id (nothing changes) or when none was current.
    static int SetMenuTheme(int themeId);
    static int SetGlobalOption(int value);
    static int GetGlobalOption();
    static int SetThemeAllMenus(int value);
    static int GetThemeAllMenus();
    static int SetHighlightDisabled(int value);
    static int GetHighlightDisabled();
    static void SetTitleFont(const SkinLogFont& font);
    static void SetTitleFont(const QFont& font);
    static SkinLogFont GetTitleFont();

    // Items. An image index of -1, or no source, gives no icon; an icon
    // resource of -1 none.
    int AppendMenu(std::uint32_t flags, std::uintptr_t command, const QString& text);
    int AppendMenu(std::uint32_t flags, std::uintptr_t command, const QString& text,
                   const QList<QImage>* imageList, int imageIndex);
    int AppendMenu(std::uint32_t flags, std::uintptr_t command, const QString& text,
                   const QImage& bitmap);
    int InsertMenu(int positionOrCommand, std::uint32_t flags, std::uintptr_t command,
                   const QString& text, int iconResource = -1);
    int InsertMenu(int positionOrCommand, std::uint32_t flags, std::uintptr_t command,
                   const QString& text, const QList<QImage>* imageList, int imageIndex);
    int InsertMenu(int positionOrCommand, std::uint32_t flags, std::uintptr_t command,
                   const QString& text, const QImage& bitmap);
    // Every item with the command, at any depth. A command present nowhere
    // answers 0 and leaves a new, unused entry in this menu's item data.
    int ModifyItem(const std::optional<QString>& text, std::uintptr_t command,
                   int iconResource = -1);
    int ModifyItem(const std::optional<QString>& text, std::uintptr_t command,
                   CNewMenuIcons* source, int imageIndex);
    int ModifyItem(const std::optional<QString>& text, std::uintptr_t command,
                   const QList<QImage>* imageList, int imageIndex);
    // A null bitmap gives the item no icon.
    int ModifyItemWithBitmap(const QString& text, std::uintptr_t command, const QImage& bitmap);
    // A hatch style of -1 fills solid; else HS_HORIZONTAL (0) to HS_DIAGCROSS (5).
    int ModifyItemWithColor(const QString& text, std::uintptr_t command, SkinColorRef fill,
                            SkinColorRef border, int hatchStyle);
    int ModifyItemByText(const std::optional<QString>& newText, const QString& oldText,
                         int iconResource);
    int ModifyMenu(int positionOrCommand, std::uint32_t flags, std::uintptr_t command,
                   const QString& text);
    int ModifyMenu(int positionOrCommand, std::uint32_t flags, std::uintptr_t command,
                   const QPixmap& bitmap);
    int ReplaceCommand(std::uintptr_t oldCommand, std::uintptr_t newCommand);
    int SetItemText(int positionOrCommand, const QString& text, std::uint32_t flags);
    int GetItemText(int positionOrCommand, QString& text, std::uint32_t flags) const;
    int SetItemValue(int positionOrCommand, int value, bool byPosition);
    int GetItemValue(int positionOrCommand, bool byPosition) const;
    CNewMenuItemData* FindItemData(std::uintptr_t command) const;
    CNewMenu* FindSubMenu(const QString& text) const;
    int DeleteMenu(int positionOrCommand, std::uint32_t flags);
    int RemoveMenu(int positionOrCommand, std::uint32_t flags);
    // Mode 0 removes the item with the text, 1 the item before it, 2 the one
    // after it, 3 the one after and then the one before. The item's position
    // or -1.
    int RemoveSeparatorNear(const QString& text, int mode);
    // The plain system call that gives an item its own check-mark pictures.
    int SetMenuItemBitmaps(int positionOrCommand, std::uint32_t flags, const QPixmap& unchecked,
                           const QPixmap& checked);

    // Icons and title.
    int AttachToolbarIcons(int toolbarResource);
    int AttachToolbarIcons(const std::vector<int>& toolbarResources);
    // Table: bitmap resource, image width, image height, then commands ended
    // by 0. A mask colour of -1 (0xFFFFFFFF) is the bitmap background colour.
    int AttachToolbarIcons(std::span<const quint16> table, SkinColorRef maskColor);
    int SetCheckMarkBitmaps(int normalResource, int selectedResource);
    // Image 0 normal, image 1 selected; empty when there is no list.
    QList<QImage> checkMarkImages() const;
    // With handles set, check-mark resources and icon ids are icon handles.
    void SetIconsAreHandles(bool handles) { iconsAreHandles_ = handles; }
    SkinColorRef SetBitmapBackground(SkinColorRef color);
    SkinColorRef GetBitmapBackground() const;
    void SetIconSize(int width, int height);
    QSize iconSize() const { return {iconWidth_, iconHeight_}; }
    int SetTitleItem(const QString& text, std::uint32_t titleFlags);
    int RemoveTitleItem();

    // Drawing entry points: 0 when no theme is current (nothing was done).
    virtual int MeasureItem(MenuMeasureItemRecord& record);
    virtual int DrawItem(MenuDrawItemRecord& record);
    virtual int DrawTitleItem(MenuDrawItemRecord& record, bool bar);
    virtual int EraseMenuBackground(QWidget* window, QPainter& painter);
    virtual void OnPopupInit();
    virtual void OnPopupClosed();

    // Message handlers.
    static void HandleInitMenuPopup(platform::WindowHandle owner, QMenu* popup);
    // The answer for a menu character: kMenuCharExecute << 16 | position, or 0.
    static std::intptr_t HandleMenuChar(QChar character, std::uint32_t menuFlags, QMenu* menu);
    // Runs the popup at `point` (global coordinates) for `owner`, which gets
    // the chosen command as WM_COMMAND; with TPM_RETURNCMD the command is
    // the answer instead and nothing is posted. 0 when nothing was chosen.
    std::intptr_t TrackPopupMenu(std::uint32_t flags, QPoint point, platform::WindowHandle owner);
    // The popup recorded at its initialisation, taken by whoever paints its
    // window (cleared by taking it).
    static QMenu* TakeRecordedMenu();
    // Measures an item for a window outside the menus' own routing: a popup
    // item by its popup's object, else the object of the tracked menu (or
    // one of its popups) that holds the item. 1 when a menu measured it.
    static int HandleMeasureItem(MenuMeasureItemRecord& record);
    // Renews the images of every image source, at most once in 2000 ms.
    static void RefreshIcons();

    // State the themes read.
    // The item data in item order (an entry whose item was deleted by a
    // plain call is null until the next synchronisation).
    std::vector<CNewMenuItemData*> itemData() const;
    QMenu* parentMenu() const { return parent_; }
    int popupFlag() const { return popupFlag_; }
    platform::WindowHandle ownerWindow() const { return owner_; }
    QRect barItemRect() const { return barItemRect_; }
    void setBarItemRect(const QRect& rect) { barItemRect_ = rect; }
    int openPopups() const { return openPopups_; }
    std::optional<SkinColorRef> ownBackgroundColor() const override;
    // The menu's own background brush, none when it shows the system's.
    const CNewBrush* backgroundBrush() const { return backgroundBrush_; }
    void setBackgroundBrush(const CNewBrush* brush) override;

private:
    struct Occurrence {
        CNewMenu* menu;
        int position;
    };

    int LoadDefinition(const std::optional<MenuDefinition>& definition);
    void detach();
    void destroySubMenus();
    void synchronizeItemData();
    void synchronizeWhenCountsDiffer();
    CNewMenuItemData* newEntry(const QString& text, std::uint32_t flags, std::uintptr_t command);
    void attachEntry(QAction& action, CNewMenuItemData& entry);
    void detachEntry(CNewMenuItemData& entry);
    void prune();
    int appendItem(const QString& text, std::uint32_t flags, std::uintptr_t command,
                   CNewMenuIcons* source, int imageIndex);
    // Puts the entry's item into the system menu before the position (-1:
    // at the end) and attaches the entry to it.
    int placeItem(int position, const QString& text, CNewMenuItemData& entry);
    int insertItemWith(int positionOrCommand, const QString& text, std::uint32_t flags,
                       std::uintptr_t command, CNewMenuIcons* source, int imageIndex);
    void takeIcon(CNewMenuItemData& entry, CNewMenuIcons* source, int imageIndex);
    CNewMenuIcons* sourceForResource(std::uintptr_t command, int resource, int& index) const;
    CNewMenuIcons* sourceForImageList(std::uintptr_t command, const QList<QImage>* imageList,
                                      int imageIndex, int& index) const;
    int attachSource(CNewMenuIcons& source);
    QImage loadCheckMark(int resource) const;
    std::optional<Occurrence> findText(const QString& text) const;
    QAction* actionAt(int position) const;
    int positionOfCommand(std::uintptr_t command) const;
    std::optional<Occurrence> findCommand(std::uintptr_t command,
                                          const std::vector<Occurrence>& skip = {}) const;
    std::optional<Occurrence> findItem(int positionOrCommand, std::uint32_t flags) const;
    int removeItem(int positionOrCommand, std::uint32_t flags, bool destroy);
    int removeAt(int position, bool destroy);
    CNewMenuItemData* entryAt(int positionOrCommand, std::uint32_t flags) const;
    int measureBarFlag(const CNewMenuItemData& data) const;
    void redrawBarItem();
    void growIconSize(QSize size);

    QPointer<QMenu> menu_;
    // Holds the entries that no item shows yet (deleted with this object).
    QObject entryHolder_;
    std::vector<QPointer<CNewMenuItemData>> itemData_;
    // The popups whose objects this menu made and owns.
    std::vector<QPointer<QMenu>> subMenus_;
    int iconWidth_ = 16;
    int iconHeight_ = 15;
    platform::WindowHandle owner_;
    bool iconsAreHandles_ = false;
    // Shared with the popups that AppendPopup made.
    std::shared_ptr<QList<QImage>> checkMarks_;
    int selectedCheckMarkId_ = -1;
    int normalCheckMarkId_ = -1;
    const CNewBrush* backgroundBrush_ = nullptr;
    SkinColorRef bitmapBackground_ = 0xFF000000;
    QMenu* parent_;
    int popupFlag_ = 1;
    QRect barItemRect_;
    int openPopups_ = 0;
    QMetaObject::Connection showConnection_;
    QMetaObject::Connection hideConnection_;
    QMetaObject::Connection destroyedConnection_;
};
