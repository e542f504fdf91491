#include "client/mainwnd/MainFrameOptionsTarget.h"

#include <memory>

#include "client/mainwnd/CLoginView.h"
#include "client/mainwnd/CMainFrame.h"
#include "client/mainwnd/CMainView.h"
#include "platform/MessageDispatcher.h"

void MainFrameOptionsTarget::InstallFor(CMainFrame* frame) {
    static std::unique_ptr<MainFrameOptionsTarget> installed;
    GeneralOptionsTarget::Install(nullptr);
    installed.reset(frame ? new MainFrameOptionsTarget(frame) : nullptr);
    GeneralOptionsTarget::Install(installed.get());
}

void MainFrameOptionsTarget::StartIdleTimer() {
    if (m_frame)
        m_frame->startIdleTimer();
}

void MainFrameOptionsTarget::SetUserSortMethod(bool onlineFirst) {
    if (m_frame)
        m_frame->SetUserSortMethod(onlineFirst ? 1 : 0, true);
}

void MainFrameOptionsTarget::LoadLoginOptions() {
    if (!m_frame)
        return;
    if (CLoginView* login = m_frame->GetLoginView())
        login->LoadLoginOptions();
}

void MainFrameOptionsTarget::UpdateWindowStyle(int transparency) {
    if (m_frame)
        platform::sendMessage(m_frame->mainView(), CMainView::UM_UPDATE_WINDOW_STYLE,
                              static_cast<std::uintptr_t>(transparency), 0);
}
