#pragma once
// The top-level window of a note being written: the sending frame over
// "SendMessage.xml" holding one CSendMessageView. Its title is the skin's
// caption, which the shipped SEND_MSG_DLG_CAPTION_TEXT names; it writes its
// rectangle to "MessageInfo" when it closes.
//
// User-interface thread only.

#include "client/messages/CSendItemFrameWnd.h"

class CSendMessageView;

class CSendMessageFrameWnd : public CSendItemFrameWnd {
public:
    static constexpr const char* kSkinFile = "SendMessage.xml";
    static constexpr const char* kCaptionKey = "SEND_MSG_DLG_CAPTION_TEXT";

    explicit CSendMessageFrameWnd(const QStringList& recipients = {});

    Kind kind() const override { return Kind::Note; }
    void SetForwardMessage(const QString& path) { SetForward(path); }
    CSendMessageView* GetView() const;

protected:
    CSendItemView* MakeItemView(const QStringList& recipients) override;
};
