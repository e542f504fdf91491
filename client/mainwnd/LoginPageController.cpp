#include "client/mainwnd/LoginPageController.h"

#include <random>
#include <utility>

#include "client/mainwnd/LoginPagePasswordStore.h"
#include "client/mainwnd/LoginPageView.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CIniReader.h"
#include "core/CIniWriter.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CRegistry.h"
#include "core/CServerInfo_.h"
#include "core/CUserConfigurationAgent.h"
#include "core/CUtil.h"
#include "core/ClientSettings.h"
#include "core/ClientStartup.h"
#include "core/ClientEventCodes.h"
#include "core/ClientMessages.h"
#include "core/ClientServices.h"
#include "platform/Clock.h"
#include "platform/WindowMessages.h"

namespace {

constexpr char kAppInfo[] = "MessengerAppInfo";
constexpr char kServerInfo[] = "MessengerServerInfo";
constexpr char kRecentUserIds[] = "RecentlyUserId";

// Why the server ended an attempt, shown from the refusal timer.
constexpr int kNoSuchUser = -1;
constexpr int kWrongPassword = -2;
constexpr int kServerFull = -3;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

CQuarrowMessengerApp& app() {
    return CQuarrowMessengerApp::Instance();
}

std::uint32_t drawSeededWithTickCount() {
    std::minstd_rand random(
        static_cast<std::minstd_rand::result_type>(platform::clock().tickCount()));
    return static_cast<std::uint32_t>(random());
}

}  // namespace

LoginPageController::LoginPageController(LoginPageView& view, LoginPagePasswordStore& passwords,
                                         QString configFilePath)
    : view_(view),
      passwords_(passwords),
      configFilePath_(std::move(configFilePath)),
      random_(drawSeededWithTickCount),
      registration_(platform::MessageDispatcher::instance().registerTarget(*this)) {}

LoginPageController::~LoginPageController() {
    for (std::uintptr_t id : {kAutoLoginTimer, kReconnectTickTimer, kConnectWaitTimer,
                              kRefusalTimer, kReconnectDelayTimer})
        killTimer(id);
}

int LoginPageController::reconnectLimit(int reconnectCount) {
    switch (reconnectCount) {
        case 0:
            return 999999;
        case 2:
            return 3;
        case 3:
            return 5;
        case 4:
            return 8;
        case 5:
            return 10;
        default:
            return reconnectCount;
    }
}

bool LoginPageController::isSendable(const QString& value) {
    return !value.contains(u'\t') && !value.contains(u'\f');
}

void LoginPageController::initialUpdate() {
    loadLoginOptions();
    QStringList ids;
    CUtil::SplitString(CRegistry::GetValue(kRecentUserIds), QStringLiteral("\t"), ids, false);
    ids.removeDuplicates();
    for (const QString& id : std::as_const(ids))
        view_.addRecentUserId(id);
    view_.setUserId(readAppInfo("LAST_LOGIN_ID"));
    view_.setPassword(QString());
    setTimer(kAutoLoginTimer, 300);
}

