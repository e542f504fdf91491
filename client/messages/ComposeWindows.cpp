#include "client/messages/ComposeWindows.h"

#include "client/messages/CSendFileFrameWnd.h"
#include "client/messages/CSendGroupMessageFrameWnd.h"
#include "client/messages/CSendMessageFrameWnd.h"
#include "core/CLogFile.h"

ComposeWindow* ComposeWindows::Create(ComposeWindow::Kind kind, const QStringList& recipients,
                                      const QString& text, int number) {
    if (kind == ComposeWindow::Kind::Note)
        return new CSendMessageFrameWnd(recipients);
    if (kind == ComposeWindow::Kind::File)
        return new CSendFileFrameWnd(recipients);
    // A group message takes users, a department id and its sub-department flag.
    if (kind == ComposeWindow::Kind::GroupMessage)
        return new CSendGroupMessageFrameWnd(recipients, text, number);
    CLogFile::Instance().Write("[ WARNING ] ComposeWindows::Create() - no window of kind %d.",
                               static_cast<int>(kind));
    return nullptr;
}
