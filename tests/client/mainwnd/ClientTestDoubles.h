#pragma once
// Stand-ins shared by the window tests of the client: a password store in
// memory, and the main frame's and main view's windows as the core reaches
// them, for tests that build only part of the client.

#include <functional>

#include <QMap>
#include <QString>

#include "client/mainwnd/LoginPagePasswordStore.h"
#include "core/ClientServices.h"
#include "platform/MessageDispatcher.h"
#include "platform/MessageTarget.h"

namespace clienttest {

class MemoryPasswordStore : public LoginPagePasswordStore {
public:
    QString load(const QString& userId) override { return saved.value(userId); }
    void save(const QString& userId, const QString& password) override {
        saved.insert(userId, password);
    }
    void forget(const QString& userId) override {
        saved.remove(userId);
        if (onForget)
            onForget();
    }
    QMap<QString, QString> saved;
    std::function<void()> onForget;  // runs just before a login connects
};

// A window that takes every message and does nothing.
class QuietWindow : public platform::MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t, std::uintptr_t, std::intptr_t) override { return 0; }
};

// The main frame's windows as the core asks for them: quiet ones, unless the
// test puts its own login page or main view in.
struct ClientWindows : MainWindowServices {
    platform::WindowHandle mainFrame() override { return frameWindow.handle(); }
    platform::WindowHandle mainView() override { return view ? view : viewWindow.handle(); }
    platform::WindowHandle loginView() override { return login; }
    platform::WindowHandle login, view;
    QuietWindow quietFrame, quietView;
    platform::WindowRegistration frameWindow =
        platform::MessageDispatcher::instance().registerTarget(quietFrame);
    platform::WindowRegistration viewWindow =
        platform::MessageDispatcher::instance().registerTarget(quietView);
};

}  // namespace clienttest