void LoginPageController::login(bool withMessageBoxes) {
    // A saved password still on its way no longer fills the field.
    ++passwordRequest_;
    stopReconnect();
    if (app().GetLoginState() != CQuarrowMessengerApp::kLoggedOut)
        return;
    CClientSocketIOAgent& agent = CClientSocketIOAgent::Instance();
    agent.Start();
    if (!agent.IsSocketCreated()) {
        if (withMessageBoxes)
            view_.showMessageBox(text("네트워크 소켓이 초기화되지 않았습니다. 잠시후에 다시 "
                                      "시도해 주세요."),
                                 LoginPageView::MessageIcon::Error);
        view_.setStatusText(text("네트워크 소켓이 초기화되지 않았습니다."),
                            text("잠시후에 다시 시도해 주세요."));
        return;
    }
    const QString argId = app().GetArgUserId();
    const QString argPassword = app().GetArgPassword();
    if (!argId.isEmpty() && !argPassword.isEmpty()) {
        view_.setUserId(argId);
        view_.setPassword(argPassword);
    }
    app().SetArgLogin(QString(), QString());

    const QString userId = view_.userId();
    const QString password = view_.password();
    if (userId.isEmpty()) {
        if (withMessageBoxes)
            view_.showMessageBox(text("아이디를 입력하지 않았습니다. 아이디를 입력한 다음 다시 "
                                      "시도해 주세요."),
                                 LoginPageView::MessageIcon::Information);
        view_.setStatusText(text("아이디를 입력하지 않았습니다."),
                            text("아이디를 입력한 다음 다시 시도해 주세요."));
        view_.focusUserId();
        return;
    }
    if (password.isEmpty()) {
        if (withMessageBoxes)
            view_.showMessageBox(text("비밀번호를 입력하지 않았습니다. 비밀번호를 입력한 다음 "
                                      "다시 시도해 주세요."),
                                 LoginPageView::MessageIcon::Information);
        view_.setStatusText(text("비밀번호를 입력하지 않았습니다."),
                            text("비밀번호를 입력한 다음 다시 시도해 주세요."));
        view_.focusPassword();
        return;
    }
    // The server reads "id TAB password" up to the form feed that ends a packet.
    if (!isSendable(userId) || !isSendable(password)) {
        if (withMessageBoxes)
            view_.showMessageBox(text("아이디나 비밀번호에 사용할 수 없는 문자(탭, 폼 피드)가 "
                                      "있습니다. 그 문자를 지운 다음 다시 시도해 주세요."),
                                 LoginPageView::MessageIcon::Information);
        view_.setStatusText(text("아이디나 비밀번호에 사용할 수 없는 문자가 있습니다."),
                            text("탭이나 폼 피드를 지운 다음 다시 시도해 주세요."));
        if (isSendable(userId))
            view_.focusPassword();
        else
            view_.focusUserId();
        return;
    }
    const QString address = chooseServerAddress();
    const QString port = CIniReader(configFilePath_).GetString(kServerInfo, "PORT", QString());
    if (address.isEmpty() || port.isEmpty()) {
        if (withMessageBoxes)
            view_.showMessageBox(text("메신저 서버 주소나 포트 번호를 입력한 다음 로그인을 다시 "
                                      "시도해 주세요.\r\n\r\n[ 환경설정 > 기본 > 네트워크 연결 "
                                      "설정 ]"),
                                 LoginPageView::MessageIcon::Information);
        view_.setStatusText(text("메신저 서버 주소나 포트 번호를 입력한 다음"),
                            text("로그인을 다시 시도해 주세요"));
        return;
    }
    CServerInfo_::SetServerAddress(address);
    CServerInfo_::SetServerPort(CIniReader(configFilePath_).GetInt(kServerInfo, "PORT", 0));
    app().SetLoginState(CQuarrowMessengerApp::kConnecting);
    view_.setStatusText(text("로그인하고 있습니다."), QString());

    writeAppInfo("LAST_LOGIN_ID", userId);
    keepPassword(userId, password);

    // The server greets as soon as the connection stands, and this thread
    // answers that greeting while it still waits for the connect to return:
    // what the answer reads must be in place before the connect starts.
    answerReceived_ = false;
    connectedShown_ = false;
    CMyInfo_::SetUserId(userId);
    CMyInfo_::SetPassword(password);
    if (agent.ConnectClientSocket()) {
        showConnected();
        setTimer(kConnectWaitTimer, 3000);
    } else {
        failAttempt();
        view_.setStatusText(text("메신저 서버에 연결할 수 없습니다.3"),
                            text("메신저 서버가 실행중인지 확인하여 주세요."));
        view_.focusPassword();
    }
}

// The password goes to the desktop's secret store only when the user asked
// to save it; the reconnect keeps its own copy in memory.
void LoginPageController::keepPassword(const QString& userId, const QString& password) {
    lastPassword_ = password;
    if (password == QString(QChar(8)))
        return;
    if (readFlag("SAVE_PASSWORD")) {
        // Dropped by the dispatcher when the page is gone by then.
        passwords_.save(userId, password, [page = handle()](bool kept) {
            if (!kept)
                platform::postMessage(page, kPasswordNotKeptMessage, 0, 0);
        });
    } else {
        passwords_.forget(userId);
    }
}

