#include "client/app/ClientNoteHost.h"

#include "client/mainwnd/CMainView.h"
#include "client/messages/CRecvFileFrameWnd.h"
#include "client/messages/CRecvMessageFrameWnd.h"
#include "client/messages/ReceivedFileWindow.h"
#include "client/messages/ReceivedNoteWindow.h"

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
