#pragma once
// The top-level window of an item being sent (a note, a file item): a
// compose frame holding one CSendItemView. Its title is the skin's caption,
// which the shipped "OtherAppCaptionInfo" value names, so that the logout
// and the skin chooser find it; the caption it paints adds the number of
// recipients. Several may be open at once, each on its own; a frame deletes
// itself once closed.
//
// User-interface thread only.

#include <QString>
#include <QStringList>

#include "client/messages/CComposeFrameWnd.h"

class CSendItemView;

class CSendItemFrameWnd : public CComposeFrameWnd {
public:
    CSendItemFrameWnd(const Names& names, const QStringList& recipients);
    ~CSendItemFrameWnd() override;

    // --- ComposeWindow ---
    void AddFiles(const QStringList& paths) override;
    void SetForward(const QString& path) override;

    // The painted caption: "<caption> (수신자 : n명)".
    void SetRecipientCount(int count);
    CSendItemView* GetItemView() const;

protected:
    // The view of the kind, for the given first recipients.
    virtual CSendItemView* MakeItemView(const QStringList& recipients) = 0;

    CJSkinView* MakeView() override;
    bool IsViewSending() const override;

private:
    QStringList m_saInitUserList;
};