// Boxes that promise a saved password nobody keeps would log nobody in at
// the next start: they are unticked, and the user learns why. A later answer
// finds nothing left to untick and says nothing.
void LoginPageController::onPasswordNotKept() {
    if (!readFlag("SAVE_PASSWORD") && !readFlag("AUTO_LOGIN"))
        return;
    view_.setAutoLoginChecked(false);
    view_.setSavePasswordChecked(false);
    view_.setSavePasswordEnabled(true);
    writeAppInfo("AUTO_LOGIN", QStringLiteral("0"));
    writeAppInfo("SAVE_PASSWORD", QStringLiteral("0"));
    view_.showMessageBox(text("응답하는 비밀번호 보관함(키링)이 없어 비밀번호를 저장할 수 "
                              "없습니다. 자동 로그인과 비밀번호 저장을 해제합니다."),
                         LoginPageView::MessageIcon::Information);
}

void LoginPageController::failAttempt() {
    view_.setPassword(QString());
    app().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
    setTimer(kReconnectDelayTimer, 3000);
}

QString LoginPageController::chooseServerAddress() const {
    CIniReader reader(configFilePath_);
    const QString main = reader.GetString(kServerInfo, "SERVER", QString());
    const QString sub = reader.GetString(kServerInfo, "SUB_SERVER", QString());
    if (main.isEmpty() || sub.isEmpty())
        return main.isEmpty() ? sub : main;
    return random_() % 2 == 0 ? main : sub;
}

std::intptr_t LoginPageController::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                                 std::intptr_t lParam) {
    if (message == UM_NOTIFY_LOGIN_PACKET) {
        onLoginPacket(wParam);
    } else if (message == UM_CONNECT_RESULT) {
        if (const auto* progress = reinterpret_cast<const QString*>(lParam))
            view_.setStatusText(*progress, QString());
    } else if (message == platform::WM_TIMER) {
        onTimer(wParam);
    } else if (message == kPasswordNotKeptMessage &&
               platform::MessageDispatcher::currentMessageOrigin() ==
                   platform::MessageOrigin::ThisProgram) {
        onPasswordNotKept();
    }
    return 0;
}

void LoginPageController::onLoginPacket(std::uintptr_t step) {
    switch (step) {
        case client_events::kWhoAreYou:
            sendLoginRequest();
            break;
        case client_events::kPasswordStep:
            answerReceived_ = true;
            CClientSocketIOAgent::Instance().SendPassword();
            break;
        case client_events::kLoginDone:
            onLoginCompleted();
            break;
        case client_events::kNoUser:
            refuse(kNoSuchUser);
            break;
        case client_events::kNoPassword:
            refuse(kWrongPassword);
            break;
        case client_events::kOverflow:
            // Only an attempt under way ends on it.
            if (app().GetLoginState() == CQuarrowMessengerApp::kConnecting)
                refuse(kServerFull);
            break;
        default:
            break;
    }
}

// The attempt ends from a timer, outside the packet worker's call.
void LoginPageController::refuse(int reason) {
    answerReceived_ = true;
    refusal_ = reason;
    setTimer(kRefusalTimer, 100);
}

// A greeting answered before the connect returned came over a connection
// that stands: the status says so first, in the order of the steps.
void LoginPageController::showConnected() {
    if (connectedShown_)
        return;
    connectedShown_ = true;
    view_.setStatusText(text("메신저 서버에 연결되었습니다!"), QString());
}

void LoginPageController::sendLoginRequest() {
    answerReceived_ = true;
    showConnected();
    view_.setStatusText(text("사용자 정보를 전송하고 있습니다."), QString());
    refusal_ = 0;
    app().GetMDFolder(QString(), QString());
    CClientSocketIOAgent::Instance().SendFirstPacket(CMyInfo_::GetUserId(),
                                                     CMyInfo_::GetPassword());
}

void LoginPageController::onTimer(std::uintptr_t timerId) {
    switch (timerId) {
        case kAutoLoginTimer:
            onAutoLoginTimer();
            break;
        case kReconnectTickTimer:
            onReconnectTick();
            break;
        case kConnectWaitTimer:
            onConnectWait();
            break;
        case kRefusalTimer:
            showLoginError();
            break;
        case kReconnectDelayTimer:
            killTimer(kReconnectDelayTimer);
            startReconnect();
            break;
        default:
            break;
    }
}

