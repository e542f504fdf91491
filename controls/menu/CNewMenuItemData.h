#pragma once
// What an owner-drawn menu item carries: its text (an accelerator follows a
// TAB), flags, command, icon and a value of the caller's. An entry attached
// to an item is a QObject child of the item's QAction, so deleting the item
// frees its data and no pointer to the data outlives the item; an entry
// that no item shows yet is a child of its menu object's holder.
//
// Threads: user-interface thread only.

#include <cstdint>

#include <QObject>
#include <QString>

class CNewMenuIcons;
class QAction;

// Menu item flags as the system's menu calls take them.
inline constexpr std::uint32_t MF_BYCOMMAND = 0x0000;
inline constexpr std::uint32_t MF_STRING = 0x0000;
inline constexpr std::uint32_t MF_ENABLED = 0x0000;
inline constexpr std::uint32_t MF_UNCHECKED = 0x0000;
inline constexpr std::uint32_t MF_GRAYED = 0x0001;
inline constexpr std::uint32_t MF_DISABLED = 0x0002;
inline constexpr std::uint32_t MF_BITMAP = 0x0004;
inline constexpr std::uint32_t MF_CHECKED = 0x0008;
inline constexpr std::uint32_t MF_POPUP = 0x0010;
inline constexpr std::uint32_t MF_MENUBARBREAK = 0x0020;
inline constexpr std::uint32_t MF_MENUBREAK = 0x0040;
inline constexpr std::uint32_t MF_HILITE = 0x0080;
inline constexpr std::uint32_t MF_OWNERDRAW = 0x0100;
inline constexpr std::uint32_t MF_USECHECKBITMAPS = 0x0200;
inline constexpr std::uint32_t MF_BYPOSITION = 0x0400;
inline constexpr std::uint32_t MF_SEPARATOR = 0x0800;
inline constexpr std::uint32_t MF_DEFAULT = 0x1000;

// Title flags of the separator at position 0 that shows a title.
inline constexpr std::uint32_t kMenuTitle = 0x01;
inline constexpr std::uint32_t kMenuTitleVertical = 0x02;
inline constexpr std::uint32_t kMenuTitleGradient = 0x04;
inline constexpr std::uint32_t kMenuTitle3dFrame = 0x08;
inline constexpr std::uint32_t kMenuTitleGroove = 0x10;
inline constexpr std::uint32_t kMenuTitleRound = 0x20;
inline constexpr std::uint32_t kMenuTitleCentred = 0x40;

class CNewMenuItemData final : public QObject {
public:
    explicit CNewMenuItemData(QObject* owner = nullptr) : QObject(owner) {}
    ~CNewMenuItemData() override;

    // The entry attached to `action`, or none.
    static CNewMenuItemData* ofAction(const QAction* action);
    // The action showing this entry, or none.
    QAction* action() const;

    // Takes a counted reference to `source`, releasing the one held (none
    // only releases).
    void setIconSource(CNewMenuIcons* source);
    CNewMenuIcons* iconSource() const { return iconSource_; }
    bool isTitle() const { return (titleFlags & kMenuTitle) != 0; }
    bool isSeparator() const { return (menuFlags & MF_SEPARATOR) != 0; }

    QString text;
    std::uint32_t titleFlags = 0;
    std::uint32_t menuFlags = 0;
    // The command; for a popup item the popup's handle; 0 for a separator.
    std::uintptr_t command = 0;
    bool matched = false;
    // The normal image; the darker one is index + 1, the disabled one index + 2.
    int imageIndex = -1;
    int userValue = 0;

private:
    CNewMenuIcons* iconSource_ = nullptr;
};
