#pragma once
// The top-level window of an item being sent (a note, a file item): a
// skinned frame holding one CSendItemView. Its title is the skin's caption,
// which the shipped "OtherAppCaptionInfo" value names, so that the logout
// and the skin chooser find it; the caption it paints adds the number of
// recipients. While the view sends, its close button does nothing (any
// WM_CLOSE still closes it). It re-skins itself on UM_SKIN_CHANGED and
// writes its rectangle when it closes. Several may be open at once, each on
// its own; a frame deletes itself once closed.
//
// User-interface thread only.

#include <QString>
#include <QStringList>

#include "client/compose/ComposeWindow.h"
#include "skin/CJSkinFrameWnd.h"

class CSendItemView;

// What tells the frames of the kinds apart.
struct SendItemFrameSetup {
    const char* className;
    const char* skinFile;
    // "OtherAppCaptionInfo" key of the painted caption's first part.
    const char* captionKey;
    // Section and key prefix of the rectangle written at close
    // ("<prefix>LEFT", "TOP", "RIGHT", "BOTTOM").
    const char* placementSection;
    const char* placementPrefix;
};

class CSendItemFrameWnd : public CJSkinFrameWnd, public ComposeWindow {
public:
    CSendItemFrameWnd(const SendItemFrameSetup& setup, const QStringList& recipients);
    ~CSendItemFrameWnd() override;

    // --- ComposeWindow ---
    bool InitializeSkin(const QString& skinName, QString& errorText) override;
    void Place(const QRect& rect) override;
    void Centre() override;
    void Show() override;
    void Close() override;
    void AddFiles(const QStringList& paths) override;
    void SetForward(const QString& path) override;
    QString Title() const override { return windowTitle(); }

    // The painted caption: "<caption> (수신자 : n명)".
    void SetRecipientCount(int count);
    QString PaintedCaption() const { return GetSettings().captionText; }
    CSendItemView* GetItemView() const { return m_pView; }

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

protected:
    // The view of the kind, for the given first recipients.
    virtual CSendItemView* MakeView(const QStringList& recipients) = 0;

    bool CreateView() override;
    void DestroyView() override;
    bool IsDestroyWnd() override;
    bool InitializeSkinInner(const QString& skinName, QString& errorText,
                             const CSkinManager* manager, bool skipView) override;
    bool InitializeSkinView(const QString& skinName, QString& errorText,
                            const CSkinManager* manager) override;
    void SkinControlAdjustPosition() override;

private:
    void OnSkinChanged();
    void WritePlacement() const;

    const SendItemFrameSetup m_setup;
    QStringList m_saInitUserList;
    CSendItemView* m_pView = nullptr;
};
