#pragma once
// The window of one received note: a skinned frame ("RecvMessage.xml")
// holding one CRecvMessageView. It opens minimised and unactivated and asks
// for the user's attention (QApplication::alert at each turn of its flash
// timer) until the first touch: a key or a left or right mouse button
// inside it, or its activation while shown and not minimised. The first
// touch closes the note popup that opened it and sends the read receipt
// (CRecvMessageView::ConfirmRead), once. It keeps its place in
// "MessageInfo" ("RECV_MESSAGE_*"), is titled by the configured caption
// ("OtherAppCaptionInfo" "RCV_MSG_DLG_CAPTION_TEXT") when one is set, and
// re-skins on UM_SKIN_CHANGED.
//
// Created with new; it deletes itself once closed. User-interface thread
// only.

#include <QString>

#include "platform/WindowHandle.h"
#include "skin/CJSkinFrameWnd.h"

class CRecvMessageView;

class CRecvMessageFrameWnd : public CJSkinFrameWnd {
public:
    static constexpr std::uintptr_t kFlashTimer = 14001;
    static constexpr std::uint32_t kFlashPeriodMs = 600;
    static constexpr int kViewId = 20003;

    // `popup`: the note popup that opened the window; null for none.
    CRecvMessageFrameWnd(const QString& dataFilePath, platform::WindowHandle popup);
    ~CRecvMessageFrameWnd() override;

    CRecvMessageView* GetView() const { return m_pView; }
    bool IsUnread() const { return m_nUnread != 0; }
    bool FlashState() const { return m_nFlashState != 0; }
    bool IsSkinReady() const { return IsSkinInitialized(); }

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

protected:
    bool CreateView() override;
    void DestroyView() override;
    bool InitializeSkinInner(const QString& skinName, QString& errorText,
                             const CSkinManager* manager, bool skipView) override;
    bool InitializeSkinView(const QString& skinName, QString& errorText,
                            const CSkinManager* manager) override;
    void SkinControlAdjustPosition() override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnFlashTimer();
    void OnFirstTouch();
    void OnSkinChanged();
    void SavePlacement() const;
    bool IsInsideFrame(const QObject* object) const;

    int m_nUnread = 1;
    int m_nFlashState = 0;
    QString m_strDataFilePath;
    platform::WindowHandle m_hPopupWnd;
    CRecvMessageView* m_pView = nullptr;
    bool m_bWatchingInput = false;
};
