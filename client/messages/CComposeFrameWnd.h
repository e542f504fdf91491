#pragma once
// What the compose windows' frames share (notes, group messages): a skinned
// frame whose title is its skin's caption, made with its view on the first
// skinning, placed by the opener or centred, re-skinned on UM_SKIN_CHANGED
// (a window being written stays open whatever the new skin does; a failure
// shows the skin error box), and writing its rectangle to its own section of
// the settings when its view goes. The frame itself has no controls beyond
// the caption buttons.
//
// User-interface thread only.

#include <QString>

#include "client/compose/ComposeWindow.h"
#include "skin/CJSkinFrameWnd.h"

class CComposeFrameWnd : public CJSkinFrameWnd, public ComposeWindow {
public:
    // --- ComposeWindow ---
    bool InitializeSkin(const QString& skinName, QString& errorText) override;
    void Place(const QRect& rect) override;
    void Centre() override;
    void Show() override;
    void Close() override;
    QString Title() const override { return windowTitle(); }

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

protected:
    struct Names {
        const char* className;
        const char* skinFile;
        // The settings section of the rectangle and its keys' start: the
        // keys are the start and "LEFT", "TOP", "RIGHT", "BOTTOM".
        const char* placementSection;
        const char* placementKeyStart;
    };
    explicit CComposeFrameWnd(const Names& names);

    bool InitializeSkinInner(const QString& skinName, QString& errorText,
                             const CSkinManager* manager, bool skipView) override;
    bool InitializeSkinView(const QString& skinName, QString& errorText,
                            const CSkinManager* manager) override;
    void SkinControlAdjustPosition() override;
    void WritePlacement() const;

private:
    void OnSkinChanged();

    Names m_names;
};
