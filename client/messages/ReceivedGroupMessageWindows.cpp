#include "client/messages/ReceivedGroupMessageWindows.h"

#include "client/messages/CRecvGroupMessageFrameWnd.h"
#include "core/CLogFile.h"

ReceivedGroupMessageWindows& ReceivedGroupMessageWindows::Instance() {
    static ReceivedGroupMessageWindows windows;
    return windows;
}

ReceivedGroupMessageWindow* ReceivedGroupMessageWindows::CreateReceived(const QString& path) {
    auto* frame = new CRecvGroupMessageFrameWnd(path, {});
    if (frame->Create())
        return frame;
    CLogFile::Instance().WriteText(
        QStringLiteral("[ ERROR ] ReceivedGroupMessageWindows - the window was not made: %1")
            .arg(path));
    delete frame;
    return nullptr;
}
