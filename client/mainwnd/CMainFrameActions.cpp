// What the contact trees and the search list ask of the main frame: chats
// and compose windows go on to the main view, the actions on selected users
// (SMS page, user information, calls, display settings) run here.
#include "client/contacts/CGroupListTreeCtrl.h"
#include "client/contacts/CMyListTreeCtrl.h"
#include "client/contacts/CUserInfoDlg.h"
#include "client/mainwnd/CMainFrame.h"
#include "client/mainwnd/CMainView.h"
#include "client/mainwnd/TelephonyActions.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/Prompt.h"

namespace {

const char* const kNoUserSelectedText = "사용자가 선택되지 않았습니다. 사용자를 선택해 주세요.";

}  // namespace

void CMainFrame::StartWhisper(const QStringList& userIds) {
    if (CMainView* view = GetMainView())
        view->Whispers().StartWhisper(userIds);
}

void CMainFrame::StartWhisperCommand(const QStringList& userIds, int command) {
    if (CMainView* view = GetMainView())
        view->Whispers().StartWhisperCommand(userIds, command);
}

ComposeWindow* CMainFrame::SendMessageToUsers(const QStringList& userIds) {
    CMainView* view = GetMainView();
    return view ? view->SendMessageToUsers(userIds) : nullptr;
}

ComposeWindow* CMainFrame::SendFileToUsers(const QStringList& userIds) {
    CMainView* view = GetMainView();
    return view ? view->SendFileToUsers(userIds) : nullptr;
}

ComposeWindow* CMainFrame::SendGroupMessageToUsers(const QStringList& receivers,
                                                   const QString& text, int number) {
    CMainView* view = GetMainView();
    return view ? view->SendGroupMessageToUsers(receivers, text, number) : nullptr;
}

ComposeWindow* CMainFrame::SendGroupMessageWithFiles(const QStringList& paths) {
    CMainView* view = GetMainView();
    return view ? view->SendGroupMessageWithFiles(paths) : nullptr;
}

void CMainFrame::SendSmsIfAvailable(int smsType, const QStringList& userIds) {
    if (serverValue(QStringLiteral("USE_SMS")) != QLatin1String("Y"))
        return;
    if (CMainView* view = GetMainView())
        view->OpenSmsPage(smsType, userIds);
}

void CMainFrame::ShowUserInfo(const QStringList& userIds) {
    if (userIds.isEmpty()) {
        platform::PromptRequest request;
        request.caption = appName();
        request.text = QString::fromUtf8(kNoUserSelectedText);
        request.icon = platform::PromptIcon::Error;
        request.owner = this;
        platform::prompt().ask(request);
        return;
    }
    CUserInfoDlg(userIds.front(), this).DoModal();
}

void CMainFrame::CallOfficePhone(const QStringList& userIds) {
    m_telephony->CallOfficePhone(userIds);
}

void CMainFrame::CallMobilePhone(const QStringList& userIds) {
    m_telephony->CallMobilePhone(userIds);
}

void CMainFrame::TransferToOfficePhone(const QStringList& userIds) {
    m_telephony->TransferToOfficePhone(userIds);
}

void CMainFrame::TransferToMobilePhone(const QStringList& userIds) {
    m_telephony->TransferToMobilePhone(userIds);
}

int CMainFrame::OwnPhoneState() const {
    return CMyInfo_::GetOwnPhoneState();
}

void CMainFrame::SetUserSortMethod(int method, bool save) {
    if (CMainView* view = GetMainView())
        view->SetUserSortMethod(method, save);
}

void CMainFrame::SetUserPresentationMethod(int method, bool save) {
    CQuarrowMessengerApp::Instance().SetUserPresentationMethod(method, save);
}

void CMainFrame::setMyListFilter(bool onlineOnly) {
    CMyListTreeCtrl* tree = GetMyListTree();
    if (!tree)
        return;
    const bool on = tree->GetGroupFilter() == 1;
    if (on != onlineOnly)
        tree->SetGroupFilter(onlineOnly ? 1 : 0);
}

void CMainFrame::relabelMyListTree() {
    if (CMyListTreeCtrl* tree = GetMyListTree())
        tree->SendNotifyToAll();
}

void CMainFrame::relabelGroupListTree() {
    if (CGroupListTreeCtrl* tree = GetGroupListTree())
        tree->SendNotifyToAll();
}
