#include "client/app/ClientNoteHost.h"

bool ClientNoteHost::ReplyToNote(const QString& senderId) {
    return m_frame && m_frame->OpenComposeWindowForUser(ComposeWindow::Kind::Note, senderId);
}

void ClientNoteHost::ForwardNote(const QString& notePath, const QString& tabEndedFiles) {
    if (m_frame)
        m_frame->OpenSendMessageWindow(notePath, tabEndedFiles);
}

void ClientNoteHost::StartChat(const QStringList& userIds) {
    if (m_frame)
        m_frame->StartWhisper(userIds);
}
