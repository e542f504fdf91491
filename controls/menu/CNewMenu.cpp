#include "controls/menu/CNewMenu.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QWidget>

#include "controls/menu/CMenuTheme.h"
#include "controls/menu/CNewBrush.h"
#include "controls/menu/CNewMenuIcons.h"
#include "controls/menu/CNewMenuItemData.h"
#include "controls/menu/CNewMenuStyle.h"
#include "controls/menu/MenuDefinitions.h"
#include "controls/menu/MenuDrawingSupport.h"
#include "controls/menu/MenuImageSources.h"
#include "controls/menu/MenuResources.h"
#include "controls/menu/MenuSystemValues.h"
#include "controls/menu/NewMenuPopup.h"
#include "platform/Clock.h"
#include "platform/MessageDispatcher.h"
#include "platform/WindowMessages.h"

namespace {

// The system-version code on which the window commands are shifted while
// their menu is open.
constexpr int kShiftingOsCode = 7;
constexpr std::uint32_t kRefreshIntervalMs = 2000;
// The mask colour that stands for the button-face colour.
constexpr SkinColorRef kButtonFaceMask = 0xFF000000u;

struct MenuFamilyState {
    int globalOption = 1;
    int themeAllMenus = 1;
    int highlightDisabled = 1;
    SkinLogFont titleFont = [] {
        SkinLogFont font;
        font.lfHeight = 16;
        font.lfWidth = 0;
        font.lfWeight = 700;
        font.lfCharSet = 1;
        font.lfOutPrecision = 0;
        font.lfClipPrecision = 0;
        font.lfQuality = 0;
        font.lfPitchAndFamily = 0;
        font.lfFaceName = QStringLiteral("Arial");
        return font;
    }();
    QPointer<QMenu> recordedMenu;
    // The popup being tracked and the window that gets its command.
    QPointer<QMenu> trackedMenu;
    platform::WindowHandle trackingOwner;
    bool refreshed = false;
    std::uint32_t lastRefresh = 0;
};

MenuFamilyState& family() {
    static MenuFamilyState state;
    return state;
}

QHash<const QMenu*, CNewMenu*>& handleMap() {
    static QHash<const QMenu*, CNewMenu*> map;
    return map;
}

std::uintptr_t handleOf(const QMenu* menu) {
    return reinterpret_cast<std::uintptr_t>(menu);
}

// A command that names a menu that exists, else none: a number from a
// caller is never taken as a pointer before it is found among the menus.
QMenu* menuOfHandle(std::uintptr_t command) {
    if (command == 0)
        return nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (handleOf(qobject_cast<QMenu*>(widget)) == command)
            return static_cast<QMenu*>(widget);
    return nullptr;
}

// The item's command as the system knows it: a popup's handle, else the
// command kept with the action.
std::uintptr_t systemCommand(const QAction& action) {
    if (QMenu* popup = NewMenuPopup::popupOf(action))
        return handleOf(popup);
    return NewMenuPopup::command(action);
}

bool isOsCodeShifting() {
    return GetOsVersionCode() == kShiftingOsCode;
}

SkinColorRef effectiveMask(SkinColorRef color) {
    return color == kButtonFaceMask ? menuSysColor(MenuSysColor::ButtonFace) : color;
}

Qt::BrushStyle hatchPattern(int hatchStyle) {
    switch (hatchStyle) {
        case 0:
            return Qt::HorPattern;
        case 1:
            return Qt::VerPattern;
        case 2:
            return Qt::FDiagPattern;
        case 3:
            return Qt::BDiagPattern;
        case 4:
            return Qt::CrossPattern;
        case 5:
            return Qt::DiagCrossPattern;
        default:
            return Qt::SolidPattern;
    }
}

}  // namespace

CNewMenu::CNewMenu(QMenu* parent) : parent_(parent) {}

CNewMenu::~CNewMenu() {
    DestroyMenuData();
    detach();
}

CNewMenu* CNewMenu::FromHandle(const QMenu* menu) {
    if (!menu)
        return nullptr;
    return handleMap().value(menu, nullptr);
}

int CNewMenu::CreatePopupMenu() {
    return Attach(new NewMenuPopup());
}

int CNewMenu::Attach(QMenu* menu) {
    if (!menu || menu_ || FromHandle(menu))
        return 0;
    menu_ = menu;
    handleMap().insert(menu, this);
    CNewMenuStyle::applyTo(*menu);
    showConnection_ = QObject::connect(
        menu, &QMenu::aboutToShow, [menu] { HandleInitMenuPopup(family().trackingOwner, menu); });
    hideConnection_ = QObject::connect(menu, &QMenu::aboutToHide, [menu] {
        if (CNewMenu* object = FromHandle(menu))
            object->OnPopupClosed();
    });
    destroyedConnection_ = QObject::connect(menu, &QObject::destroyed, [this, menu] {
        // Destroyed under this object (by its parent menu): forget it.
        if (FromHandle(menu) == this)
            handleMap().remove(menu);
    });
    return 1;
}

void CNewMenu::detach() {
    QObject::disconnect(showConnection_);
    QObject::disconnect(hideConnection_);
    QObject::disconnect(destroyedConnection_);
    if (menu_ && FromHandle(menu_) == this)
        handleMap().remove(menu_);
    // An object whose menu is already gone may still be in the map by its
    // old address.
    for (auto it = handleMap().begin(); it != handleMap().end();)
        it = it.value() == this ? handleMap().erase(it) : std::next(it);
    menu_ = nullptr;
}

int CNewMenu::GetMenuItemCount() const {
    return menu_ ? int(menu_->actions().size()) : -1;
}

CNewMenu* CNewMenu::GetSubMenu(int position) const {
    QAction* action = actionAt(position);
    return action ? FromHandle(NewMenuPopup::popupOf(*action)) : nullptr;
}

QAction* CNewMenu::actionAt(int position) const {
    if (!menu_ || position < 0)
        return nullptr;
    const QList<QAction*> actions = menu_->actions();
    return position < actions.size() ? actions.at(position) : nullptr;
}

int CNewMenu::positionOfCommand(std::uintptr_t command) const {
    if (!menu_)
        return -1;
    const QList<QAction*> actions = menu_->actions();
    for (int position = 0; position < actions.size(); ++position)
        if (systemCommand(*actions.at(position)) == command)
            return position;
    return -1;
}

