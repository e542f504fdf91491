#include "client/messages/ComposeWindows.h"

#include "client/messages/CSendMessageFrameWnd.h"
#include "core/CLogFile.h"

ComposeWindow* ComposeWindows::Create(ComposeWindow::Kind kind, const QStringList& recipients,
                                      const QString&, int) {
    if (kind == ComposeWindow::Kind::Note)
        return new CSendMessageFrameWnd(recipients);
    // The file and group-message windows are not in this program yet.
    CLogFile::Instance().Write("[ WARNING ] ComposeWindows::Create() - no window of kind %d yet.",
                               static_cast<int>(kind));
    return nullptr;
}
