#include "controls/menu/CNewMenuHook.h"

#include <memory>
#include <unordered_map>

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QRect>

#include "controls/menu/CMenuTheme.h"
#include "controls/menu/CNewMenu.h"

namespace {

struct HookState {
    std::unordered_map<const QObject*, std::unique_ptr<CNewMenuHook::CMenuHookData>> windows;
    QPointer<CNewMenuHook> filter;
    int dialogFlags = 0;
    // The popup whose geometry the theme is changing: its own move and
    // resize are not the system's.
    const QWidget* adjusting = nullptr;
};

HookState& state() {
    static HookState hook;
    return hook;
}

}  // namespace

void CNewMenuHook::Install() {
    if (state().filter || !qApp)
        return;
    auto* hook = new CNewMenuHook();
    hook->setParent(qApp);
    qApp->installEventFilter(hook);
    state().filter = hook;
}

void CNewMenuHook::Remove() {
    std::vector<QWidget*> windows;
    for (const auto& entry : state().windows)
        if (entry.second->menu)
            windows.push_back(entry.second->menu);
    for (QWidget* window : windows)
        UnsubclassMenuWindow(window);
    state().windows.clear();
    delete state().filter;
}

bool CNewMenuHook::IsInstalled() {
    return state().filter != nullptr;
}

int CNewMenuHook::DialogFlags() {
    return state().dialogFlags;
}

int CNewMenuHook::SetDialogFlags(int flags) {
    return std::exchange(state().dialogFlags, flags);
}

CNewMenuHook::CMenuHookData* CNewMenuHook::FindHookData(const QWidget* window) {
    const auto found = state().windows.find(window);
    return found == state().windows.end() ? nullptr : found->second.get();
}

int CNewMenuHook::decideOurs(const QMenu* menu) {
    return CNewMenu::GetThemeAllMenus() != 0 || CNewMenu::FromHandle(menu) != nullptr;
}

int CNewMenuHook::SubclassMenuWindow(QWidget* window, std::uint32_t flags) {
    auto* menu = qobject_cast<QMenu*>(window);
    // A menu placed inside another widget has no window frame to theme.
    if (!menu || !menu->isWindow())
        return 0;
    // The popup recorded at its initialisation is this window's menu: the
    // record is used up.
    CNewMenu::TakeRecordedMenu();
    CMenuTheme* theme = CMenuTheme::CurrentTheme();
    if (CMenuHookData* data = FindHookData(menu)) {
        data->menu = menu;
        data->ours = decideOurs(menu);
        if (theme)
            theme->OnMenuWindowCreated(menu);
        return 0;
    }
    auto data = std::make_unique<CMenuHookData>();
    data->savedMargins = menu->contentsMargins();
    data->flags = flags;
    data->menu = menu;
    data->ours = decideOurs(menu);
    data->size = menu->size();
    // The data leaves with the popup; its window operations are not run on a
    // widget being torn down.
    data->destroyedConnection = connect(menu, &QObject::destroyed, &CNewMenuHook::forget);
    state().windows.emplace(menu, std::move(data));
    if (theme)
        theme->OnMenuWindowCreated(menu);
    return 1;
}

void CNewMenuHook::UnsubclassMenuWindow(QWidget* window) {
    CMenuHookData* data = FindHookData(window);
    if (!data)
        return;
    if (CMenuTheme* theme = CMenuTheme::CurrentTheme())
        theme->OnMenuWindowDestroyed(window);
    // Without a theme to do it, the popup still gets its own margins back.
    if (data->flags & kFrameChanged)
        window->setContentsMargins(data->savedMargins);
    disconnect(data->destroyedConnection);
    state().windows.erase(window);
}

void CNewMenuHook::forget(QObject* window) {
    state().windows.erase(window);
}

void CNewMenuHook::onShow(QMenu* menu) {
    SubclassMenuWindow(menu, kShown);
    CMenuHookData* data = FindHookData(menu);
    CMenuTheme* theme = CMenuTheme::CurrentTheme();
    if (!data || !theme)
        return;
    // Qt has laid the popup out with the base style's frame; the theme's
    // geometry replaces it before the window reaches the screen.
    QRect geometry = menu->geometry();
    if (theme->AdjustWindowPos(menu, geometry) && geometry != menu->geometry()) {
        state().adjusting = menu;
        menu->setGeometry(geometry);
        state().adjusting = nullptr;
    }
    data->position = menu->pos();
    data->positionKnown = true;
    data->size = menu->size();
    if (data->ours && theme->HasOwnBorder())
        theme->CaptureScreen(menu);
}

void CNewMenuHook::onMove(QMenu* menu) {
    CMenuHookData* data = FindHookData(menu);
    if (!data || state().adjusting == menu)
        return;
    if (!data->positionKnown) {
        data->position = menu->pos();
        data->positionKnown = true;
        return;
    }
    if (data->position == menu->pos())
        return;
    // Qt changes the size before it sends the move, so a move that comes with
    // a resize shows here as a new size.
    if (menu->size() == data->size) {
        data->position = menu->pos();
        data->screenCopy = QImage();
        return;
    }
    UnsubclassMenuWindow(menu);
}

void CNewMenuHook::onResize(QMenu* menu) {
    if (CMenuHookData* data = FindHookData(menu); data && state().adjusting != menu)
        data->size = menu->size();
}

bool CNewMenuHook::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize &&
        type != QEvent::Hide)
        return false;
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu)
        return false;
    switch (type) {
        case QEvent::Show:
            onShow(menu);
            break;
        case QEvent::Move:
            onMove(menu);
            break;
        case QEvent::Resize:
            onResize(menu);
            break;
        default:
            UnsubclassMenuWindow(menu);
            break;
    }
    return false;
}
