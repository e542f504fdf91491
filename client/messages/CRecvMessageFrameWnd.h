#pragma once
// The window of one received note: a received item's frame
// (CRecvItemFrameWnd) on "RecvMessage.xml" holding one CRecvMessageView. It
// keeps its place in "MessageInfo" ("RECV_MESSAGE_*") and is titled by the
// configured caption ("OtherAppCaptionInfo" "RCV_MSG_DLG_CAPTION_TEXT") when
// one is set.
//
// Created with new; it deletes itself once closed. User-interface thread
// only.

#include "client/messages/CRecvItemFrameWnd.h"

class CRecvMessageView;

class CRecvMessageFrameWnd : public CRecvItemFrameWnd {
public:
    static constexpr int kViewId = 20003;

    // `popup`: the note popup that opened the window; null for none.
    CRecvMessageFrameWnd(const QString& dataFilePath, platform::WindowHandle popup);

    CRecvMessageView* GetView() const;

protected:
    CCommandSkinView* MakeView() override;
};
