#pragma once
// The top-level window of a note being written: a skinned frame
// ("SendMessage.xml") holding one CSendMessageView. Its title is the skin's
// caption, which the shipped "OtherAppCaptionInfo" value
// SEND_MSG_DLG_CAPTION_TEXT names, so that the logout and the skin chooser
// find it; the caption it paints adds the number of recipients. While the
// view sends, its close button does nothing (any WM_CLOSE still closes it).
// It re-skins itself on UM_SKIN_CHANGED and writes its rectangle
// ("MessageInfo") when it closes. Several may be open at once, each on its
// own; a frame deletes itself once closed.
//
// User-interface thread only.

#include <QString>
#include <QStringList>

#include "client/messages/CComposeFrameWnd.h"

class CSendMessageView;

class CSendMessageFrameWnd : public CComposeFrameWnd {
public:
    static constexpr const char* kSkinFile = "SendMessage.xml";
    static constexpr const char* kCaptionKey = "SEND_MSG_DLG_CAPTION_TEXT";

    explicit CSendMessageFrameWnd(const QStringList& recipients = {});
    ~CSendMessageFrameWnd() override;

    // --- ComposeWindow ---
    Kind kind() const override { return Kind::Note; }
    void AddFiles(const QStringList& paths) override;
    void SetForward(const QString& path) override;

    void SetForwardMessage(const QString& path);
    // The painted caption: "<caption> (수신자 : n명)".
    void SetRecipientCount(int count);
    QString PaintedCaption() const { return GetSettings().captionText; }
    CSendMessageView* GetView() const { return m_pView; }

protected:
    bool CreateView() override;
    void DestroyView() override;
    bool IsDestroyWnd() override;

private:
    QStringList m_saInitUserList;
    CSendMessageView* m_pView = nullptr;
};