// --- Lifetime and loading ---

int CNewMenu::LoadMenu(int resourceNumber) {
    return LoadDefinition(MenuDefinitions::Find(resourceNumber));
}

int CNewMenu::LoadMenu(const QString& resourceName) {
    return LoadDefinition(MenuDefinitions::Find(resourceName));
}

int CNewMenu::LoadDefinition(const std::optional<MenuDefinition>& definition) {
    if (!definition)
        return 0;
    QMenu* menu = MenuDefinitions::Build(*definition);
    if (LoadMenu(menu))
        return 1;
    delete menu;
    return 0;
}

int CNewMenu::LoadMenu(QMenu* menu) {
    if (!menu || (menu_ != menu && !Attach(menu)))
        return 0;
    popupFlag_ = 0;
    for (int position = 0; position < GetMenuItemCount(); ++position) {
        QMenu* popup = NewMenuPopup::popupOf(*actionAt(position));
        if (!popup)
            continue;
        // A popup that has its object already (loading again) keeps it.
        if (FromHandle(popup))
            continue;
        auto* object = new CNewMenu(menu_);
        if (!object->LoadMenu(popup)) {
            delete object;
            continue;
        }
        subMenus_.emplace_back(popup);
        object->popupFlag_ = 1;
    }
    synchronizeItemData();
    return 1;
}

CNewMenu* CNewMenu::AppendPopup(const QString& text) {
    if (!menu_)
        return nullptr;
    auto* popup = new NewMenuPopup(menu_);
    auto* object = new CNewMenu(menu_);
    object->Attach(popup);
    object->selectedCheckMarkId_ = selectedCheckMarkId_;
    object->normalCheckMarkId_ = normalCheckMarkId_;
    object->checkMarks_ = checkMarks_;
    if (!appendItem(text, MF_POPUP, handleOf(popup), nullptr, -1)) {
        delete object;
        return nullptr;
    }
    subMenus_.emplace_back(popup);
    return object;
}

void CNewMenu::destroySubMenus() {
    for (auto it = subMenus_.rbegin(); it != subMenus_.rend(); ++it)
        delete FromHandle(*it);
    subMenus_.clear();
}

void CNewMenu::DestroyMenuData() {
    destroySubMenus();
    for (const QPointer<CNewMenuItemData>& entry : itemData_)
        delete entry.data();
    itemData_.clear();
    checkMarks_.reset();
    if (menu_) {
        QMenu* menu = menu_;
        detach();
        delete menu;
    }
}

int CNewMenu::SetItemOption(int popupFlag) {
    const int previous = popupFlag_;
    popupFlag_ = popupFlag;
    return previous;
}

// --- Process-wide settings ---

int CNewMenu::SetMenuTheme(int themeId) {
    CMenuTheme* theme = CMenuTheme::FindTheme(themeId);
    if (!theme)
        return -1;
    CMenuTheme* previous = CMenuTheme::CurrentTheme();
    CMenuTheme::SetCurrentTheme(theme);
    return previous ? previous->id : -1;
}

int CNewMenu::SetGlobalOption(int value) {
    return std::exchange(family().globalOption, value);
}
int CNewMenu::GetGlobalOption() {
    return family().globalOption;
}

int CNewMenu::SetThemeAllMenus(int value) {
    const int previous = std::exchange(family().themeAllMenus, value);
    CNewMenuStyle::applyToApplication(value != 0);
    // Menus that relied on the application's style keep the theme.
    for (const QMenu* menu : handleMap().keys())
        if (CNewMenu* object = FromHandle(menu); object && object->menu_)
            CNewMenuStyle::applyTo(*object->menu_);
    return previous;
}

int CNewMenu::GetThemeAllMenus() {
    return family().themeAllMenus;
}

int CNewMenu::SetHighlightDisabled(int value) {
    return std::exchange(family().highlightDisabled, value);
}

int CNewMenu::GetHighlightDisabled() {
    return family().highlightDisabled;
}

void CNewMenu::SetTitleFont(const SkinLogFont& font) {
    family().titleFont = font;
}

void CNewMenu::SetTitleFont(const QFont& font) {
    SkinLogFont logFont;
    logFont.lfHeight =
        font.pixelSize() > 0 ? -font.pixelSize() : -qRound(font.pointSizeF() * 96 / 72);
    logFont.lfWidth = 0;
    logFont.lfWeight = font.bold() ? 700 : 400;
    logFont.lfItalic = font.italic() ? 1 : 0;
    logFont.lfUnderline = font.underline() ? 1 : 0;
    logFont.lfStrikeOut = font.strikeOut() ? 1 : 0;
    logFont.lfOutPrecision = 0;
    logFont.lfClipPrecision = 0;
    logFont.SetFaceName(font.family());
    family().titleFont = logFont;
}

SkinLogFont CNewMenu::GetTitleFont() {
    return family().titleFont;
}

// --- Item data ---

std::vector<CNewMenuItemData*> CNewMenu::itemData() const {
    std::vector<CNewMenuItemData*> entries;
    entries.reserve(itemData_.size());
    for (const QPointer<CNewMenuItemData>& entry : itemData_)
        entries.push_back(entry.data());
    return entries;
}

CNewMenuItemData* CNewMenu::newEntry(const QString& text, std::uint32_t flags,
                                     std::uintptr_t command) {
    auto* entry = new CNewMenuItemData(&entryHolder_);
    entry->text = text;
    entry->menuFlags = flags;
    entry->command = command;
    return entry;
}

void CNewMenu::attachEntry(QAction& action, CNewMenuItemData& entry) {
    CNewMenuItemData* shown = CNewMenuItemData::ofAction(&action);
    if (shown == &entry)
        return;
    if (shown)
        detachEntry(*shown);
    entry.setParent(&action);
}

void CNewMenu::detachEntry(CNewMenuItemData& entry) {
    entry.setParent(&entryHolder_);
}

void CNewMenu::prune() {
    std::erase_if(itemData_, [](const QPointer<CNewMenuItemData>& entry) { return !entry; });
}

void CNewMenu::synchronizeWhenCountsDiffer() {
    if (GetMenuItemCount() != int(itemData_.size()))
        synchronizeItemData();
}

