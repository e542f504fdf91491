#pragma once
// The login page's behaviour without its window: manual and automatic
// login, the answers to the server's login steps, the refusals, the
// reconnect countdown and its limit, and the settings the page reads and
// writes. Its window (LoginPageView) only shows what it is told.
//
// The controller is a message target of its own: the link agent sends it
// the login steps (UM_NOTIFY_LOGIN_PACKET) and progress texts
// (UM_CONNECT_RESULT), and its timers arrive as WM_TIMER, so tests drive
// them through the dispatcher's timer source and the platform clock.
//
// Threads: owned by the user-interface thread; every member runs there (the
// link's worker reaches it only by sendMessage). No locks.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include <QString>

#include "platform/MessageDispatcher.h"
#include "platform/MessageTarget.h"
#include "platform/WindowMessages.h"

class LoginPagePasswordStore;
class LoginPageView;

class LoginPageController final : public platform::MessageTarget {
public:
    static constexpr std::uintptr_t kAutoLoginTimer = 7001;
    static constexpr std::uintptr_t kReconnectTickTimer = 7002;
    static constexpr std::uintptr_t kConnectWaitTimer = 7003;
    static constexpr std::uintptr_t kMainFrameWatchdogTimer = 7004;
    static constexpr std::uintptr_t kRefusalTimer = 7014;
    static constexpr std::uintptr_t kReconnectDelayTimer = 7016;
    static constexpr int kCountdownSeconds = 20;

    // Draws the number whose parity picks SERVER or SUB_SERVER when both
    // are set.
    using RandomSource = std::function<std::uint32_t()>;

    LoginPageController(LoginPageView& view, LoginPagePasswordStore& passwords,
                        QString configFilePath);
    ~LoginPageController() override;
    LoginPageController(const LoginPageController&) = delete;
    LoginPageController& operator=(const LoginPageController&) = delete;

    platform::WindowHandle handle() const { return registration_.handle(); }
    // By default a generator seeded with the tick count at each draw.
    void setRandomSource(RandomSource source) { random_ = std::move(source); }

    // One-time set-up once the window exists: options, recent ids, the last
    // id, and the automatic-login timer.
    void initialUpdate();
    void login(bool withMessageBoxes);
    void startReconnect();
    void stopReconnect();
    void cancelReconnect();
    void loadLoginOptions();
    void onAutoLoginClicked();
    void onSavePasswordClicked();
    // The id text changed or another id was picked.
    void onUserIdChanged();
    void updateForLoginState(int state);

    int reconnectAttempts() const { return attempts_; }
    bool isCountingDown() const { return countdownStart_ != 0; }

    // The attempt limit that a RECONNECT_COUNT value stands for.
    static int reconnectLimit(int reconnectCount);
    // TAB and form feed separate the fields on the wire.
    static bool isSendable(const QString& text);

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

private:
    // Posted to itself when the store did not keep a password, so the user
    // is told from the event loop, never in the middle of a login.
    static constexpr std::uint32_t kPasswordNotKeptMessage = platform::WM_USER + 1;

    void onLoginPacket(std::uintptr_t step);
    void onTimer(std::uintptr_t timerId);
    void sendLoginRequest();
    void showConnected();
    void onConnectWait();
    void refuse(int reason);
    void showLoginError();
    void onAutoLoginTimer();
    void onSavedPassword(const QString& saved);
    void onReconnectTick();
    void onLoginCompleted();
    void showCountdown(std::int64_t remaining);
    void failAttempt();
    QString chooseServerAddress() const;
    QString readAppInfo(const char* key, const QString& defaultValue = QString()) const;
    void writeAppInfo(const char* key, const QString& value) const;
    bool readFlag(const char* key) const;
    void keepPassword(const QString& userId, const QString& password);
    void onPasswordNotKept();
    void setTimer(std::uintptr_t timerId, std::uint32_t intervalMs);
    void killTimer(std::uintptr_t timerId);

    LoginPageView& view_;
    LoginPagePasswordStore& passwords_;
    QString configFilePath_;
    // The last attempt's password, for the reconnect; never written anywhere.
    QString lastPassword_;
    bool answerReceived_ = false;
    bool connectedShown_ = false;      // the attempt's "connected" status is up
    std::int64_t countdownStart_ = 0;  // seconds since 1970; 0 = no countdown
    int refusal_ = 0;                  // 0 none, kNoSuchUser, kWrongPassword or kServerFull
    int attempts_ = 0;
    // Counts the requests for the saved password: an answer is taken only
    // while no login started and no other id was picked since its request.
    int passwordRequest_ = 0;
    // Answers of the password store that arrive after the controller went
    // find this expired.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
    RandomSource random_;
    platform::WindowRegistration registration_;
};
