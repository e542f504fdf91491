#include "client/messages/ComposeWindows.h"

#include "client/messages/CSendFileFrameWnd.h"
#include "client/messages/CSendMessageFrameWnd.h"
#include "core/CLogFile.h"

ComposeWindow* ComposeWindows::Create(ComposeWindow::Kind kind, const QStringList& recipients,
                                      const QString&, int) {
    if (kind == ComposeWindow::Kind::Note)
        return new CSendMessageFrameWnd(recipients);
    if (kind == ComposeWindow::Kind::File)
        return new CSendFileFrameWnd(recipients);
    // The group-message window is not in this program yet.
    CLogFile::Instance().Write("[ WARNING ] ComposeWindows::Create() - no window of kind %d yet.",
                               static_cast<int>(kind));
    return nullptr;
}