void CNewMenu::synchronizeItemData() {
    if (!menu_)
        return;
    prune();
    for (const QPointer<CNewMenuItemData>& entry : itemData_)
        entry->matched = false;
    const auto firstUnmatched = [this](std::uintptr_t command) -> CNewMenuItemData* {
        for (const QPointer<CNewMenuItemData>& entry : itemData_)
            if (!entry->matched && entry->command == command)
                return entry.data();
        return nullptr;
    };
    std::vector<QPointer<CNewMenuItemData>> synchronized;
    const QList<QAction*> actions = menu_->actions();
    for (QAction* action : actions) {
        const std::uint32_t state = NewMenuPopup::state(*action);
        CNewMenuItemData* entry = nullptr;
        if (state & MF_BITMAP) {
            const std::uintptr_t command = NewMenuPopup::command(*action);
            entry = firstUnmatched(command);
            if (!entry)
                entry = newEntry(QString(), state, command);
        } else if (QMenu* popup = NewMenuPopup::popupOf(*action)) {
            const std::uintptr_t command = handleOf(popup);
            const QString text = action->text();
            entry = firstUnmatched(command);
            if (!entry) {
                entry = newEntry(text,
                                 (state & ~(MF_SEPARATOR | MF_USECHECKBITMAPS)) | MF_BYPOSITION |
                                     MF_OWNERDRAW | MF_POPUP,
                                 command);
            } else if (!text.isEmpty()) {
                entry->text = text;
            }
            attachEntry(*action, *entry);
            CNewMenu* object = FromHandle(popup);
            if (object && object->parent_ != menu_)
                object->parent_ = menu_;
        } else if (state & MF_SEPARATOR) {
            const std::uint32_t flags = state | MF_BYPOSITION | MF_OWNERDRAW;
            entry = firstUnmatched(0);
            if (entry)
                entry->menuFlags = flags;
            else
                entry = newEntry(QString(), flags, 0);
            attachEntry(*action, *entry);
        } else {
            const std::uint32_t flags = state | MF_BYPOSITION | MF_OWNERDRAW;
            const std::uintptr_t command = NewMenuPopup::command(*action);
            const QString text = action->text();
            entry = firstUnmatched(command);
            if (entry) {
                entry->menuFlags = flags;
                if (!text.isEmpty())
                    entry->text = text;
            } else {
                entry = newEntry(text, flags, command);
            }
            attachEntry(*action, *entry);
        }
        entry->matched = true;
        synchronized.emplace_back(entry);
    }
    for (const QPointer<CNewMenuItemData>& entry : itemData_)
        if (!entry->matched)
            delete entry.data();
    itemData_ = std::move(synchronized);
}

// --- Finding items ---

std::optional<CNewMenu::Occurrence> CNewMenu::findCommand(
    std::uintptr_t command, const std::vector<Occurrence>& skip) const {
    if (!menu_)
        return std::nullopt;
    const QList<QAction*> actions = menu_->actions();
    for (int position = 0; position < actions.size(); ++position) {
        if (systemCommand(*actions.at(position)) != command)
            continue;
        const bool handled = std::any_of(skip.begin(), skip.end(), [&](const Occurrence& seen) {
            return seen.menu == this && seen.position == position;
        });
        if (!handled)
            return Occurrence{const_cast<CNewMenu*>(this), position};
    }
    for (QAction* action : actions)
        if (CNewMenu* object = FromHandle(NewMenuPopup::popupOf(*action)))
            if (auto found = object->findCommand(command, skip))
                return found;
    return std::nullopt;
}

std::optional<CNewMenu::Occurrence> CNewMenu::findItem(int positionOrCommand,
                                                       std::uint32_t flags) const {
    if (flags & MF_BYPOSITION) {
        if (!actionAt(positionOrCommand))
            return std::nullopt;
        return Occurrence{const_cast<CNewMenu*>(this), positionOrCommand};
    }
    return findCommand(std::uintptr_t(std::uint32_t(positionOrCommand)));
}

std::optional<CNewMenu::Occurrence> CNewMenu::findText(const QString& text) const {
    if (!menu_)
        return std::nullopt;
    const QList<QAction*> actions = menu_->actions();
    for (int position = 0; position < actions.size(); ++position) {
        CNewMenuItemData* entry = CNewMenuItemData::ofAction(actions.at(position));
        if (entry && entry->text == text)
            return Occurrence{const_cast<CNewMenu*>(this), position};
    }
    for (QAction* action : actions)
        if (CNewMenu* object = FromHandle(NewMenuPopup::popupOf(*action)))
            if (auto found = object->findText(text))
                return found;
    return std::nullopt;
}

CNewMenuItemData* CNewMenu::FindItemData(std::uintptr_t command) const {
    for (const QPointer<CNewMenuItemData>& entry : itemData_)
        if (entry && entry->command == command)
            return entry.data();
    if (!menu_)
        return nullptr;
    for (QAction* action : menu_->actions())
        if (CNewMenu* object = FromHandle(NewMenuPopup::popupOf(*action)))
            if (CNewMenuItemData* found = object->FindItemData(command))
                return found;
    return nullptr;
}

CNewMenu* CNewMenu::FindSubMenu(const QString& text) const {
    if (!menu_)
        return nullptr;
    for (QAction* action : menu_->actions()) {
        QMenu* popup = NewMenuPopup::popupOf(*action);
        if (!popup)
            continue;
        const CNewMenuItemData* entry = CNewMenuItemData::ofAction(action);
        if (action->text() == text || (entry && entry->text == text))
            return FromHandle(popup);
    }
    return nullptr;
}

// --- Adding items ---

void CNewMenu::growIconSize(QSize size) {
    iconWidth_ = std::max(iconWidth_, size.width());
    iconHeight_ = std::max(iconHeight_, size.height());
}

void CNewMenu::takeIcon(CNewMenuItemData& entry, CNewMenuIcons* source, int imageIndex) {
    entry.setIconSource(source);
    if (source && imageIndex >= 0) {
        entry.imageIndex = imageIndex;
        growIconSize(source->ImageSize());
    } else {
        entry.imageIndex = -1;
    }
}

