#pragma once
// The window of one received group message: a skinned frame
// ("RecvGroupMessage.xml") holding one CRecvGroupMessageView. It asks for
// the user's attention (CReceivedItemFrameWnd) until the first touch, which
// closes the popup that opened it. Its title is the skin's caption (the
// default skin's "동보 메시지 수신"), by which the logout finds it, followed
// by " (긴급메시지)" for an urgent message, also after a re-skin. It keeps its
// place in "GroupMessageInfo" ("RECV_GROUP_MESSAGE_*").
//
// It is the main frame's ReceivedGroupMessageWindow. Created with new; it
// deletes itself once closed. User-interface thread only.

#include <QString>

#include "client/mainwnd/GroupMessageWindows.h"
#include "client/messages/CReceivedItemFrameWnd.h"
#include "platform/WindowHandle.h"

class CRecvGroupMessageView;

class CRecvGroupMessageFrameWnd : public CReceivedItemFrameWnd, public ReceivedGroupMessageWindow {
public:
    static constexpr int kViewId = 20007;

    // `popup`: the popup that opened the window; null for none.
    CRecvGroupMessageFrameWnd(const QString& dataFilePath, platform::WindowHandle popup);

    CRecvGroupMessageView* GetView() const;
    // Sets the window's title and the caption the frame draws.
    void SetCaption(const QString& text);
    // From now on the caption ends with the urgent mark.
    void MarkUrgent();
    bool IsUrgent() const { return m_bUrgent; }

    // ReceivedGroupMessageWindow
    using CReceivedItemFrameWnd::InitializeSkin;
    bool InitializeSkin(const QString& skinName, QString& errorText) override;
    void Place(const QRect& rect) override;
    void Centre() override;
    void Show() override;
    void Close() override;
    platform::WindowHandle Handle() const override { return GetWindowHandle(); }

protected:
    CCommandSkinView* MakeView() override;
    void DestroyView() override;
    void OnFirstTouch() override;
    bool InitializeSkinInner(const QString& skinName, QString& errorText,
                             const CSkinManager* manager, bool skipView) override;

private:
    void ApplyUrgentMark();

    QString m_strDataFilePath;
    platform::WindowHandle m_hPopupWnd;
    bool m_bUrgent = false;
};
