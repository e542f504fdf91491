#pragma once
// What every compose window's frame does (notes, file items, group
// messages): a skinned frame whose title is its skin's caption, holding the
// one view its kind makes at the first skinning; placed by the opener or
// centred; re-skinned on UM_SKIN_CHANGED (a window being written stays open
// whatever the new skin does; a failure shows the skin error box); its close
// button does nothing while the view sends; and it writes its rectangle to
// its own section of the settings when its view goes. The frame itself has
// no controls beyond the caption buttons.
//
// User-interface thread only.

#include <QString>

#include "client/compose/ComposeWindow.h"
#include "skin/CJSkinFrameWnd.h"

class CJSkinView;

class CComposeFrameWnd : public CJSkinFrameWnd, public ComposeWindow {
public:
    // What tells the kinds' frames apart.
    struct Names {
        const char* className;
        const char* skinFile;
        // "OtherAppCaptionInfo" key of the painted caption's first part.
        const char* captionKey;
        // The settings section of the rectangle and its keys' start: the
        // keys are the start and "LEFT", "TOP", "RIGHT", "BOTTOM".
        const char* placementSection;
        const char* placementKeyStart;
    };

    // --- ComposeWindow ---
    bool InitializeSkin(const QString& skinName, QString& errorText) override;
    void Place(const QRect& rect) override;
    void Centre() override;
    void Show() override;
    void Close() override;
    QString Title() const override { return windowTitle(); }

    QString PaintedCaption() const { return GetSettings().captionText; }

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

protected:
    explicit CComposeFrameWnd(const Names& names);

    // --- what the kinds give ---
    // Their view with its window made inside this frame (WithWindow), or
    // null.
    virtual CJSkinView* MakeView() = 0;
    // Whether the view's transfers are under way.
    virtual bool IsViewSending() const = 0;

    // `view` once its window is made inside this frame; else null, the
    // view deleted.
    template <class View>
    View* WithWindow(View* view) {
        if (view->Create(this))
            return view;
        delete view;
        return nullptr;
    }
    CJSkinView* View() const { return m_pView; }
    // The configured first part of the painted caption.
    QString CaptionSetting() const;
    // Ends the view while the frame's own parts live; the first call of
    // each kind's destructor.
    void EndView();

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

    const Names m_names;
    CJSkinView* m_pView = nullptr;
};