CNewMenuIcons* CNewMenu::sourceForResource(std::uintptr_t command, int resource, int& index) const {
    index = -1;
    if (resource < 0)
        return nullptr;
    const SkinColorRef mask = GetBitmapBackground();
    if (MenuImageSources::ToolbarHasCommand(quint32(command), resource)) {
        if (CNewMenuIcons* toolbar = MenuImageSources::GetToolbarSource(resource, mask)) {
            index = toolbar->FindCommand(quint32(command));
            if (index >= 0)
                return toolbar;
        }
    }
    return MenuImageSources::GetBitmapSource(resource, mask, iconsAreHandles_, index);
}

CNewMenuIcons* CNewMenu::sourceForImageList(std::uintptr_t command, const QList<QImage>* imageList,
                                            int imageIndex, int& index) const {
    index = -1;
    if (!imageList || imageIndex < 0)
        return nullptr;
    return MenuImageSources::GetIconSource(quint32(command), imageList, imageIndex,
                                           GetBitmapBackground(), index);
}

int CNewMenu::appendItem(const QString& text, std::uint32_t flags, std::uintptr_t command,
                         CNewMenuIcons* source, int imageIndex) {
    if (!menu_)
        return 0;
    if (command == 0)
        flags = (flags & MF_BYPOSITION) | MF_SEPARATOR | MF_OWNERDRAW;
    else
        flags |= MF_OWNERDRAW;
    QMenu* popup = (flags & MF_POPUP) ? menuOfHandle(command) : nullptr;
    if (CNewMenu* object = FromHandle(popup))
        object->parent_ = menu_;
    CNewMenuItemData* entry = newEntry(text, flags, command);
    takeIcon(*entry, source, imageIndex);
    itemData_.emplace_back(entry);
    return placeItem(-1, text, *entry);
}

int CNewMenu::placeItem(int position, const QString& text, CNewMenuItemData& entry) {
    const int count = GetMenuItemCount();
    if (position < 0 || position > count)
        position = count;
    QAction* before = actionAt(position);
    QAction* action = nullptr;
    if (entry.menuFlags & MF_POPUP) {
        QMenu* popup = menuOfHandle(entry.command);
        if (!popup)
            return 0;
        popup->setTitle(text);
        menu_->insertMenu(before, popup);
        action = popup->menuAction();
    } else {
        action = new QAction(text, menu_);
        NewMenuPopup::setCommand(*action, entry.command);
        menu_->insertAction(before, action);
    }
    NewMenuPopup::applyFlags(*action, entry.menuFlags);
    attachEntry(*action, entry);
    return 1;
}

int CNewMenu::AppendMenu(std::uint32_t flags, std::uintptr_t command, const QString& text) {
    return appendItem(text, flags, command, nullptr, -1);
}

int CNewMenu::AppendMenu(std::uint32_t flags, std::uintptr_t command, const QString& text,
                         const QList<QImage>* imageList, int imageIndex) {
    int index = -1;
    CNewMenuIcons* source = sourceForImageList(command, imageList, imageIndex, index);
    return appendItem(text, flags, command, source, index);
}

int CNewMenu::AppendMenu(std::uint32_t flags, std::uintptr_t command, const QString& text,
                         const QImage& bitmap) {
    int index = -1;
    CNewMenuIcons* source = bitmap.isNull() ? nullptr
                                            : MenuImageSources::GetBitmapObjectSource(
                                                  bitmap, GetBitmapBackground(), index);
    return appendItem(text, flags, command, source, index);
}

int CNewMenu::insertItemWith(int positionOrCommand, const QString& text, std::uint32_t flags,
                             std::uintptr_t command, CNewMenuIcons* source, int imageIndex) {
    if (!(flags & MF_BYPOSITION)) {
        const auto found = findCommand(std::uintptr_t(std::uint32_t(positionOrCommand)));
        if (!found)
            return 0;
        return found->menu->insertItemWith(found->position, text, flags | MF_BYPOSITION, command,
                                           source, imageIndex);
    }
    if (flags & MF_SEPARATOR)
        flags = MF_SEPARATOR | MF_BYPOSITION | MF_OWNERDRAW;
    else
        flags |= MF_OWNERDRAW;
    if (!menu_)
        return 0;
    if (CNewMenu* object = FromHandle((flags & MF_POPUP) ? menuOfHandle(command) : nullptr))
        object->parent_ = menu_;
    const int count = GetMenuItemCount();
    const int position =
        positionOrCommand < 0 || positionOrCommand > count ? count : positionOrCommand;
    CNewMenuItemData* entry = newEntry(text, flags, command);
    takeIcon(*entry, source, imageIndex);
    const auto at = itemData_.begin() + std::min<std::ptrdiff_t>(position, itemData_.size());
    itemData_.insert(at, QPointer<CNewMenuItemData>(entry));
    return placeItem(position, text, *entry);
}

int CNewMenu::InsertMenu(int positionOrCommand, std::uint32_t flags, std::uintptr_t command,
                         const QString& text, int iconResource) {
    int index = -1;
    CNewMenuIcons* source = sourceForResource(command, iconResource, index);
    return insertItemWith(positionOrCommand, text, flags, command, source, index);
}

int CNewMenu::InsertMenu(int positionOrCommand, std::uint32_t flags, std::uintptr_t command,
                         const QString& text, const QList<QImage>* imageList, int imageIndex) {
    int index = -1;
    CNewMenuIcons* source = sourceForImageList(command, imageList, imageIndex, index);
    return insertItemWith(positionOrCommand, text, flags, command, source, index);
}

int CNewMenu::InsertMenu(int positionOrCommand, std::uint32_t flags, std::uintptr_t command,
                         const QString& text, const QImage& bitmap) {
    int index = -1;
    CNewMenuIcons* source = bitmap.isNull() ? nullptr
                                            : MenuImageSources::GetBitmapObjectSource(
                                                  bitmap, GetBitmapBackground(), index);
    return insertItemWith(positionOrCommand, text, flags, command, source, index);
}

// --- Changing items ---

