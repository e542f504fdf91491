#pragma once
// The top-level window of files being sent: the sending frame over
// "SendFile.xml" holding one CSendFileView. Its title is the skin's
// caption, which the shipped SEND_FILE_DLG_CAPTION_TEXT names; it writes
// its rectangle to "FileInfo" when it closes.
//
// User-interface thread only.

#include "client/messages/CSendItemFrameWnd.h"

class CSendFileView;

class CSendFileFrameWnd : public CSendItemFrameWnd {
public:
    static constexpr const char* kSkinFile = "SendFile.xml";
    static constexpr const char* kCaptionKey = "SEND_FILE_DLG_CAPTION_TEXT";

    explicit CSendFileFrameWnd(const QStringList& recipients = {});

    Kind kind() const override { return Kind::File; }
    // A received file item as the start of this one (its files come
    // through AddFiles).
    void SetForwardFile(const QString& path) { SetForward(path); }
    CSendFileView* GetView() const;

protected:
    CSendItemView* MakeItemView(const QStringList& recipients) override;
};
