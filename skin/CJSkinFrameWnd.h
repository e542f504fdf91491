#pragma once
// The base of every skinned top-level window: its whole look comes from the
// skin file (background, eight border pictures, caption icon and text drawn
// by the window itself, four caption buttons), with an optional shape made
// of rectangles, rounded rectangles and ellipses, optional translucency,
// and, when the skin hides the system frame, moving by a caption bar and
// resizing by a band along the client edges. A derived frame adds its own
// skin controls and drawn objects through the hooks and usually hosts one
// CJSkinView inside the borders.
//
// The frame is a message target registered through the window adapter: the
// caption buttons reach it as WM_COMMAND 5700 to 5703, WM_CLOSE closes it.
// Frames delete themselves when closed, so create them with new. Deleting a
// frame (delete, its parent, deleteLater) takes it off the dispatcher and
// the bus before any destructor runs, so no message reaches a derived
// frame's handler while the derived frame's parts are being destroyed; a
// derived frame needs nothing of its own for that.
//
// User-interface thread only; while a resize runs the frame holds the mouse.

#include <cstddef>
#include <functional>
#include <new>
#include <optional>

#include <QFont>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>

#include "core/CPictureObj.h"
#include "platform/MessageTarget.h"
#include "platform/WindowHandle.h"
#include "platform/ui/WindowAdapter.h"
#include "skin/CJSkinView.h"
#include "skin/CSkinBitmapButton.h"
#include "skin/CSkinManager.h"
#include "skin/SkinFrameSettings.h"
#include "skin/SkinFrameShape.h"

class QPainter;

namespace platform {
class ProgramBus;
}

class CJSkinFrameWnd : public QWidget, public platform::MessageTarget {
public:
    // className and the caption list the frame on the program's bus, when
    // one is given.
    explicit CJSkinFrameWnd(const QString& className, platform::ProgramBus* bus = nullptr);
    ~CJSkinFrameWnd() override;

    // Every delete of a frame, through whichever base, comes here first: the
    // handle goes, then the most derived destructor runs, then the storage
    // goes back to where operator new took it from.
    static void* operator new(std::size_t size);
    static void operator delete(CJSkinFrameWnd* frame, std::destroying_delete_t);
    // Only for a frame whose constructor throws: nothing was made to take off.
    static void operator delete(void* storage);

    // Makes the frame's parts: CreateView(). False when the view could not
    // be made.
    bool Create();

    // Skins the frame, its caption buttons and (unless skipView) its view.
    // A frame whose first skinning fails closes itself (its creator shows
    // the error text); a failing re-skin leaves a live frame open.
    bool InitializeSkin(const QString& skinName, QString& errorText, const CSkinManager* manager,
                        bool skipView);

    // Moves and sizes the window so that its outer rectangle, the window
    // system's frame included where there is one, is `rect` (as stored
    // placements are); the native window is made first, so that the frame's
    // size is known.
    void SetOuterGeometry(const QRect& rect);

    bool IsSupportMinimized() const { return m_settings.minimizingAllowed; }
    bool IsSupportMaximized() const { return m_settings.maximizingAllowed; }
    bool IsSupportResizing() const { return m_settings.resizingAllowed; }
    void SetSupportResizing(bool allowed) { m_settings.resizingAllowed = allowed; }

    platform::WindowHandle GetWindowHandle() const { return m_adapter.handle(); }

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

protected:
    void SetSupportMinimized(bool allowed) { m_settings.minimizingAllowed = allowed; }
    void SetSupportMaximized(bool allowed) { m_settings.maximizingAllowed = allowed; }
    bool IsFrameWndCreated() const { return m_bSkinRead; }
    bool IsSkinInitialized() const { return m_bInitialized; }
    void SetSkinInitialized(bool initialized) { m_bInitialized = initialized; }
    // The view the frame places; the frame also watches presses on it.
    void SetSkinView(CJSkinView* view);
    CJSkinView* GetSkinView() const { return static_cast<CJSkinView*>(m_view.data()); }
    void SetHasView(bool hasView) { m_bHasView = hasView; }
    const SkinFrameSettings& GetSettings() const { return m_settings; }
    // Changes the caption painted in the caption bar alone: the window's
    // title stays the skin's caption text, by which other windows find it.
    // The next skinning paints the skin's text again.
    void SetCaptionText(const QString& text);

