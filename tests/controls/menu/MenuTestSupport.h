#pragma once
// What the menu tests share: a theme record that counts the calls that
// reach it, a window that records the messages posted to it, and menus in
// the test's own definition table.

#include <cstdint>
#include <functional>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include "controls/menu/CMenuTheme.h"
#include "controls/menu/CNewMenu.h"
#include "controls/menu/CNewMenuItemData.h"
#include "controls/menu/MenuDefinitions.h"
#include "controls/menu/NewMenuPopup.h"
#include "platform/MessageDispatcher.h"
#include "tests/platform/TestThreads.h"

namespace menu_test {

struct MeasureCall {
    CNewMenu* menu;
    CNewMenuItemData* data;
    QMenu* holder;
    bool bar;
};

struct DrawCall {
    CNewMenu* menu;
    CNewMenuItemData* data;
    QMenu* holder;
    QRect rect;
    std::uint32_t state;
    bool bar;
    bool hadPainter;
};

// A theme registered for one test, current while it lives.
class CountingTheme {
public:
    static constexpr int kId = 901;
    static constexpr int kWidth = 173;
    // Heights that no base style gives a menu item.
    static constexpr int kHeight = 37;

    explicit CountingTheme(int id = kId, std::uint32_t flags = 0)
        : theme_(
              id,
              [this](CNewMenu& menu, MenuMeasureItemRecord& record, bool bar) {
                  measured.push_back({&menu, record.itemData, record.menu, bar});
                  record.itemWidth = kWidth;
                  record.itemHeight = kHeight;
              },
              [this](CNewMenu& menu, MenuDrawItemRecord& record, bool bar) {
                  drawn.push_back({&menu, record.itemData, record.menu, record.itemRect,
                                   record.itemState, bar, record.painter != nullptr});
              },
              [this](CNewMenu& menu, MenuDrawItemRecord& record, bool bar) {
                  titles.push_back({&menu, record.itemData, record.menu, record.itemRect,
                                    record.itemState, bar, record.painter != nullptr});
              },
              flags) {
        CMenuTheme::AddTheme(&theme_);
    }
    ~CountingTheme() { CMenuTheme::RemoveTheme(theme_.id); }

    CMenuTheme& record() { return theme_; }
    void makeCurrent() { CMenuTheme::SetCurrentTheme(&theme_); }

    std::vector<MeasureCall> measured;
    std::vector<DrawCall> drawn;
    std::vector<DrawCall> titles;

private:
    CMenuTheme theme_;
};

struct PostedMessage {
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

// A window of the message layer that records what reaches it.
class RecordingWindow : public platform::MessageTarget {
public:
    RecordingWindow()
        : registration_(platform::MessageDispatcher::instance().registerTarget(*this)) {}
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        messages.push_back({message, wParam, lParam});
        return 0;
    }
    platform::WindowHandle handle() const { return registration_.handle(); }

    // Runs events until a message arrived; false after the bound.
    bool waitForMessage() {
        const QDeadlineTimer deadline(platform::test::kBoundMs);
        while (messages.empty() && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return !messages.empty();
    }

    std::vector<PostedMessage> messages;

private:
    platform::WindowRegistration registration_;
};

inline MenuItemDefinition item(const QString& text, std::uintptr_t command,
                               std::uint32_t flags = 0) {
    return {text, command, flags, {}};
}
inline MenuItemDefinition separator() {
    return {QString(), 0, MF_SEPARATOR, {}};
}
inline MenuItemDefinition popup(const QString& text, std::vector<MenuItemDefinition> children) {
    return {text, 0, MF_POPUP, std::move(children)};
}

// Runs `keys` on the popup once it shows; closes it after the bound so a
// broken build fails instead of hanging in exec().
inline void whenPopupShows(QMenu& menu, std::function<void(QMenu&)> keys) {
    auto* poll = new QTimer(&menu);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, &menu, [poll, &menu, keys] {
        if (!menu.isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        keys(menu);
    });
    poll->start();
    QTimer::singleShot(platform::test::kBoundMs, &menu, [&menu] { menu.close(); });
}

constexpr int kPresenceMenu = 7001;
constexpr std::uintptr_t kFolderCommand = 32888;

// A menu shaped like the client's presence menu: the status popup, the
// commands that the client deletes (one of them two levels down) and the
// item that the client inserts before.
inline MenuDefinition presenceMenu() {
    return {
        kPresenceMenu,
        QStringLiteral("STATE"),
        {popup(
            QStringLiteral("STATE"),
            {popup(QStringLiteral("상태(&S)"), {item(QStringLiteral("온라인(&O)"), 32838),
                                                item(QStringLiteral("자리 비움(&A)"), 32839),
                                                item(QStringLiteral("다른 용무중(&E)"), 32842),
                                                item(QStringLiteral("통화 중(&T)"), 32841),
                                                item(QStringLiteral("회의 중(&M)"), 32840),
                                                item(QStringLiteral("오프라인 표시(&L)"), 32843)}),
             item(QStringLiteral("쪽지 보내기"), 32978),
             popup(QStringLiteral("기능(&F)"),
                   {popup(QStringLiteral("메모(&M)"), {item(QStringLiteral("새 메모"), 32979),
                                                       item(QStringLiteral("메모 목록"), 32980)})}),
             separator(), item(QStringLiteral("파일 폴더 열기"), kFolderCommand),
             item(QStringLiteral("종료(&X)\tAlt+F4"), 32777)})}};
}

// The commands of a menu level in item order (a popup item gives its handle).
inline std::vector<std::uintptr_t> commandsOf(const QMenu& menu) {
    std::vector<std::uintptr_t> commands;
    for (QAction* action : menu.actions()) {
        const CNewMenuItemData* data = CNewMenuItemData::ofAction(action);
        commands.push_back(data ? data->command : NewMenuPopup::command(*action));
    }
    return commands;
}

}  // namespace menu_test
