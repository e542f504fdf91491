#pragma once
// The program's side of the popups of server events as the tests see it:
// every action noted, the page script taken only for the functions listed
// as declared, and the main window a plain widget of the test's own.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "client/popups/PopupKindActions.h"
#include "platform/ui/WindowAdapter.h"

namespace popuptest {

class RecordingKindActions final : public PopupKindActions, public platform::MessageTarget {
public:
    RecordingKindActions() : adapter(mainWindow, *this, QStringLiteral("Tessaly_MainWnd")) {}

    QWidget* MainWindow() const override { return const_cast<QWidget*>(&mainWindow); }
    platform::WindowHandle MainWindowHandle() const override { return adapter.handle(); }
    platform::ProgramBus* Bus() const override { return bus; }
    void StartChat(const QStringList& userIds) override { chats.append(userIds.join(u',')); }
    bool CallPageScript(const QString& function, const QStringList& arguments) override {
        scripts.append(function + u'(' + arguments.join(u',') + u')');
        return declared.contains(function);
    }
    void OpenNoticePage(const QString& url, int width, int height) override {
        pages.append(QStringLiteral("%1 %2x%3").arg(url).arg(width).arg(height));
    }
    void OpenGroupMessageWindow(const QString& path, QObject* boxOwner) override {
        groupMessages.append(path);
        boxOwners.append(boxOwner);
    }
    void ExitForUpgrade() override { ++exits; }
    std::intptr_t handleMessage(std::uint32_t, std::uintptr_t, std::intptr_t) override { return 0; }

    QWidget mainWindow;
    platform::WindowAdapter adapter;
    platform::ProgramBus* bus = nullptr;
    QStringList declared;
    // "a,b" per chat; "function(arg,arg)" per script; "url WxH" per page.
    QStringList chats;
    QStringList scripts;
    QStringList pages;
    QStringList groupMessages;
    QList<QPointer<QObject>> boxOwners;
    int exits = 0;
};

}  // namespace popuptest
