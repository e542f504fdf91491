#include "client/messages/CSendFileFrameWnd.h"

#include "client/messages/CSendFileView.h"

namespace {
const SendItemFrameSetup kSetup{"Tessaly_SendFileFrame", CSendFileFrameWnd::kSkinFile,
                                CSendFileFrameWnd::kCaptionKey, "FileInfo", "SEND_FILE_"};
}  // namespace

CSendFileFrameWnd::CSendFileFrameWnd(const QStringList& recipients)
    : CSendItemFrameWnd(kSetup, recipients) {}

CSendFileView* CSendFileFrameWnd::GetView() const {
    return static_cast<CSendFileView*>(GetItemView());
}

CSendItemView* CSendFileFrameWnd::MakeView(const QStringList& recipients) {
    return new CSendFileView(recipients, this);
}
