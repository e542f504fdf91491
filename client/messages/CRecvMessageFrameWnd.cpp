#include "client/messages/CRecvMessageFrameWnd.h"

#include "client/messages/CRecvMessageView.h"

CRecvMessageFrameWnd::CRecvMessageFrameWnd(const QString& dataFilePath,
                                           platform::WindowHandle popup)
    : CRecvItemFrameWnd(dataFilePath, popup, "RecvMessage.xml", "RCV_MSG_DLG_CAPTION_TEXT",
                        {"MessageInfo", "RECV_MESSAGE"}) {}

CRecvMessageView* CRecvMessageFrameWnd::GetView() const {
    return static_cast<CRecvMessageView*>(ItemView());
}

CCommandSkinView* CRecvMessageFrameWnd::MakeView() {
    return new CRecvMessageView(DataFilePath(), this);
}
