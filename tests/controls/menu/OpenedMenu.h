#pragma once
// What a test does with the popup menu that a click opens. A menu's exec()
// runs a loop of its own, so the test finds the menu from a timer while it
// is open, looks at it, and picks an item or closes it.
#include <QApplication>
#include <QMenu>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <functional>

#include "controls/menu/CNewMenuItemData.h"
#include "controls/menu/NewMenuPopup.h"

namespace menutest {

// Runs `open` and calls `onOpen` once on the first popup menu shown
// meanwhile; `onOpen` picks an item or closes the menu. Whatever popup is
// still open after `boundMs` is closed, so a menu that never closes ends the
// wait all the same. A menu opened just after `open` returns is looked for
// a moment longer.
inline void WhenAMenuOpens(const std::function<void()>& open,
                           const std::function<void(QMenu&)>& onOpen, int boundMs) {
    QObject scope;
    auto* poll = new QTimer(&scope);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, &scope, [poll, &onOpen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll->stop();
        onOpen(*menu);
    });
    poll->start();
    QTimer::singleShot(boundMs, &scope, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    open();
    (void)QTest::qWaitFor([poll] { return !poll->isActive(); }, 50);
}

// The texts of the menu's top-level items, as the menu family holds them.
inline QStringList ItemTexts(const QMenu& menu) {
    QStringList texts;
    for (QAction* action : menu.actions()) {
        const CNewMenuItemData* data = CNewMenuItemData::ofAction(action);
        texts << (data ? data->text : action->text());
    }
    return texts;
}

// Picks the item of the command as the keyboard does; closes the menu and
// answers false when it has none.
inline bool Choose(QMenu& menu, std::uintptr_t command) {
    for (QAction* action : menu.actions()) {
        if (NewMenuPopup::command(*action) == command) {
            menu.setActiveAction(action);
            QTest::keyClick(&menu, Qt::Key_Return);
            return true;
        }
    }
    menu.close();
    return false;
}

}  // namespace menutest
