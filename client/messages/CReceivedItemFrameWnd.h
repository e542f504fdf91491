#pragma once
// What the windows of received items (the note window, the alert window and
// the alert list window) share: a skinned frame
// with its own skin file and window class, holding one view that the
// derived frame makes (MakeView) and the frame owns; the call for attention from the view's creation
// until the first touch (timer 14001, FrameAttention); the re-skinning on
// UM_SKIN_CHANGED with "SKIN_NAME" read again (a failure shows the skin
// box and leaves the window open); and a title given by the settings when
// the derived frame names a caption key of "OtherAppCaptionInfo".
//
// User-interface thread only.

#include <QString>

#include "client/messages/CCommandSkinView.h"
#include "client/messages/FrameAttention.h"
#include "skin/CJSkinFrameWnd.h"

class CReceivedItemFrameWnd : public CJSkinFrameWnd {
public:
    ~CReceivedItemFrameWnd() override;

    bool IsFlashing() const { return m_attention.IsWaiting(); }
    bool FlashState() const { return m_attention.FlashState(); }
    bool IsSkinReady() const { return IsSkinInitialized(); }

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

protected:
    CReceivedItemFrameWnd(const QString& className, const char* skinFile, const char* captionKey);

    // A new view for the frame, not yet created.
    virtual CCommandSkinView* MakeView() = 0;
    CCommandSkinView* View() const { return m_pView; }

    // At the first touch, once.
    virtual void OnFirstTouch() {}
    // Writes the window's normal rectangle under `section` as
    // <prefix>_LEFT, _TOP, _RIGHT and _BOTTOM.
    void SavePlacement(const char* section, const char* keyPrefix) const;

    bool CreateView() override;
    void DestroyView() override;
    bool InitializeSkinInner(const QString& skinName, QString& errorText,
                             const CSkinManager* manager, bool skipView) override;
    bool InitializeSkinView(const QString& skinName, QString& errorText,
                            const CSkinManager* manager) override;
    void SkinControlAdjustPosition() override;

private:
    void OnSkinChanged();

    const char* m_skinFile;
    const char* m_captionKey;
    CCommandSkinView* m_pView = nullptr;
    FrameAttention m_attention;
};
