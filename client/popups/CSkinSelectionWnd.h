#pragma once
// The skin chooser: a small skinned palette (skin file "SkinSelection.xml")
// with one colour button for each of the skins "01" to "09" that may lie in
// the program's "Skins" folder. A marker shows the skin in use, buttons of
// skins whose folder is missing are disabled. A click records the skin as
// MessengerAppInfo/SKIN_NAME, re-skins the main window at once, tells the
// client's other windows (UM_SKIN_CHANGED) and closes the chooser; it also
// closes as soon as it loses activation, and on Escape.
//
// The chooser owns itself: it is made with new, and once closed it deletes
// itself; nothing may touch it afterwards (hold it in a QPointer).
//
// Threads: user-interface thread only. The messages to other windows are
// posted, so the chooser never waits for them.

#include <array>

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include "core/SettingsKeys.h"
#include "skin/CJSkinFrameWnd.h"
#include "skin/CSkinBitmapButton.h"
#include "skin/CSkinPictureObj.h"
#include "skin/SkinErrorBox.h"

class PopupFactory;

namespace platform {
class ProgramBus;
}

// What a choice re-skins and tells. The windows are watched, so one that is
// gone counts as absent; the bus and the popups outlive every window.
struct SkinChangeTargets {
    QPointer<CJSkinFrameWnd> mainWindow;
    // Redrawn with the main window when the skin changes while logged out.
    QPointer<QWidget> loginPage;
    // Where SKIN_NAME and the captions of OtherAppCaptionInfo are kept.
    QString configFilePath;
    // Reaches the windows of this user's other programs; none without it.
    platform::ProgramBus* bus = nullptr;
    PopupFactory* popups = nullptr;
};

class CSkinSelectionWnd : public CJSkinFrameWnd {
public:
    static constexpr int kSkinCount = 9;
    static constexpr int kFirstColourCommand = 21050;
    // The index of the marker shown for a skin that is none of the nine.
    static constexpr int kOtherSkinMarker = kSkinCount;
    static constexpr const char* kSkinFileName = "SkinSelection.xml";
    static constexpr const char* kSkinErrorCaption = skintext::kSkinErrorCaption;
    static constexpr const char* kSkinErrorText = skintext::kSkinErrorText;

    explicit CSkinSelectionWnd(SkinChangeTargets targets);
    ~CSkinSelectionWnd() override;

    // "01" for index 0 to "09" for index 8.
    static QString SkinNameOf(int index);
    // The folder of a skin: "<program folder>Skins/<name>/".
    static QString SkinFolder(const QString& skinName);
    // Where a chooser of `window` size opens beside the screen rectangle
    // `beside`: right of it, or left of it when it would reach or pass the
    // right edge of a screen `screenWidth` wide; top with top.
    static QPoint PlaceBeside(const QRect& beside, QSize window, int screenWidth);

    // Re-skins the client with `skinName` (nothing when it is the skin in
    // use); the chooser stays open.
    void ChangeSkin(const QString& skinName);

    // The skin read when the chooser's skin was initialised.
    QString CurrentSkin() const { return m_currentSkin; }
    // `marker` 0 to 8 for the nine skins, kOtherSkinMarker for any other.
    bool IsMarkerVisible(int marker) const;
    CSkinBitmapButton& ColourButton(int index) { return m_colourButtons.at(index); }

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

protected:
    bool InitializeSkinInner(const QString& skinName, QString& errorText,
                             const CSkinManager* manager, bool skipView) override;
    bool InitializeSkinView(const QString& skinName, QString& errorText,
                            const CSkinManager* manager) override;
    void OnSkinInitialUpdate() override;
    void SkinObjectDraw(QPainter& painter) override;
    void SkinControlAdjustPosition() override;

    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool SetSkinControls(const CSkinManager& manager, QString& errorText);
    void OnSkinButton(int command);
    void ConnectColourButtons();

    SkinChangeTargets m_targets;
    QString m_currentSkin = QString::fromLatin1(settings::kDefaultSkinName);
    std::array<CSkinBitmapButton, kSkinCount> m_colourButtons;
    CSkinPictureObj m_background;
    // The nine skins' markers, then the other-skin marker.
    std::array<CSkinPictureObj, kSkinCount + 1> m_markers;
};