int CNewMenu::ModifyItem(const std::optional<QString>& text, std::uintptr_t command,
                         CNewMenuIcons* source, int imageIndex) {
    std::vector<Occurrence> handled;
    std::optional<Occurrence> occurrence = findCommand(command);
    const bool present = occurrence.has_value();
    bool succeeded = true;
    do {
        CNewMenu* level = occurrence ? occurrence->menu : this;
        QAction* action = occurrence ? level->actionAt(occurrence->position) : nullptr;
        CNewMenuItemData* entry = action ? CNewMenuItemData::ofAction(action) : nullptr;
        if (!entry) {
            entry = level->newEntry(QString(), action ? NewMenuPopup::state(*action) : 0, command);
            if (action) {
                entry->text = action->text();
                // The entry takes the item's place in its level's item data.
                const auto at =
                    level->itemData_.begin() +
                    std::min<std::ptrdiff_t>(occurrence->position, level->itemData_.size());
                level->itemData_.insert(at, QPointer<CNewMenuItemData>(entry));
            } else {
                level->itemData_.emplace_back(entry);
            }
        }
        const bool textUpdate = text && *text != entry->text;
        if (textUpdate)
            entry->text = *text;
        entry->setIconSource(source);
        entry->imageIndex = source && imageIndex >= 0 ? imageIndex : -1;
        if (entry->imageIndex >= 0)
            level->growIconSize(source->ImageSize());
        entry->menuFlags = (entry->menuFlags & ~MF_BYPOSITION) | MF_OWNERDRAW;
        if (!(entry->menuFlags & MF_POPUP))
            entry->command = command;
        if (!occurrence)
            break;
        if (textUpdate)
            action->setText(entry->text);
        if (!action)
            succeeded = false;
        else
            level->attachEntry(*action, *entry);
        handled.push_back(*occurrence);
        occurrence = findCommand(command, handled);
    } while (occurrence);
    return present && succeeded ? 1 : 0;
}

int CNewMenu::ModifyItem(const std::optional<QString>& text, std::uintptr_t command,
                         int iconResource) {
    int index = -1;
    CNewMenuIcons* source = sourceForResource(command, iconResource, index);
    return ModifyItem(text, command, source, index);
}

int CNewMenu::ModifyItem(const std::optional<QString>& text, std::uintptr_t command,
                         const QList<QImage>* imageList, int imageIndex) {
    int index = -1;
    CNewMenuIcons* source = sourceForImageList(command, imageList, imageIndex, index);
    return ModifyItem(text, command, source, index);
}

