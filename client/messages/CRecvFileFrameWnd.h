#pragma once
// The window of one received file item: a received item's frame
// (CRecvItemFrameWnd) on "RecvFile.xml" holding one CRecvFileView. It keeps
// its place in "FileInfo" ("RECV_FILE_*") and is titled by the configured
// caption ("OtherAppCaptionInfo" "RCV_FILE_DLG_CAPTION_TEXT") when one is
// set. The file popup opens it (OpenReceivedFileWindow).
//
// Created with new; it deletes itself once closed. User-interface thread
// only.

#include "client/messages/CRecvItemFrameWnd.h"

class CRecvFileView;

class CRecvFileFrameWnd : public CRecvItemFrameWnd {
public:
    static constexpr int kViewId = 20004;

    // `popup`: the file popup that opened the window; null for none.
    CRecvFileFrameWnd(const QString& dataFilePath, platform::WindowHandle popup);

    CRecvFileView* GetView() const;

protected:
    CCommandSkinView* MakeView() override;
};
