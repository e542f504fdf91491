#pragma once
// The base of every toast popup: a frameless top-level window that stays on
// top, has no taskbar entry and never takes the focus on its own. It shows
// in the slot the popup factory chose, slides upwards into place while it
// fades in, stays for its show time (or until the user acts), then fades out
// and closes itself. Hovering rescues a fading popup and restarts its show
// time. The kinds give the status text (which can be a link) and the close
// area their meaning through the three actions below.
//
// Timers run on the platform layer's timers (7010 slide-in every 15 ms, 7012
// the show time, 7011 fade-out every 30 ms), so tests drive them with a
// manual clock. The popup's handle from the platform layer is its identity.
//
// Threads: the user-interface thread only. A popup owns itself: it is
// deleted once its window is closed; nobody else deletes it.

#include <cstdint>
#include <memory>

#include <QFont>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include "client/popups/PopupSkin.h"
#include "core/CLayeredWindowHelperST.h"
#include "core/CPictureObj.h"
#include "platform/MessageTarget.h"
#include "platform/WindowHandle.h"

class PopupStatusText;
class CXHTMLStatic;

namespace platform {
class WindowAdapter;
}

// What a popup asks of the factory that placed it.
class PopupWndHost {
public:
    virtual ~PopupWndHost() = default;
    virtual popups::PopupRegion GetRegion() const = 0;
    // The popup's window is going: its slot is free again.
    virtual void OnPopupDestroyed(int slotIndex, platform::WindowHandle popup) = 0;
};

class CPopupWnd : public QWidget, public platform::MessageTarget {
public:
    static constexpr std::uintptr_t kSlideTimer = 7010;
    static constexpr std::uintptr_t kFadeTimer = 7011;
    static constexpr std::uintptr_t kShowTimer = 7012;
    static constexpr std::uint32_t kSlideIntervalMs = 15;
    static constexpr std::uint32_t kFadeIntervalMs = 30;
    static constexpr int kSlideStep = 5;
    static constexpr int kFadeStep = 5;
    // The slot index of a popup that stands in the fallback corner.
    static constexpr int kFallbackSlot = 9999;
    // The kind index whose popups use the second background picture.
    static constexpr int kLoginKindIndex = 2;

    struct Areas {
        bool hasCloseArea = false;
        QRect closeArea;       // client coordinates
        QRect statusTextArea;  // client coordinates
    };
    // The close and status text areas of the popup skin.
    static Areas SkinAreas(const popups::PopupSkinValues& skin, bool hasCloseArea) {
        return {hasCloseArea, popups::AreaRect(skin.closeArea),
                popups::AreaRect(skin.statusTextArea)};
    }

    CPopupWnd(PopupWndHost& host, int kindIndex, QString text, int slotIndex,
              QPoint finalPosition, unsigned showSeconds, Areas areas);
    ~CPopupWnd() override;

    // Makes the window at its final position with the popup size: the
    // tooltip of the close area, then the controls. Hidden until StartShow.
    void Create(QSize size);
    // One popup height below the slot, shown without activation at opacity
    // 0, the text set, the slide-in started.
    void StartShow();

    void SetText(const QString& text);
    void SetClickable(bool clickable);
    // Arms the show time: seconds × 1000 ms, 100 ms for 0. Nothing when it is
    // armed already, seconds are above 0 and the popup is fully shown.
    void StartCloseTimer(unsigned seconds);
    void SetActivated(bool activated) { m_bActivated = activated; }
    bool IsActivated() const { return m_bActivated; }
    bool IsClickable() const { return m_bClickable; }
    bool HasCloseArea() const { return m_areas.hasCloseArea; }

    // MessengerAppInfo/POPUP_WND_SHOW_SECOND: 3 to 60 seconds, else 5.
    static int GetPopupShowSecond();

    platform::WindowHandle handle() const;
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    // What the popup shows, for checks.
    int Opacity() const { return m_nOpacity; }
    int SlotIndex() const { return m_nSlotIndex; }
    QPoint FinalPosition() const { return m_finalPosition; }
    int KindIndex() const { return m_nKindIndex; }
    bool IsCloseTimerArmed() const { return m_bCloseTimerArmed; }
    QString Text() const { return m_strText; }
    bool IsHtmlShown() const;
    QString HtmlText() const;
    QString StatusText() const;
    bool IsLinkLookShown() const { return m_bLinkLook; }
    Qt::Alignment StatusAlignment() const;
    // The close area's tooltip text; empty without a close area.
    QString ToolTipText() const { return m_strToolTip; }
    bool HandsBackFocus() const { return m_bHandBackFocus; }

protected:
    // The background picture of the kind from the current skin.
    virtual void LoadSkinImage();
    // Fonts, text controls, transparency and the rounded region.
    virtual void CreateControls();
    // Makes the picture at path the background; false when it cannot be
    // read (the background is then unpainted).
    bool LoadBackground(const QString& path);
    void SetStatusAlignment(Qt::Alignment alignment);
    // The status text in its link look (underlined, blue) or normal (black).
    virtual void SetStatusFont(bool linkLook);
    // A click on a clickable status text; true when the kind acted.
    virtual bool OnStatusTextClick() = 0;
    // The close area; fromDestroy while the window is going away.
    virtual void OnCloseAreaClick(bool fromDestroy) = 0;
    // Releases what the kind holds: at the end of the fade-out and when the
    // window goes.
    virtual void OnPopupClosing() = 0;

    bool event(QEvent* event) override;
    // Moves over the HTML text count as moves over the popup.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnSlideTick();
    void OnShowTimeOver();
    void OnFadeTick();
    void OnHover(const QPoint& point);
    void OnPointerLeft();
    void OnActivated();
    void OnWindowGone();
    void ApplyOpacity(int percent);
    void ApplyRegion();
    void ShowPlainText();
    void ShowHtmlText(QString html);
    QString SkinPicturePath() const;

    PopupWndHost& m_host;
    int m_nKindIndex;
    bool m_bHandBackFocus = true;
    unsigned m_nShowSeconds;
    Areas m_areas;
    bool m_bCloseTimerArmed = false;
    bool m_bClickable = false;
    bool m_bActivated = false;
    bool m_bLinkLook = false;
    bool m_bGone = false;
    QFont m_normalFont;
    QFont m_linkFont;
    CPictureObj m_background;
    PopupStatusText* m_statusText = nullptr;
    CXHTMLStatic* m_htmlText = nullptr;
    QString m_strText;
    QString m_strToolTip;
    CLayeredWindowHelperST m_layered;
    int m_nOpacity = 0;
    QPoint m_finalPosition;
    int m_nCurrentTop = 0;
    int m_nSlotIndex;
    QPointer<QWidget> m_previousWindow;
    std::unique_ptr<platform::WindowAdapter> m_adapter;
};
