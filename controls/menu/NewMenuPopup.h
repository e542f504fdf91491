#pragma once
// The menu window behind CNewMenu: a QMenu whose items are QActions. It
// hands each item's QAction to the style (so the style finds the item's
// data), answers menu characters by CNewMenu's rule instead of Qt's
// mnemonics, and keeps what the system's menu items hold that a QAction
// has no place for (the command and flags such as MF_MENUBREAK).
//
// Threads: user-interface thread only.

#include <cstdint>

#include <QMenu>

class NewMenuPopup : public QMenu {
public:
    explicit NewMenuPopup(QWidget* parent = nullptr);

    // The command of a plain item (an action's own, kept with it).
    static std::uintptr_t command(const QAction& action);
    static void setCommand(QAction& action, std::uintptr_t command);
    // The item's state as MF_* bits: separator, popup, grayed, checked and
    // the kept flags.
    static std::uint32_t state(const QAction& action);
    // Makes the action show the flags: separator, grayed, checked, default;
    // keeps the bits a QAction cannot show.
    static void applyFlags(QAction& action, std::uint32_t flags);
    // The item's own check-mark pictures (null when it has none).
    static void setCheckBitmaps(QAction& action, const QPixmap& unchecked, const QPixmap& checked);
    static QPixmap checkBitmap(const QAction& action, bool checked);
    // The popup that the item opens, none for other items.
    static QMenu* popupOf(const QAction& action);

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
    void keyPressEvent(QKeyEvent* event) override;
};
