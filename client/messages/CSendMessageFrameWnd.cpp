#include "client/messages/CSendMessageFrameWnd.h"

#include "client/messages/CSendMessageView.h"

namespace {
const CComposeFrameWnd::Names kNames{"Tessaly_SendMessageFrame", CSendMessageFrameWnd::kSkinFile,
                                     CSendMessageFrameWnd::kCaptionKey, "MessageInfo",
                                     "SEND_MESSAGE_"};
}  // namespace

CSendMessageFrameWnd::CSendMessageFrameWnd(const QStringList& recipients)
    : CSendItemFrameWnd(kNames, recipients) {}

CSendMessageView* CSendMessageFrameWnd::GetView() const {
    return static_cast<CSendMessageView*>(GetItemView());
}

CSendItemView* CSendMessageFrameWnd::MakeItemView(const QStringList& recipients) {
    return new CSendMessageView(recipients, this);
}
