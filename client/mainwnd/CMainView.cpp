#include "client/mainwnd/CMainView.h"

#include <utility>

#include "client/mainwnd/MainViewHost.h"

CMainView::CMainView(MainViewHost& host, QString configFilePath, QWidget* parent)
    : CJSkinView(parent), m_host(host), m_configFilePath(std::move(configFilePath)) {
    m_registration = platform::MessageDispatcher::instance().registerTarget(*this);
}

CMainView::~CMainView() = default;

bool CMainView::InitializeSkin(const QString& skinName, QString& errorText,
                               const CSkinManager* manager, bool defer) {
    return CJSkinView::InitializeSkin(skinName, errorText, manager, defer);
}

bool CMainView::HandleCommand(std::uintptr_t) { return false; }

std::intptr_t CMainView::handleMessage(std::uint32_t, std::uintptr_t, std::intptr_t) {
    return 0;
}

void CMainView::ShowMyState(int, bool) {}
void CMainView::OnLoginCompleted() {}
void CMainView::ResetForLogout() {}
void CMainView::SetMyInfo(const QString&) {}
void CMainView::UpdateUserStatus(const QString&, const QString&, const QString&) {}
void CMainView::SetNickName(const QString&) {}
void CMainView::UpdateUserNickName(const QString&, const QString&) {}
void CMainView::SetUserSortMethod(int, bool) {}
void CMainView::CloseAllWhispers() {}
