#include "controls/menu/NewMenuPopup.h"

#include <QKeyEvent>
#include <QPixmap>
#include <QStyleOptionMenuItem>
#include <QVariant>

#include "controls/menu/CNewMenu.h"
#include "controls/menu/CNewMenuItemData.h"

namespace {

constexpr char kCommandProperty[] = "tessalyMenuCommand";
constexpr char kFlagsProperty[] = "tessalyMenuFlags";
constexpr char kCheckedProperty[] = "tessalyMenuChecked";
constexpr char kUncheckedProperty[] = "tessalyMenuUnchecked";

// What a QAction shows by itself; the rest is kept beside it.
constexpr std::uint32_t kShownFlags =
    MF_SEPARATOR | MF_POPUP | MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_OWNERDRAW | MF_BYPOSITION;
// A QAction is only enabled or not; whether a disabled item is also grayed
// is kept beside it.
constexpr std::uint32_t kDisabledFlags = MF_GRAYED | MF_DISABLED;

bool isMenuCharacter(const QKeyEvent& event) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const QString text = event.text();
    return text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace();
}

}  // namespace

NewMenuPopup::NewMenuPopup(QWidget* parent) : QMenu(parent) {
    // A title is a separator at the top; Qt would hide a leading separator.
    setSeparatorsCollapsible(false);
}

std::uintptr_t NewMenuPopup::command(const QAction& action) {
    return action.property(kCommandProperty).value<qulonglong>();
}

void NewMenuPopup::setCommand(QAction& action, std::uintptr_t command) {
    action.setProperty(kCommandProperty, QVariant::fromValue(qulonglong(command)));
}

std::uint32_t NewMenuPopup::state(const QAction& action) {
    std::uint32_t flags = action.property(kFlagsProperty).toUInt() & ~kShownFlags;
    if (action.isSeparator())
        flags |= MF_SEPARATOR;
    if (popupOf(action))
        flags |= MF_POPUP;
    if (!action.isEnabled()) {
        const std::uint32_t disabled = action.property(kFlagsProperty).toUInt() & kDisabledFlags;
        flags |= disabled != 0 ? disabled : MF_GRAYED;
    }
    if (action.isChecked())
        flags |= MF_CHECKED;
    return flags;
}

void NewMenuPopup::applyFlags(QAction& action, std::uint32_t flags) {
    action.setProperty(kFlagsProperty, QVariant::fromValue(uint((flags & ~kShownFlags) |
                                                                (flags & kDisabledFlags))));
    action.setSeparator((flags & MF_SEPARATOR) != 0);
    action.setEnabled((flags & (MF_GRAYED | MF_DISABLED)) == 0);
    action.setCheckable((flags & MF_CHECKED) != 0 || action.isCheckable());
    action.setChecked((flags & MF_CHECKED) != 0);
}

void NewMenuPopup::setCheckBitmaps(QAction& action, const QPixmap& unchecked,
                                   const QPixmap& checked) {
    action.setProperty(kUncheckedProperty, unchecked);
    action.setProperty(kCheckedProperty, checked);
}

QPixmap NewMenuPopup::checkBitmap(const QAction& action, bool checked) {
    return action.property(checked ? kCheckedProperty : kUncheckedProperty).value<QPixmap>();
}

QMenu* NewMenuPopup::popupOf(const QAction& action) {
    return action.menu<QMenu*>();
}

void NewMenuPopup::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
    QMenu::initStyleOption(option, action);
    option->styleObject = const_cast<QAction*>(action);
}

void NewMenuPopup::keyPressEvent(QKeyEvent* event) {
    if (!isMenuCharacter(*event)) {
        QMenu::keyPressEvent(event);
        return;
    }
    // Qt would cycle between items that share a mnemonic; the first item
    // whose text holds "&" and the character is the one that runs.
    const std::intptr_t answer = CNewMenu::HandleMenuChar(event->text().at(0), 0, this);
    event->accept();
    if (((answer >> 16) & 0xFFFF) != kMenuCharExecute)
        return;
    const QList<QAction*> items = actions();
    const int position = int(answer & 0xFFFF);
    if (position >= items.size())
        return;
    setActiveAction(items.at(position));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QMenu::keyPressEvent(&enter);
}
