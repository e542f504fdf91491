#include "controls/ClientWindowUtility.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <QWindow>

#include "core/CUtil.h"
#include "core/ClientUtility.h"
#include "platform/BusWire.h"
#include "platform/Cp949Codec.h"
#include "platform/ProgramBus.h"
#include "platform/ui/WindowAdapter.h"

namespace {

// What the search reads of an item: nothing of a separator.
QString menuItemText(const QAction& action) {
    if (action.isSeparator())
        return {};
    return platform::Cp949Codec::leftBytes(action.text(), kMenuItemTextBytes);
}

bool menuItemMatches(const QAction& action, const QString& text) {
    const QString itemText = menuItemText(action);
    return !itemText.isEmpty() && itemText.contains(text);
}

// The title of an adapted window when it is a top-level one.
std::optional<QString> topLevelTitle(const QObject& window) {
    if (const auto* widget = qobject_cast<const QWidget*>(&window))
        return widget->isWindow() ? std::optional(widget->windowTitle()) : std::nullopt;
    if (const auto* qwindow = qobject_cast<const QWindow*>(&window))
        return qwindow->parent() ? std::nullopt : std::optional(qwindow->title());
    return std::nullopt;
}

platform::WindowHandle findInThisProgram(const QString& text) {
    for (const platform::WindowAdapter::AdaptedWindow& adapted :
         platform::WindowAdapter::adaptedWindows()) {
        if (!adapted.window)
            continue;
        const std::optional<QString> title = topLevelTitle(*adapted.window);
        if (title && CUtil::LeftChars(*title, kWindowTitleSearchChars).contains(text))
            return adapted.handle;
    }
    return {};
}

}  // namespace

int FindMenuItemByText(const QMenu* menu, const QString& text, bool fromFirst) {
    if (!menu)
        return -1;
    const QList<QAction*> actions = menu->actions();
    const int count = static_cast<int>(actions.size());
    for (int step = 0; step < count; ++step) {
        const int position = fromFirst ? step : count - 1 - step;
        if (menuItemMatches(*actions[position], text))
            return position;
    }
    return -1;
}

platform::WindowHandle FindWindowByTitlePart(const QString& text, const platform::ProgramBus* bus) {
    // The text cannot lie inside the part of a title that is read.
    if (GetCharCount(text) > kWindowTitleSearchChars)
        return {};
    if (bus) {
        const platform::WindowQuery query{std::nullopt, text, platform::CaptionMatch::Part};
        if (const std::optional<platform::BusAddress> found = bus->findWindow(query))
            return found->handle;
    }
    return findInThisProgram(text);
}

bool ForceForegroundWindow(platform::WindowHandle window) {
    if (window.isNull())
        return false;
    for (const platform::WindowAdapter::AdaptedWindow& adapted :
         platform::WindowAdapter::adaptedWindows()) {
        if (adapted.handle != window || !adapted.window)
            continue;
        if (auto* widget = qobject_cast<QWidget*>(adapted.window.data())) {
            QWidget* topLevel = widget->window();
            topLevel->raise();
            topLevel->activateWindow();
            return true;
        }
        if (auto* qwindow = qobject_cast<QWindow*>(adapted.window.data())) {
            qwindow->raise();
            qwindow->requestActivate();
            return true;
        }
    }
    return false;
}