void LoginPageController::onConnectWait() {
    killTimer(kConnectWaitTimer);
    if (!answerReceived_) {
        failAttempt();
        view_.setStatusText(text("메신저 서버에 연결할 수 없습니다.2"),
                            text("메신저 서버에서 연결 요청에 대한 응답이 없습니다."));
    } else if (app().GetLoginState() == CQuarrowMessengerApp::kConnecting) {
        platform::setTimer(ClientServices::mainWindow().mainFrame(), kMainFrameWatchdogTimer, 1000);
    }
}

void LoginPageController::showLoginError() {
    killTimer(kRefusalTimer);
    failAttempt();
    if (refusal_ == kNoSuchUser) {
        killTimer(kReconnectDelayTimer);
        view_.setStatusText(text("존재하지 않는 사용자입니다."),
                            text("아이디를 확인하여 다시 입력해 주세요."));
        view_.focusUserId();
    } else if (refusal_ == kWrongPassword) {
        killTimer(kReconnectDelayTimer);
        view_.setStatusText(text("비밀번호가 일치하지 않습니다."),
                            text("비밀번호를 확인하여 다시 입력해 주세요."));
        view_.focusPassword();
    } else if (refusal_ == kServerFull) {
        // The server takes no more users: pressing it again on a countdown
        // helps nobody, so the user tries again when they choose.
        killTimer(kReconnectDelayTimer);
        view_.setStatusText(text("메신저 서버의 접속 가능한 사용자 수를 넘었습니다."),
                            text("잠시 후에 다시 시도해 주세요."));
    }
}

void LoginPageController::onAutoLoginTimer() {
    if (!view_.isMainFrameCreated())
        return;
    killTimer(kAutoLoginTimer);
    if (!app().GetArgUserId().isEmpty() && !app().GetArgPassword().isEmpty()) {
        login(true);
        return;
    }
    const QString lastId = readAppInfo("LAST_LOGIN_ID");
    if (!lastId.isEmpty() && readFlag("SAVE_PASSWORD")) {
        const int request = ++passwordRequest_;
        passwords_.load(lastId,
                        [this, alive = std::weak_ptr<char>(alive_), request](const QString& saved) {
                            if (!alive.expired() && request == passwordRequest_)
                                onSavedPassword(saved);
                        });
        return;
    }
    view_.focusUserId();
}

// A password the user typed while the store was asked stays theirs, and
// they log in when they choose.
void LoginPageController::onSavedPassword(const QString& saved) {
    if (!view_.password().isEmpty())
        return;
    view_.setPassword(saved);
    if (readFlag("AUTO_LOGIN") && !saved.isEmpty())
        login(true);
}

void LoginPageController::startReconnect() {
    const int limit =
        reconnectLimit(CIniReader(configFilePath_).GetInt(kAppInfo, "RECONNECT_COUNT", 0));
    if (attempts_ >= limit) {
        stopReconnect();
        attempts_ = 0;
        return;
    }
    if (countdownStart_ != 0)
        stopReconnect();
    countdownStart_ = platform::clock().secondsSinceEpoch();
    showCountdown(kCountdownSeconds);
    ++attempts_;
    setTimer(kReconnectTickTimer, 800);
    view_.showReconnectCancelLink(true);
}

void LoginPageController::showCountdown(std::int64_t remaining) {
    view_.setStatusText(text("재연결 대기중입니다. 잠시 후에 다시 연결합니다."),
                        text("남은 시간 : %1초").arg(remaining));
}

void LoginPageController::onReconnectTick() {
    if (app().GetLoginState() != CQuarrowMessengerApp::kLoggedOut) {
        stopReconnect();
        view_.setStatusText(text("로그인 준비중입니다."), QString());
        return;
    }
    const std::int64_t now = platform::clock().secondsSinceEpoch();
    if (now - countdownStart_ < kCountdownSeconds) {
        showCountdown(countdownStart_ - now + kCountdownSeconds);
        return;
    }
    stopReconnect();
    view_.setStatusText(text("로그인 준비중입니다."), QString());
    view_.setUserId(readAppInfo("LAST_LOGIN_ID"));
    view_.setPassword(lastPassword_);
    login(true);
}

