#pragma once
// The alert window: a skinned frame ("NotifyEd.xml") holding one
// CNotifyEdView, opened by the alert popup and the alert list window
// (AlertWindows.h). One opened for an alert that stays until the user acts
// (kind 16) has the window class "Tessaly_NoHideNotifyEdWnd"; one for an
// alert with its own show time (kind 11) the skinned frame's. Titled by
// "OtherAppCaptionInfo" "NOTIFY_ED_MSG_DLG_CAPTION_TEXT" when set (the
// logout closes it by that caption); it does not keep its place. Shows
// another alert on UM_NOTIFY_ED_SHOW_FILE. The rest is CReceivedItemFrameWnd.
//
// Created with new; it deletes itself once closed. User-interface thread
// only.

#include <QString>

#include "client/messages/CReceivedItemFrameWnd.h"

class CNotifyEdView;

class CNotifyEdFrameWnd : public CReceivedItemFrameWnd {
public:
    CNotifyEdFrameWnd(int kind, const QString& dataFilePath);

    // The window class of a window of that kind.
    static QString ClassNameOf(int kind);

    CNotifyEdView* GetView() const;
    int GetKind() const { return m_nKind; }

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

protected:
    CCommandSkinView* MakeView() override;

private:
    int m_nKind;
    QString m_strDataFilePath;
};
