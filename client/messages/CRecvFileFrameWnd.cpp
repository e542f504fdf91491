#include "client/messages/CRecvFileFrameWnd.h"

#include "client/messages/CRecvFileView.h"

CRecvFileFrameWnd::CRecvFileFrameWnd(const QString& dataFilePath, platform::WindowHandle popup)
    : CRecvItemFrameWnd(dataFilePath, popup, "RecvFile.xml", "RCV_FILE_DLG_CAPTION_TEXT",
                        {"FileInfo", "RECV_FILE"}) {}

CRecvFileView* CRecvFileFrameWnd::GetView() const {
    return static_cast<CRecvFileView*>(ItemView());
}

CCommandSkinView* CRecvFileFrameWnd::MakeView() {
    return new CRecvFileView(DataFilePath(), this);
}
