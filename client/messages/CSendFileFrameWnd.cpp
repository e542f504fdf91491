#include "client/messages/CSendFileFrameWnd.h"

#include "client/messages/CSendFileView.h"

namespace {
const CComposeFrameWnd::Names kNames{"Tessaly_SendFileFrame", CSendFileFrameWnd::kSkinFile,
                                     CSendFileFrameWnd::kCaptionKey, "FileInfo", "SEND_FILE_"};
}  // namespace

CSendFileFrameWnd::CSendFileFrameWnd(const QStringList& recipients)
    : CSendItemFrameWnd(kNames, recipients) {}

CSendFileView* CSendFileFrameWnd::GetView() const {
    return static_cast<CSendFileView*>(GetItemView());
}

CSendItemView* CSendFileFrameWnd::MakeItemView(const QStringList& recipients) {
    return new CSendFileView(recipients, this);
}