    virtual QPoint GetMinTrackSize() const;
    virtual bool CreateView();
    virtual void DestroyView();
    // Asked by the close button.
    virtual bool IsDestroyWnd();
    virtual bool OnSystemContextMenu(QWidget* window, QPoint point);
    virtual bool ReadSkinFrameWndInfo(SkinDocumentPtr document, const QString& skinName,
                                      QString& errorText);
    virtual bool ReadSkinFrameWndInfoRegion(SkinDocumentPtr document, const QString& skinName,
                                            QString& errorText);
    virtual bool InitializeSkinInner(const QString& skinName, QString& errorText,
                                     const CSkinManager* manager, bool skipView);
    virtual bool InitializeSkinView(const QString& skinName, QString& errorText,
                                    const CSkinManager* manager);
    // The last steps of skinning, after the frame's own controls: unless
    // skipView, the view's skin, then the first layout and the initial update.
    bool CompleteSkinInitialization(const QString& skinName, QString& errorText,
                                    const CSkinManager* manager, bool skipView);
    // The whole skinning of a frame that puts controls of its own on itself:
    // with `manager`, or with the skin's own file `fileName` opened for the
    // call; the frame part; `setControls` (false, with the error text it
    // wrote, stops it); then CompleteSkinInitialization.
    bool InitializeSkinWithControls(
        const QString& skinName, const QString& fileName, QString& errorText,
        const CSkinManager* manager, bool skipView,
        const std::function<bool(const CSkinManager& manager, QString& errorText)>& setControls);
    virtual void OnSkinInitialUpdate();
    virtual void SkinObjectDraw(QPainter& painter);
    virtual void SkinControlAdjustPosition();

    // The size-change handling: region, caption buttons, controls, view.
    void OnSkinSize(int cx, int cy);

    SkinRect CalculateRegionArea(const CSkinFrameRegionBase& piece, QSize window) const;
    std::optional<QRegion> GetSkinFrameRegion() const;
    void CleanUpSkinFrameRegion() { m_regionPieces.clear(); }
    bool IsCaptionBarArea(const QPoint& client) const;
    bool IsSystemIconArea(QPoint screen) const;
    // Moves the window with the cursor as a drag on the caption does, from
    // a press at `screen`: the window system takes the move over where it
    // can, elsewhere the frame follows the cursor until the button goes up.
    void StartCaptionMove(const QPoint& screen);
    // True while the frame follows the cursor itself.
    bool IsMovingItself() const { return m_selfMove.has_value(); }
    int GetTransparentPercentage() const { return m_nTransparentPercentage; }
    void SetTransparentPercentage(long percentage);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where an edge drag started.
    // A border picture with its size, measured once when the skin is read.
    struct BorderPicture {
        CPictureObj picture;
        bool loaded = false;
        QSize size;
    };
    struct ResizeGrab {
        skin::FrameHit hit = skin::kHitNowhere;
        SkinRect window;
        QPoint cursor;
    };

    skin::FrameHit GetHitTest(const QPoint& client) const;
    bool StartResize(const QPoint& client, const QPoint& screen);
    void UpdateCursor(const QPoint& client);
    void DrawBorders(QPainter& painter) const;
    void DrawCaption(QPainter& painter) const;
    void ApplyFrameSettings(const QString& imageFolder, const SkinLogFont& font,
                            qint32 transparent);
    void ShowMaximizeOrRestoreButton();
    void ConnectCaptionButton(CSkinBitmapButton& button, int command);

    // Set by the derived frame; a view it destroys counts as none. Held as
    // the object it is: the frame watches the view's events, and while the
    // view is being destroyed it is a CJSkinView no more.
    QPointer<QObject> m_view;
    SkinFrameSettings m_settings;
    bool m_bSkinRead = false;
    bool m_bHasView = true;
    bool m_bInitialized = false;
    int m_nTransparentPercentage = 100;
    std::optional<ResizeGrab> m_resize;
    // The window's offset from the cursor while the frame moves itself
    // (where the window system takes no move over).
    std::optional<QPoint> m_selfMove;
    QFont m_defaultFont;
    CPictureObj m_captionIcon;
    CSkinBitmapButton m_btnMinimize;
    CSkinBitmapButton m_btnMaximize;
    CSkinBitmapButton m_btnRestore;
    CSkinBitmapButton m_btnClose;
    BorderPicture m_top, m_topLeft, m_topRight, m_left, m_right, m_bottom, m_bottomLeft,
        m_bottomRight;
    skin::RegionPieces m_regionPieces;
    platform::WindowAdapter m_adapter;
};