void LoginPageController::stopReconnect() {
    killTimer(kReconnectTickTimer);
    killTimer(kReconnectDelayTimer);
    countdownStart_ = 0;
    view_.showReconnectCancelLink(false);
}

void LoginPageController::cancelReconnect() {
    stopReconnect();
    attempts_ = 0;
    view_.setStatusText(text("재연결이 취소되었습니다."), QString());
}

void LoginPageController::onLoginCompleted() {
    const QString userId = view_.userId();
    CUserConfigurationAgent::Instance().Load(userId);
    if (CServerInfo_::GetRelayAddress().isEmpty())
        CServerInfo_::SetRelayAddress(chooseServerAddress());
    QStringList ids = view_.recentUserIds();
    if (!ids.contains(userId)) {
        view_.addRecentUserId(userId);
        ids = view_.recentUserIds();
        QString joined;
        for (const QString& id : std::as_const(ids))
            joined += id + u'\t';
        CRegistry::SetValue(kRecentUserIds, joined);
    }
    CDBEmulator& directory = CDBEmulator::Instance();
    const bool sso = directory.GetConfigurationInfo(QStringLiteral("USE_SSO")) == u"Y";
    const bool noGui = directory.GetConfigurationInfo(QStringLiteral("USE_LOGIN_GUI")) == u"N";
    writeAppInfo("USE_LOGIN_GUI", noGui ? QStringLiteral("N") : QStringLiteral("Y"));
    writeAppInfo("USE_SSO", sso ? QStringLiteral("Y") : QStringLiteral("N"));
    // Single sign-on starts the client by itself; its own start-up entry
    // would start it twice.
    if (sso)
        ClientStartup::SetStartAtLogin(false, app().GetAppName(), CUtil::GetModuleFolder());
    attempts_ = 0;
}

void LoginPageController::loadLoginOptions() {
    view_.setSavePasswordChecked(readFlag("SAVE_PASSWORD"));
    view_.setAutoLoginChecked(readFlag("AUTO_LOGIN"));
    onAutoLoginClicked();
}

void LoginPageController::onAutoLoginClicked() {
    const bool autoLogin = view_.isAutoLoginChecked();
    if (autoLogin) {
        view_.setSavePasswordChecked(true);
        view_.setSavePasswordEnabled(false);
    } else {
        view_.setSavePasswordEnabled(true);
    }
    const bool save = autoLogin || view_.isSavePasswordChecked();
    writeAppInfo("AUTO_LOGIN", autoLogin ? QStringLiteral("1") : QStringLiteral("0"));
    writeAppInfo("SAVE_PASSWORD", save ? QStringLiteral("1") : QStringLiteral("0"));
}

void LoginPageController::onSavePasswordClicked() {
    writeAppInfo("SAVE_PASSWORD",
                 view_.isSavePasswordChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void LoginPageController::onUserIdChanged() {
    ++passwordRequest_;
    view_.setPassword(QString());
}

void LoginPageController::updateForLoginState(int state) {
    view_.enableInputs(state != CQuarrowMessengerApp::kConnecting);
    if (state == CQuarrowMessengerApp::kLoggedOut)
        view_.focusUserId();
}

QString LoginPageController::readAppInfo(const char* key, const QString& defaultValue) const {
    return CIniReader(configFilePath_).GetString(kAppInfo, key, defaultValue);
}

void LoginPageController::writeAppInfo(const char* key, const QString& value) const {
    CIniWriter(configFilePath_).WriteString(kAppInfo, key, value);
}

bool LoginPageController::readFlag(const char* key) const {
    return IsLoginFlagOn(readAppInfo(key));
}

void LoginPageController::setTimer(std::uintptr_t timerId, std::uint32_t intervalMs) {
    platform::setTimer(handle(), timerId, intervalMs);
}

void LoginPageController::killTimer(std::uintptr_t timerId) {
    platform::killTimer(handle(), timerId);
}
