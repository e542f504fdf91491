#include "client/popups/CUpgradePopupWnd.h"

#include "core/CQuarrowMessengerApp.h"
#include "platform/Prompt.h"

bool CUpgradePopupWnd::OnStatusTextClick() {
    PopupKindActions* actions = ActionsFor("the exit for the new version");
    platform::PromptRequest question;
    question.caption = CQuarrowMessengerApp::Instance().GetAppName();
    question.text = QString::fromUtf8(
        "메신저가 업그레이드 되었습니다.\r\n업그레이드를 위해서는 메신저를 종료하셔야 "
        "합니다.\r\n\r\n메신저를 종료하시겠습니까?");
    question.icon = platform::PromptIcon::Question;
    question.buttons = platform::PromptButtons::YesNo;
    question.owner = actions != nullptr ? actions->MainWindow() : nullptr;
    if (platform::prompt().ask(question) != platform::PromptAnswer::Yes)
        return false;
    SetActivated(true);
    StartCloseTimer(0);
    if (actions != nullptr)
        actions->ExitForUpgrade();
    return true;
}

void CUpgradePopupWnd::OnCloseAreaClick(bool fromDestroy) {
    if (fromDestroy)
        return;
    platform::PromptRequest notice;
    notice.caption = CQuarrowMessengerApp::Instance().GetAppName();
    notice.text = QString::fromUtf8(
        "알림창을 닫으시려면 메신저를 최신 버전으로 업그레이드하여 주세요!");
    notice.icon = platform::PromptIcon::Information;
    notice.owner = this;
    platform::prompt().ask(notice);
}
