#pragma once
// The windows of the headless demo client: in place of the login page, the
// main view and the main frame, each a message target of the UI thread that
// prints what a user would see, and answers the login words as the login
// page does.
// User-interface thread only.

#include <functional>

#include <QString>

#include "core/ClientServices.h"
#include "platform/MessageDispatcher.h"

class LinkDemoWindows final : public MainWindowServices {
public:
    LinkDemoWindows(QString userId, QString password);

    platform::WindowHandle mainFrame() override { return frame_.handle(); }
    platform::WindowHandle mainView() override { return view_.handle(); }
    platform::WindowHandle loginView() override { return login_.handle(); }

    // Called once the directory is ready, or with false when the login was
    // refused or the connection went away.
    std::function<void(bool)> onLoginEnded;

private:
    class Target final : public platform::MessageTarget {
    public:
        explicit Target(std::function<void(std::uint32_t, std::uintptr_t, std::intptr_t)> handle)
            : handle_(std::move(handle)) {}
        std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t lParam) override {
            handle_(message, wParam, lParam);
            return 0;
        }

    private:
        std::function<void(std::uint32_t, std::uintptr_t, std::intptr_t)> handle_;
    };

    void onLoginPage(std::uint32_t message, std::uintptr_t step, std::intptr_t lParam);
    void onMainView(std::uint32_t message, std::uintptr_t event, std::intptr_t lParam);
    void onMainFrame(std::uint32_t message, std::uintptr_t event, std::intptr_t lParam);

    QString userId_;
    QString password_;
    bool loggedIn_ = false;
    Target loginTarget_, viewTarget_, frameTarget_;
    platform::WindowRegistration login_, view_, frame_;
};
