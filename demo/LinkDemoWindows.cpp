#include "demo/LinkDemoWindows.h"

#include <cstdio>

#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/ClientMessages.h"
#include "core/FormatUserDisplayName.h"
#include "core/ServerPacket.h"

namespace {

void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString labelOf(const QString& userId) {
    const QString label = FormatUserDisplayName(CDBEmulator::Instance().GetUserName(userId));
    return label.isEmpty() ? userId : label;
}

}  // namespace

LinkDemoWindows::LinkDemoWindows(QString userId, QString password)
    : userId_(std::move(userId)),
      password_(std::move(password)),
      loginTarget_([this](auto m, auto w, auto l) { onLoginPage(m, w, l); }),
      viewTarget_([this](auto m, auto w, auto l) { onMainView(m, w, l); }),
      frameTarget_([this](auto m, auto w, auto l) { onMainFrame(m, w, l); }),
      login_(platform::MessageDispatcher::instance().registerTarget(loginTarget_)),
      view_(platform::MessageDispatcher::instance().registerTarget(viewTarget_)),
      frame_(platform::MessageDispatcher::instance().registerTarget(frameTarget_)) {}

void LinkDemoWindows::onLoginPage(std::uint32_t message, std::uintptr_t step,
                                  std::intptr_t lParam) {
    CClientSocketIOAgent& agent = CClientSocketIOAgent::Instance();
    if (message == UM_CONNECT_RESULT && lParam) {
        say(QStringLiteral("  … %1").arg(*reinterpret_cast<const QString*>(lParam)));
        return;
    }
    if (message != UM_NOTIFY_LOGIN_PACKET)
        return;
    switch (step) {
        case 1:  // "WhoRU?"
            say(QStringLiteral("서버가 사용자를 묻습니다: %1").arg(userId_));
            agent.SendFirstPacket(userId_, password_);
            break;
        case 2:  // "Password"
            agent.SendPassword();
            break;
        case 5:
            say(QStringLiteral("로그인 실패: 없는 사용자입니다."));
            onLoginEnded(false);
            break;
        case 6:
            say(QStringLiteral("로그인 실패: 비밀번호가 틀렸습니다."));
            onLoginEnded(false);
            break;
        default:
            break;
    }
}

void LinkDemoWindows::onMainView(std::uint32_t message, std::uintptr_t event,
                                 std::intptr_t lParam) {
    if (message != UM_NOTIFY_PACKET_WHISPER_INFO)
        return;
    if (event == 4 && !loggedIn_) {  // the directory is ready
        loggedIn_ = true;
        onLoginEnded(true);
    } else if (event == 3 && lParam) {  // "Icon": a user's presence changed
        const auto* packet = reinterpret_cast<const _tagServerPacket*>(lParam);
        const QString& id = packet->parameters.value(0);
        say(QStringLiteral("  %1: %2")
                .arg(labelOf(id), CDBEmulator::GetStatusText(CDBEmulator::Instance().GetKnownUserState(id))));
    } else if (event == 2 && lParam) {  // "Connect"
        say(QStringLiteral("  %1: 로그인").arg(labelOf(*reinterpret_cast<const QString*>(lParam))));
    }
}

void LinkDemoWindows::onMainFrame(std::uint32_t message, std::uintptr_t event, std::intptr_t) {
    const bool closed = message == UM_LOGIN_STATE_CHANGED ||
                        (message == platform::WM_COMMAND && event == ID_LOGOUT);
    if (closed) {
        say(QStringLiteral("서버와의 연결이 끊어졌습니다."));
        onLoginEnded(false);
    }
}
