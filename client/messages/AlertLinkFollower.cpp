#include "client/messages/AlertLinkFollower.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QStringList>

#include "client/messages/AlertLinkHost.h"
#include "client/messages/AlertPortHandOver.h"
#include "core/CLogFile.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientSettings.h"
#include "platform/Prompt.h"

namespace {

const char* const kPortQuestion =
    "알림 메세지가 이 컴퓨터의 %1번 포트에서 실행 중인 프로그램으로 데이터를 보내려고 "
    "합니다.\r\n\r\n보내시겠습니까?";

QSize ScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().size() : QSize();
}

// Only an explicit Yes sends.
bool UserAllowsPort(int port, QWidget* owner) {
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = QString::fromUtf8(kPortQuestion).arg(port);
    request.icon = platform::PromptIcon::Question;
    request.buttons = platform::PromptButtons::YesNo;
    request.defaultButton = platform::PromptAnswer::No;
    request.owner = owner;
    return platform::prompt().ask(request) == platform::PromptAnswer::Yes;
}

AlertLinkOutcome HandOver(const AlertLink& link, QWidget* owner) {
    AlertLinkOutcome following;
    if (!IsTrustedAlertPort(link.port)) {
        following.asked = true;
        if (!UserAllowsPort(link.port, owner))
            return following;
    }
    HandAlertDataToLocalPort(link.port, link.data);
    following.followed = true;
    return following;
}

bool OpenInBrowser(const AlertLink& link) {
    AlertLinkHost* host = AlertLinkHost::Installed();
    if (host == nullptr) {
        CLogFile::Instance().WriteText(
            QStringLiteral("[ ERROR ] the alert's link was not opened: no main window."));
        return false;
    }
    const QSize screen = ScreenSize();
    switch (link.form) {
        case AlertLink::Form::kFixedBrowser:
            host->OpenWebPage(link.address, link.width, link.height, false, true);
            return true;
        case AlertLink::Form::kSizedBrowser:
            host->OpenHomePageCommand(link.address, QString(), link.width, link.height, false);
            return true;
        case AlertLink::Form::kScreenBrowser:
            host->OpenHomePageCommand(link.address, QString(), screen.width(), screen.height(),
                                      false);
            return true;
        default:
            return false;
    }
}

}  // namespace

bool IsTrustedAlertPort(int port) {
    const QString listed = ClientSettingsReader().GetString(
        QStringLiteral("MessengerAppInfo"), QStringLiteral("NOTIFY_ED_TRUSTED_PORTS"), QString());
    for (const QString& entry : listed.split(u',', Qt::SkipEmptyParts)) {
        bool number = false;
        if (entry.trimmed().toInt(&number) == port && number)
            return true;
    }
    return false;
}

AlertLinkOutcome FollowAlertLink(const AlertLink& link, QWidget* owner) {
    if (link.form == AlertLink::Form::kLocalPort)
        return HandOver(link, owner);
    AlertLinkOutcome following;
    following.followed = OpenInBrowser(link);
    return following;
}
