#include "client/app/ClientNoteHost.h"

#include "client/mainwnd/CMainView.h"
#include "client/mainwnd/ClientMenus.h"
#include "client/mainwnd/FavoritePage.h"
#include "client/messages/CRecvFileFrameWnd.h"
#include "client/messages/CRecvMessageFrameWnd.h"
#include "client/messages/ReceivedFileWindow.h"
#include "client/messages/ReceivedNoteWindow.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/MessageDispatcher.h"

bool ClientNoteHost::ReplyToNote(const QString& senderId) {
    return m_frame && m_frame->OpenComposeWindowForUser(ComposeWindow::Kind::Note, senderId);
}

void ClientNoteHost::ForwardNote(const QString& notePath, const QString& tabEndedFiles) {
    if (m_frame)
        m_frame->OpenSendMessageWindow(notePath, tabEndedFiles);
}

void ClientNoteHost::ForwardFiles(const QString& itemPath, const QString& tabEndedFiles) {
    if (m_frame)
        m_frame->OpenSendFileWindow(itemPath, tabEndedFiles);
}

void ClientNoteHost::StartChat(const QStringList& userIds) {
    if (m_frame)
        m_frame->StartWhisper(userIds);
}

void ClientNoteHost::OpenWebPage(const QString& url, int width, int height, bool refresh,
                                 bool visible) {
    if (CMainView* view = m_frame ? m_frame->GetMainView() : nullptr)
        view->OpenWebPage(url, width, height, refresh, visible);
}

void ClientNoteHost::OpenHomePageCommand(const QString& url, const QString& postData, int width,
                                         int height, bool refresh) {
    if (CMainView* view = m_frame ? m_frame->GetMainView() : nullptr)
        view->OpenHomePageCommand(url, postData, width, height, refresh);
}

QWidget* ClientNoteHost::OpenItemWindow(int kindIndex, const QString& dataFilePath,
                                        platform::WindowHandle popup, QString& skinError) {
    if (kindIndex == kFileKind)
        return OpenReceivedFileWindow(dataFilePath, popup, &skinError);
    if (kindIndex != kNoteKind)
        return nullptr;
    return OpenReceivedNoteWindow(dataFilePath, popup, &skinError);
}

platform::WindowHandle ClientNoteHost::MainWindowHandle() const {
    return m_frame ? m_frame->GetWindowHandle() : platform::WindowHandle();
}

bool ClientNoteHost::CallPageScript(const QString& function, const QStringList& arguments) {
    return m_page != nullptr && m_page->CallScript(function, arguments);
}

void ClientNoteHost::OpenNoticePage(const QString& url, int width, int height) {
    CMainView* view = m_frame ? m_frame->GetMainView() : nullptr;
    if (view == nullptr)
        return;
    const bool sized = width != 0 && height != 0;
    view->OpenHomePage(url, QString(), !sized, width, height, true, true);
}

void ClientNoteHost::OpenGroupMessageWindow(const QString& path, QObject* boxOwner) {
    if (m_frame)
        m_frame->OpenGroupMessageWindowOfPopup(path, boxOwner);
}

// The frame's own upgrade command without its question: the popup asked.
void ClientNoteHost::ExitForUpgrade() {
    if (!m_frame)
        return;
    CQuarrowMessengerApp::Instance().BuildRestartArgs(true);
    platform::postMessage(m_frame->GetWindowHandle(), platform::WM_COMMAND,
                          client_command::QuitMessenger);
}
