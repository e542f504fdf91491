#pragma once
// The window of one received note: a skinned frame ("RecvMessage.xml")
// holding one CRecvMessageView. It opens minimised and unactivated and asks
// for the user's attention (CReceivedItemFrameWnd) until the first touch: a key or
// a left or right mouse button inside it, or its activation while shown and
// not minimised. The first
// touch closes the note popup that opened it and sends the read receipt
// (CRecvMessageView::ConfirmRead), once. It keeps its place in
// "MessageInfo" ("RECV_MESSAGE_*"), is titled by the configured caption
// ("OtherAppCaptionInfo" "RCV_MSG_DLG_CAPTION_TEXT") when one is set, and
// re-skins on UM_SKIN_CHANGED (CReceivedItemFrameWnd).
//
// Created with new; it deletes itself once closed. User-interface thread
// only.

#include <QString>

#include "client/messages/CReceivedItemFrameWnd.h"
#include "platform/WindowHandle.h"

class CRecvMessageView;

class CRecvMessageFrameWnd : public CReceivedItemFrameWnd {
public:
    static constexpr std::uintptr_t kFlashTimer = FrameAttention::kFlashTimer;
    static constexpr std::uint32_t kFlashPeriodMs = FrameAttention::kFlashPeriodMs;
    static constexpr int kViewId = 20003;

    // `popup`: the note popup that opened the window; null for none.
    CRecvMessageFrameWnd(const QString& dataFilePath, platform::WindowHandle popup);

    CRecvMessageView* GetView() const;
    bool IsUnread() const { return m_nUnread != 0; }

protected:
    CCommandSkinView* MakeView() override;
    void DestroyView() override;
    void OnFirstTouch() override;

private:
    int m_nUnread = 1;
    QString m_strDataFilePath;
    platform::WindowHandle m_hPopupWnd;
};