int CNewMenu::ModifyItemWithBitmap(const QString& text, std::uintptr_t command,
                                   const QImage& bitmap) {
    if (bitmap.isNull())
        return ModifyItem(text, command, static_cast<CNewMenuIcons*>(nullptr), -1);
    // The bitmap masked and at the menu's icon size, as the one picture of a list.
    QImage icon(iconWidth_, iconHeight_, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    {
        QPainter painter(&icon);
        painter.drawImage(0, 0, CNewMenuIcons::MaskedImage(bitmap, GetBitmapBackground()));
    }
    const QList<QImage> imageList{icon};
    int index = -1;
    CNewMenuIcons* source = MenuImageSources::GetIconSource(quint32(command), &imageList, 0,
                                                            GetBitmapBackground(), index);
    return ModifyItem(text, command, source, index);
}

int CNewMenu::ModifyItemWithColor(const QString& text, std::uintptr_t command, SkinColorRef fill,
                                  SkinColorRef border, int hatchStyle) {
    QImage swatch(iconWidth_, iconHeight_, QImage::Format_RGB32);
    swatch.fill(Qt::white);
    {
        QPainter painter(&swatch);
        const QRect box(0, 0, iconWidth_, iconHeight_);
        painter.fillRect(box, QBrush(SkinColorToQColor(fill), hatchPattern(hatchStyle)));
        painter.setPen(SkinColorToQColor(border));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    }
    return ModifyItemWithBitmap(text, command, swatch);
}

int CNewMenu::ModifyItemByText(const std::optional<QString>& newText, const QString& oldText,
                               int iconResource) {
    const std::optional<Occurrence> found = findText(oldText);
    if (!found)
        return 0;
    QAction* action = found->menu->actionAt(found->position);
    CNewMenuItemData* entry = CNewMenuItemData::ofAction(action);
    if (newText && *newText != entry->text) {
        entry->text = *newText;
        action->setText(*newText);
    }
    if (iconResource >= 0) {
        int index = -1;
        CNewMenuBitmaps* source = MenuImageSources::GetBitmapSource(
            iconResource, GetBitmapBackground(), iconsAreHandles_, index);
        entry->setIconSource(index >= 0 ? source : nullptr);
        entry->imageIndex = index;
        if (index >= 0)
            found->menu->growIconSize(source->ImageSize());
    }
    return 1;
}

int CNewMenu::ModifyMenu(int positionOrCommand, std::uint32_t flags, std::uintptr_t command,
                         const QString& text) {
    const std::optional<Occurrence> found = findItem(positionOrCommand, flags);
    if (!found)
        return 0;
    CNewMenu& level = *found->menu;
    QAction* old = level.actionAt(found->position);
    CNewMenuItemData* entry = CNewMenuItemData::ofAction(old);
    QMenu* popup = (flags & MF_POPUP) ? menuOfHandle(command) : nullptr;
    if ((flags & MF_POPUP) && !popup)
        return 0;
    QAction* action = old;
    if (popup || NewMenuPopup::popupOf(*old)) {
        // A popup item is its popup's own action: the item is replaced.
        if (popup) {
            level.menu_->insertMenu(old, popup);
            action = popup->menuAction();
        } else {
            action = new QAction(level.menu_);
            level.menu_->insertAction(old, action);
        }
        if (entry)
            level.detachEntry(*entry);
        if (NewMenuPopup::popupOf(*old))
            level.menu_->removeAction(old);
        else
            delete old;
    }
    action->setText(flags & MF_BITMAP ? QString() : text);
    if (!popup)
        NewMenuPopup::setCommand(*action, command);
    NewMenuPopup::applyFlags(*action, flags & ~MF_BYPOSITION);
    if (!entry) {
        entry = level.newEntry(QString(), 0, command);
        const auto at = level.itemData_.begin() +
                        std::min<std::ptrdiff_t>(found->position, level.itemData_.size());
        level.itemData_.insert(at, QPointer<CNewMenuItemData>(entry));
    }
    entry->command = popup ? handleOf(popup) : command;
    entry->text = action->text();
    entry->menuFlags = (flags & ~MF_BYPOSITION) | MF_OWNERDRAW;
    level.attachEntry(*action, *entry);
    if (CNewMenu* object = FromHandle(popup))
        object->parent_ = level.menu_;
    return 1;
}

int CNewMenu::ModifyMenu(int positionOrCommand, std::uint32_t flags, std::uintptr_t command,
                         const QPixmap& bitmap) {
    if (!ModifyMenu(positionOrCommand, (flags & ~MF_POPUP) | MF_BITMAP, command, QString()))
        return 0;
    const auto found =
        (flags & MF_BYPOSITION) ? findItem(positionOrCommand, flags) : findCommand(command);
    if (QAction* action = found ? found->menu->actionAt(found->position) : nullptr)
        action->setIcon(QIcon(bitmap));
    return 1;
}

int CNewMenu::ReplaceCommand(std::uintptr_t oldCommand, std::uintptr_t newCommand) {
    const std::optional<Occurrence> found = findCommand(oldCommand);
    if (!found)
        return 0;
    QAction* action = found->menu->actionAt(found->position);
    if (NewMenuPopup::popupOf(*action))
        return 0;
    NewMenuPopup::setCommand(*action, newCommand);
    CNewMenuItemData* entry = CNewMenuItemData::ofAction(action);
    if (!entry) {
        found->menu->synchronizeItemData();
        entry = CNewMenuItemData::ofAction(action);
    }
    entry->command = newCommand;
    return 1;
}

CNewMenuItemData* CNewMenu::entryAt(int positionOrCommand, std::uint32_t flags) const {
    if (flags & MF_BYPOSITION) {
        if (positionOrCommand < 0 || positionOrCommand >= int(itemData_.size()))
            return nullptr;
        return itemData_[positionOrCommand].data();
    }
    const auto found = findCommand(std::uintptr_t(std::uint32_t(positionOrCommand)));
    return found ? CNewMenuItemData::ofAction(found->menu->actionAt(found->position)) : nullptr;
}

int CNewMenu::SetItemText(int positionOrCommand, const QString& text, std::uint32_t flags) {
    CNewMenuItemData* entry = entryAt(positionOrCommand, flags);
    if (!entry)
        return 0;
    entry->text = text;
    if (QAction* action = entry->action())
        action->setText(text);
    return 1;
}

int CNewMenu::GetItemText(int positionOrCommand, QString& text, std::uint32_t flags) const {
    const CNewMenuItemData* entry = entryAt(positionOrCommand, flags);
    if (!entry)
        return 0;
    text = entry->text;
    return 1;
}

int CNewMenu::SetItemValue(int positionOrCommand, int value, bool byPosition) {
    const auto found = findItem(positionOrCommand, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    CNewMenuItemData* entry =
        found ? CNewMenuItemData::ofAction(found->menu->actionAt(found->position)) : nullptr;
    if (!entry || std::find(itemData_.begin(), itemData_.end(), entry) == itemData_.end())
        return 0;
    entry->userValue = value;
    return 1;
}

int CNewMenu::GetItemValue(int positionOrCommand, bool byPosition) const {
    const auto found = findItem(positionOrCommand, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    const CNewMenuItemData* entry =
        found ? CNewMenuItemData::ofAction(found->menu->actionAt(found->position)) : nullptr;
    if (!entry || std::find(itemData_.begin(), itemData_.end(), entry) == itemData_.end())
        return -1;
    return entry->userValue;
}

// --- Deleting and removing ---

int CNewMenu::DeleteMenu(int positionOrCommand, std::uint32_t flags) {
    return removeItem(positionOrCommand, flags, true);
}

int CNewMenu::RemoveMenu(int positionOrCommand, std::uint32_t flags) {
    return removeItem(positionOrCommand, flags, false);
}

int CNewMenu::removeItem(int positionOrCommand, std::uint32_t flags, bool destroy) {
    const auto found = findItem(positionOrCommand, flags);
    return found ? found->menu->removeAt(found->position, destroy) : 0;
}

int CNewMenu::removeAt(int position, bool destroy) {
    QAction* action = actionAt(position);
    if (!action)
        return 0;
    const auto dropEntry = [this](CNewMenuItemData* entry) {
        if (!entry)
            return;
        std::erase(itemData_, entry);
        delete entry;
    };
    QMenu* popup = NewMenuPopup::popupOf(*action);
    if (!popup) {
        dropEntry(CNewMenuItemData::ofAction(action));
        delete action;
        return 1;
    }
    const std::uintptr_t handle = handleOf(popup);
    const bool owned = std::erase(subMenus_, popup) != 0;
    CNewMenuItemData* entry = CNewMenuItemData::ofAction(action);
    if (!entry)
        for (auto it = itemData_.rbegin(); it != itemData_.rend() && !entry; ++it)
            if (*it && (*it)->command == handle)
                entry = it->data();
    dropEntry(entry);
    if (destroy) {
        // The popup's object destroys its menu; a popup without one goes
        // with its menu.
        if (CNewMenu* object = owned ? FromHandle(popup) : nullptr)
            delete object;
        else
            delete popup;
        return 1;
    }
    menu_->removeAction(action);
    // The popup outlives this menu now: it is no longer its child.
    if (popup->parent() == menu_)
        popup->setParent(nullptr, popup->windowFlags());
    if (CNewMenu* object = FromHandle(popup))
        object->parent_ = nullptr;
    return 1;
}

int CNewMenu::RemoveSeparatorNear(const QString& text, int mode) {
    int position = -1;
    for (int index = 0; index < int(itemData_.size()); ++index)
        if (itemData_[index] && itemData_[index]->text == text) {
            position = index;
            break;
        }
    if (position < 0)
        return -1;
    switch (mode) {
        case 0:
            RemoveMenu(position, MF_BYPOSITION);
            break;
        case 1:
            if (position > 0)
                RemoveMenu(position - 1, MF_BYPOSITION);
            break;
        case 2:
            RemoveMenu(position + 1, MF_BYPOSITION);
            break;
        case 3:
            RemoveMenu(position + 1, MF_BYPOSITION);
            if (position > 0)
                RemoveMenu(position - 1, MF_BYPOSITION);
            break;
        default:
            break;
    }
    return position;
}

int CNewMenu::SetMenuItemBitmaps(int positionOrCommand, std::uint32_t flags,
                                 const QPixmap& unchecked, const QPixmap& checked) {
    const auto found = findItem(positionOrCommand, flags);
    if (!found)
        return 0;
    NewMenuPopup::setCheckBitmaps(*found->menu->actionAt(found->position), unchecked, checked);
    return 1;
}

// --- Icons, check marks and title ---

int CNewMenu::attachSource(CNewMenuIcons& source) {
    for (quint32 command : source.Keys()) {
        if (command == 0)
            continue;
        std::vector<Occurrence> handled;
        while (auto found = findCommand(command, handled)) {
            handled.push_back(*found);
            QAction* action = found->menu->actionAt(found->position);
            CNewMenuItemData* entry = CNewMenuItemData::ofAction(action);
            if (!entry)
                continue;
            entry->setIconSource(&source);
            entry->imageIndex = source.FindCommand(command);
            found->menu->growIconSize(source.ImageSize());
        }
    }
    return 1;
}

int CNewMenu::AttachToolbarIcons(int toolbarResource) {
    CNewMenuIcons* source =
        MenuImageSources::GetToolbarSource(toolbarResource, GetBitmapBackground());
    return source ? attachSource(*source) : 0;
}

int CNewMenu::AttachToolbarIcons(const std::vector<int>& toolbarResources) {
    int all = 1;
    for (int resource : toolbarResources)
        all &= AttachToolbarIcons(resource);
    return all;
}

int CNewMenu::AttachToolbarIcons(std::span<const quint16> table, SkinColorRef maskColor) {
    if (maskColor == 0xFFFFFFFFu)
        maskColor = GetBitmapBackground();
    CNewMenuIcons* source = MenuImageSources::GetTableSource(table, maskColor);
    return source ? attachSource(*source) : 0;
}

QImage CNewMenu::loadCheckMark(int resource) const {
    QImage picture;
    if (iconsAreHandles_) {
        picture = MenuResources::IconFromHandle(resource);
    } else {
        int colors = 0;
        picture = LoadBitmapResource(resource, &colors);
        if (!picture.isNull() && colors == 16)
            picture = LoadSysColorBitmap(resource);
    }
    if (picture.isNull())
        return {};
    QImage image(iconWidth_, iconHeight_, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawImage(0, 0, CNewMenuIcons::MaskedImage(picture, GetBitmapBackground()));
    return image;
}

int CNewMenu::SetCheckMarkBitmaps(int normalResource, int selectedResource) {
    if (normalResource <= 0 || selectedResource <= 0)
        return 0;
    checkMarks_.reset();
    const QImage normal = loadCheckMark(normalResource);
    const QImage selected = loadCheckMark(selectedResource);
    if (normal.isNull() || selected.isNull())
        return 0;
    checkMarks_ = std::make_shared<QList<QImage>>(QList<QImage>{normal, selected});
    normalCheckMarkId_ = normalResource;
    selectedCheckMarkId_ = selectedResource;
    return 1;
}

QList<QImage> CNewMenu::checkMarkImages() const {
    return checkMarks_ ? *checkMarks_ : QList<QImage>{};
}

SkinColorRef CNewMenu::SetBitmapBackground(SkinColorRef color) {
    return std::exchange(bitmapBackground_, color);
}

SkinColorRef CNewMenu::GetBitmapBackground() const {
    return effectiveMask(bitmapBackground_);
}

void CNewMenu::SetIconSize(int width, int height) {
    iconWidth_ = width;
    iconHeight_ = height;
}

int CNewMenu::SetTitleItem(const QString& text, std::uint32_t titleFlags) {
    if (!menu_)
        return 0;
    synchronizeWhenCountsDiffer();
    const auto firstIsSeparator = [this] {
        return !itemData_.empty() && itemData_.front() && itemData_.front()->isSeparator();
    };
    if (!firstIsSeparator())
        InsertMenu(0, MF_BYPOSITION | MF_SEPARATOR, 0, QString());
    if (!firstIsSeparator())
        return 0;
    CNewMenuItemData& title = *itemData_.front();
    title.text = text;
    title.titleFlags = titleFlags | kMenuTitle;
    if (itemData_.size() < 2 || !actionAt(1))
        return 0;
    QAction& second = *actionAt(1);
    const std::uint32_t state = NewMenuPopup::state(second);
    const std::uint32_t wanted =
        (titleFlags & kMenuTitleVertical) ? state | MF_MENUBREAK : state & ~MF_MENUBREAK;
    if (wanted != state) {
        NewMenuPopup::applyFlags(second, wanted);
        if (CNewMenuItemData* entry = CNewMenuItemData::ofAction(&second))
            entry->menuFlags = (entry->menuFlags & ~MF_MENUBREAK) | (wanted & MF_MENUBREAK);
    }
    return 1;
}

int CNewMenu::RemoveTitleItem() {
    if (itemData_.empty() || !itemData_.front() || !itemData_.front()->isSeparator() ||
        !itemData_.front()->isTitle())
        return 0;
    if (QAction* second = actionAt(1)) {
        const std::uint32_t state = NewMenuPopup::state(*second);
        if (state & MF_MENUBREAK) {
            NewMenuPopup::applyFlags(*second, state & ~MF_MENUBREAK);
            if (CNewMenuItemData* entry = CNewMenuItemData::ofAction(second))
                entry->menuFlags &= ~MF_MENUBREAK;
        }
    }
    RemoveMenu(0, MF_BYPOSITION);
    return 1;
}

// --- Drawing ---

int CNewMenu::measureBarFlag(const CNewMenuItemData& data) const {
    if (!(data.menuFlags & MF_POPUP))
        return 0;
    if (!parent_)
        return popupFlag_ == 0 ? 1 : 0;
    const CNewMenu* parentObject = FromHandle(parent_);
    return !parentObject || parentObject->popupFlag_ == 0 ? 1 : 0;
}

int CNewMenu::MeasureItem(MenuMeasureItemRecord& record) {
    CMenuTheme* theme = CMenuTheme::CurrentTheme();
    if (!theme || !theme->measureItem || !record.itemData)
        return 0;
    const int bar = measureBarFlag(*record.itemData);
    if (bar == 0 && parent_ && (record.itemData->menuFlags & MF_POPUP)) {
        // A popup item belongs to the menu that holds it, the parent.
        CNewMenu* parentObject = FromHandle(parent_);
        if (!parentObject)
            return 0;
        theme->measureItem(*parentObject, record, false);
        return 1;
    }
    theme->measureItem(*this, record, bar != 0);
    return 1;
}

int CNewMenu::DrawItem(MenuDrawItemRecord& record) {
    CMenuTheme* theme = CMenuTheme::CurrentTheme();
    if (!theme || !theme->drawItem || !record.itemData)
        return 0;
    const bool bar = !parent_ && popupFlag_ == 0;
    theme->drawItem(*this, record, bar);
    return 1;
}

int CNewMenu::DrawTitleItem(MenuDrawItemRecord& record, bool bar) {
    CMenuTheme* theme = CMenuTheme::CurrentTheme();
    if (!theme || !theme->drawTitle)
        return 0;
    theme->drawTitle(*this, record, bar);
    return 1;
}

int CNewMenu::EraseMenuBackground(QWidget* window, QPainter& painter) {
    if (!window)
        return 0;
    painter.fillRect(window->rect(), SkinColorToQColor(GetMenuBackColor(this)));
    return 1;
}

std::optional<SkinColorRef> CNewMenu::ownBackgroundColor() const {
    if (!backgroundBrush_)
        return std::nullopt;
    return backgroundBrush_->color();
}

void CNewMenu::setBackgroundBrush(const CNewBrush* brush) {
    backgroundBrush_ = brush;
}

// --- Popups ---

void CNewMenu::redrawBarItem() {
    if (barItemRect_.isEmpty() || !menu_ || !menu_->isVisible())
        return;
    const QRect widened = barItemRect_.adjusted(0, 0, 10, 10);
    menu_->update(QRect(menu_->mapFromGlobal(widened.topLeft()), widened.size()));
}

void CNewMenu::HandleInitMenuPopup(platform::WindowHandle owner, QMenu* popup) {
    family().recordedMenu = popup;
    CNewMenu* object = FromHandle(popup);
    if (!object)
        return;
    object->owner_ = owner;
    object->OnPopupInit();
    CNewMenu* parentObject = FromHandle(object->parent_);
    if (!parentObject)
        return;
    if (++parentObject->openPopups_ == 1 && parentObject->popupFlag_ == 0)
        parentObject->redrawBarItem();
}

void CNewMenu::OnPopupInit() {
    popupFlag_ = 1;
    synchronizeItemData();
    if (!isOsCodeShifting())
        return;
    ReplaceCommand(SC_RESTORE, SC_RESTORE + 1);
    ReplaceCommand(SC_CLOSE, SC_CLOSE + 1);
    ReplaceCommand(SC_MINIMIZE, SC_MINIMIZE + 1);
}

void CNewMenu::OnPopupClosed() {
    if (isOsCodeShifting()) {
        // The owner's frame follows the close command by itself here: its
        // window commands are not drawn from this menu.
        ReplaceCommand(SC_CLOSE + 1, SC_CLOSE);
        ReplaceCommand(SC_RESTORE + 1, SC_RESTORE);
        ReplaceCommand(SC_MINIMIZE + 1, SC_MINIMIZE);
    }
    CNewMenu* parentObject = FromHandle(parent_);
    if (!parentObject)
        return;
    if (parentObject->openPopups_ > 0)
        --parentObject->openPopups_;
    if (parentObject->popupFlag_ != 0)
        return;
    parentObject->openPopups_ = 0;
    parentObject->redrawBarItem();
}

QMenu* CNewMenu::TakeRecordedMenu() {
    QMenu* menu = family().recordedMenu;
    family().recordedMenu = nullptr;
    return menu;
}

std::intptr_t CNewMenu::HandleMenuChar(QChar character, std::uint32_t, QMenu* menu) {
    CNewMenu* object = FromHandle(menu);
    if (!object)
        return 0;
    const QString search = (QStringLiteral("&") + character).toLower();
    object->synchronizeWhenCountsDiffer();
    for (int position = 0; position < int(object->itemData_.size()); ++position) {
        const CNewMenuItemData* entry = object->itemData_[position];
        if (entry && entry->text.toLower().contains(search))
            return (std::intptr_t(kMenuCharExecute) << 16) | position;
    }
    return 0;
}

int CNewMenu::HandleMeasureItem(MenuMeasureItemRecord& record) {
    if (!record.itemData)
        return 0;
    if (record.itemData->menuFlags & MF_POPUP) {
        CNewMenu* object = FromHandle(menuOfHandle(record.itemData->command));
        return object ? object->MeasureItem(record) : 0;
    }
    const std::function<CNewMenu*(CNewMenu&)> holder = [&](CNewMenu& menu) -> CNewMenu* {
        if (std::find(menu.itemData_.begin(), menu.itemData_.end(), record.itemData) !=
            menu.itemData_.end())
            return &menu;
        if (!menu.menu_)
            return nullptr;
        for (QAction* action : menu.menu_->actions())
            if (CNewMenu* object = FromHandle(NewMenuPopup::popupOf(*action)))
                if (CNewMenu* found = holder(*object))
                    return found;
        return nullptr;
    };
    CNewMenu* tracked = FromHandle(family().trackedMenu);
    CNewMenu* found = tracked ? holder(*tracked) : nullptr;
    if (!found)
        return 0;
    found->MeasureItem(record);
    return 1;
}

void CNewMenu::RefreshIcons() {
    MenuFamilyState& state = family();
    const std::uint32_t now = platform::clock().tickCount();
    if (state.refreshed && now - state.lastRefresh < kRefreshIntervalMs)
        return;
    state.refreshed = true;
    state.lastRefresh = now;
    MenuImageSources::ReloadAll();
}

std::intptr_t CNewMenu::TrackPopupMenu(std::uint32_t flags, QPoint point,
                                       platform::WindowHandle owner) {
    if (!menu_)
        return 0;
    MenuFamilyState& state = family();
    const platform::WindowHandle previousOwner = std::exchange(state.trackingOwner, owner);
    const QPointer<QMenu> previousTracked = std::exchange(state.trackedMenu, menu_);
    const QPointer<QAction> chosen = menu_->exec(point);
    state.trackingOwner = previousOwner;
    state.trackedMenu = previousTracked;
    if (!chosen)
        return 0;
    const CNewMenuItemData* entry = CNewMenuItemData::ofAction(chosen);
    const std::uintptr_t command = entry ? entry->command : NewMenuPopup::command(*chosen);
    if (flags & TPM_RETURNCMD)
        return std::intptr_t(command);
    platform::MessageDispatcher::instance().postMessage(owner, platform::WM_COMMAND, command, 0);
    return 1;
}
