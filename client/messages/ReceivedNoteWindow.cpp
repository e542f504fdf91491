#include "client/messages/ReceivedNoteWindow.h"

#include "client/messages/CRecvMessageFrameWnd.h"

CRecvMessageFrameWnd* OpenReceivedNoteWindow(const QString& dataFilePath,
                                             platform::WindowHandle popup,
                                             QString* skinError) {
    auto* frame = new CRecvMessageFrameWnd(dataFilePath, popup);
    return OpenReceivedItemWindow(frame, skinError);
}
