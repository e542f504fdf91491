#pragma once
// The process-wide service through which every toast popup is shown. At
// each login it reads the popup skin and divides the free part of the
// primary screen into popup-sized slots (PopupSlotGrid); each popup takes
// the least used slot, is recorded by its window handle with its kind code,
// and starts its event sound. A popup that goes gives its slot back. Logout
// closes them all.
//
// Threads: the user-interface thread only. Instance() lives until the
// process ends; its destructor forgets the tables without closing popups.

#include <functional>
#include <map>

#include <QPoint>
#include <QRect>

#include "client/popups/CPopupWnd.h"
#include "client/popups/PopupFactory.h"
#include "client/popups/PopupSkin.h"

class NotifyEdRoutes;
class PopupEventSounds;
class PopupKindActions;
class CUserPictureAgent;
struct RoutedAlert;

class CPopupWndFactory final : public PopupFactory, public PopupWndHost {
public:
    // Kind codes, as the map records them and the sounds take them.
    static constexpr int kNoteKind = 0;
    static constexpr int kFileKind = 1;
    static constexpr int kUpgradeKind = 4;
    static constexpr int kTimedAlertKind = 11;
    static constexpr int kStayingAlertKind = 16;
    static constexpr int kLoginKind = 2;
    static constexpr int kWhisperKind = 3;
    static constexpr int kTextKind = 5;
    static constexpr int kReadConfirmKind = 9;
    static constexpr int kGroupMessageKind = 13;
    static constexpr int kUrgentGroupMessageKind = 14;
    // A use count a slot must stay below to be taken.
    static constexpr int kFullSlotCount = 9999;

    struct ScreenGeometry {
        QRect screen;     // the whole primary screen
        QRect available;  // the same less the panels
    };
    using ScreenSource = std::function<ScreenGeometry()>;

    // Where a new popup goes, for the kind's constructor.
    struct PopupPlace {
        int slotIndex = 0;
        QPoint position;
        const popups::PopupSkinValues& skin;
    };
    using PopupMaker = std::function<CPopupWnd*(const PopupPlace&)>;

    static CPopupWndFactory& Instance();

    // The primary screen as Qt reports it unless a source is given.
    explicit CPopupWndFactory(ScreenSource screen = {});
    ~CPopupWndFactory() override;
    CPopupWndFactory(const CPopupWndFactory&) = delete;
    CPopupWndFactory& operator=(const CPopupWndFactory&) = delete;

    // The sounds of the events; none until set.
    void SetSounds(PopupEventSounds* sounds) { m_sounds = sounds; }
    // The alert windows, data file and popup that alerts are routed to;
    // alerts show nothing until set.
    void SetNotifyEdRoutes(NotifyEdRoutes* routes) { m_routes = routes; }
    // What the popups of server events do when clicked; until set they
    // show, and their clicks only let them go.
    void SetKindActions(PopupKindActions* actions) { m_actions = actions; }
    // The pictures of the login popups: CUserPictureAgent::Instance()
    // unless another is set.
    void SetPictureAgent(CUserPictureAgent* pictures) { m_pictures = pictures; }

    void Initialize() override;
    void CloseAll() override;
    void BroadcastSkinChanged() override;
    void PlayEventSound(int kind) override;

    // The progress windows of an arriving note or file batch, in a slot of
    // their own and recorded with kind 0 or 1 like every popup.
    platform::WindowHandle ShowMessagePopup(const ReceivingItem& item) override;
    platform::WindowHandle ShowFilePopup(const ReceivingItem& item) override;

    platform::WindowHandle ShowWhisperPopup(const QString& text,
                                            platform::WindowHandle frame) override;
    // In the login areas of the skin, with the user's picture.
    platform::WindowHandle ShowLoginPopup(const QString& text, const QString& userId) override;
    platform::WindowHandle ShowSystemNotifyPopup(const SystemNotice& notice) override;
    platform::WindowHandle ShowUpgradePopup() override;
    platform::WindowHandle ShowReadConfirmPopup(const QString& keptText,
                                                const QString& text) override;
    platform::WindowHandle ShowTextPopup(const QString& text) override;

    // An alert of another system: one that stays (show seconds 0) goes to
    // the open alert list, else joins an open staying alert popup (of its
    // category when the server's MESSAGE_CATEGORY is "Y"); otherwise, and
    // for an alert with its own show time, a new alert popup opens. Null
    // when no popup took it.
    platform::WindowHandle ShowNotifyEdPopup(const RelayedAlert& alert) override;
    // The alert as it is routed: the sender's name from the directory (the
    // id when the directory has none), the popup text or the default one,
    // and the link behind its size prefix when a size was given.
    static RoutedAlert RouteOf(const RelayedAlert& alert);
    platform::WindowHandle ShowGroupMessagePopup(const QString& title, const QString& path,
                                                 bool urgent) override;

    // The common steps of every show: a slot, the popup made there, its
    // window created and shown, recorded with its kind and its sound
    // started. Null when the maker makes nothing.
    platform::WindowHandle ShowPopup(int kindCode, const PopupMaker& make);
    // The one upgrade popup: the open one when there is one (no sound),
    // else a new one made by `make`.
    platform::WindowHandle ShowUpgradePopup(const PopupMaker& make);
    bool IsUpgradePopupOpen() const override { return !m_upgradePopup.isNull(); }

    // The least used slot, the lowest index first; kFallbackSlot with the
    // fallback corner when there are no slots.
    int AcquireSlot(QPoint& position);
    void OnPopupDestroyed(int slotIndex, platform::WindowHandle popup) override;
    // The first popup in handle order with that kind code; null when none.
    platform::WindowHandle FindPopupByKind(int kindCode) const;

    popups::PopupRegion GetRegion() const override { return m_skin.region; }
    const popups::PopupSkinValues& GetSkin() const { return m_skin; }
    bool IsInitialized() const { return m_bInitialized; }

    // The tables, for checks.
    int SlotCount() const { return static_cast<int>(m_slots.size()); }
    QPoint SlotPosition(int slotIndex) const;
    int SlotUseCount(int slotIndex) const;
    int PopupCount() const { return static_cast<int>(m_popups.size()); }
    int KindOf(platform::WindowHandle popup) const;

private:
    struct Slot {
        QPoint position;
        int useCount = 0;
    };

    platform::WindowHandle ShowReceivingPopup(int kindCode, const ReceivingItem& item);
    bool AddedToAlertList(const RoutedAlert& alert);
    platform::WindowHandle AddedToOpenAlertPopup(const RoutedAlert& alert);
    platform::WindowHandle PlacePopup(int kindCode, int soundKind, const PopupMaker& make);
    void Record(int kindCode, int soundKind, platform::WindowHandle popup);
    void ReadSkin();
    void BuildSlots();
    QPoint FallbackCorner() const;
    platform::WindowHandle NotYetShown(const char* operation) const;
    CPopupWnd::Areas KindAreas(const PopupPlace& place) const;

    ScreenSource m_screen;
    PopupEventSounds* m_sounds = nullptr;
    NotifyEdRoutes* m_routes = nullptr;
    PopupKindActions* m_actions = nullptr;
    CUserPictureAgent* m_pictures = nullptr;
    std::map<platform::WindowHandle, int> m_popups;
    std::map<int, Slot> m_slots;
    popups::PopupSkinValues m_skin;
    bool m_bInitialized = false;
    platform::WindowHandle m_upgradePopup;
};
