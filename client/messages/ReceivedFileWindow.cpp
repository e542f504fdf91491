#include "client/messages/ReceivedFileWindow.h"

#include "client/messages/CRecvFileFrameWnd.h"

CRecvFileFrameWnd* OpenReceivedFileWindow(const QString& dataFilePath,
                                          platform::WindowHandle popup, QString* skinError) {
    return OpenReceivedItemWindow(new CRecvFileFrameWnd(dataFilePath, popup), skinError);
}
