#pragma once
// Stand-ins shared by the window tests of the client: a password store in
// memory, a login page that answers nothing, and the main frame's and main
// view's windows as the core reaches them, for tests that build only part of
// the client.

#include <functional>
#include <utility>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "client/mainwnd/LoginPagePasswordStore.h"
#include "client/mainwnd/LoginPageView.h"
#include "core/ClientServices.h"
#include "platform/MessageDispatcher.h"
#include "platform/MessageTarget.h"

namespace clienttest {

// Answers a load at once, or when told to with holdLoads; with refusesSaves
// it keeps nothing and says so, as where no secret store answers.
class MemoryPasswordStore : public LoginPagePasswordStore {
public:
    void load(const QString& userId, Loaded loaded) override {
        if (holdLoads)
            heldLoads.append({userId, std::move(loaded)});
        else
            loaded(saved.value(userId));
    }
    // The held loads get what is saved now, in the order they were asked.
    void answerHeldLoads() {
        const QList<std::pair<QString, Loaded>> held = std::exchange(heldLoads, {});
        for (const auto& [userId, loaded] : held)
            loaded(saved.value(userId));
    }
    void save(const QString& userId, const QString& password, Saved answer) override {
        if (!refusesSaves)
            saved.insert(userId, password);
        answer(!refusesSaves);
    }
    void forget(const QString& userId) override {
        saved.remove(userId);
        if (onForget)
            onForget();
    }
    QMap<QString, QString> saved;
    std::function<void()> onForget;  // runs just before a login connects
    bool holdLoads = false;
    bool refusesSaves = false;
    QList<std::pair<QString, Loaded>> heldLoads;
};

// The login page as its controller sees it, answering nothing by itself:
// it reads back the id and password it was made with, whatever the
// controller writes, and keeps the texts of its message boxes.
class FixedLoginPage : public LoginPageView {
public:
    void setStatusText(const QString&, const QString&) override {}
    void showMessageBox(const QString& text, MessageIcon) override { boxes.append(text); }
    QString userId() const override { return id; }
    void setUserId(const QString&) override {}
    QString password() const override { return pw; }
    void setPassword(const QString&) override {}
    void focusUserId() override {}
    void focusPassword() override {}
    void enableInputs(bool) override {}
    bool isAutoLoginChecked() const override { return false; }
    bool isSavePasswordChecked() const override { return false; }
    void setAutoLoginChecked(bool) override {}
    void setSavePasswordChecked(bool) override {}
    void setSavePasswordEnabled(bool) override {}
    QStringList recentUserIds() const override { return {}; }
    void addRecentUserId(const QString&) override {}
    void showReconnectCancelLink(bool) override {}
    bool isMainFrameCreated() const override { return true; }

    QString id = QStringLiteral("kimmj");
    QString pw = QStringLiteral("1234");
    QStringList boxes;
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
