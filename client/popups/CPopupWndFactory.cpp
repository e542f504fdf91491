#include "client/popups/CPopupWndFactory.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>

#include "client/popups/CGroupMessagePopupWnd.h"
#include "client/popups/CLoginPopupWnd.h"
#include "client/popups/CMFReadConfirmPopupWnd.h"
#include "client/popups/CSystemNotifyPopupWnd.h"
#include "client/popups/CTextPopupWnd.h"
#include "client/popups/CUpgradePopupWnd.h"
#include "client/popups/CUserPictureAgent.h"
#include "client/popups/CWhisperPopupWnd.h"
#include "client/popups/NotifyEdRoutes.h"
#include "client/popups/PopupEventSounds.h"
#include "client/popups/PopupMessages.h"
#include "client/popups/PopupSlotGrid.h"
#include "client/popups/ReceivingPopups.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientSettings.h"
#include "core/FormatUserDisplayName.h"
#include "platform/MessageDispatcher.h"
#include "platform/Prompt.h"

namespace {

CPopupWndFactory::ScreenGeometry primaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return {};
    return {screen->geometry(), screen->availableGeometry()};
}

}  // namespace

CPopupWndFactory& CPopupWndFactory::Instance() {
    static CPopupWndFactory factory;
    return factory;
}

CPopupWndFactory::CPopupWndFactory(ScreenSource screen)
    : m_screen(screen ? std::move(screen) : ScreenSource(primaryScreen)) {}

CPopupWndFactory::~CPopupWndFactory() = default;

// --- login and logout ------------------------------------------------------------

void CPopupWndFactory::Initialize() {
    CloseAll();
    ReadSkin();
    if (m_sounds)
        m_sounds->Reset();
    BuildSlots();
    m_bInitialized = true;
}

void CPopupWndFactory::ReadSkin() {
    m_skin = {};
    QString error;
    if (popups::LoadPopupSkin(SkinNameSetting(ClientSettingsReader()), m_skin, error))
        return;
    m_skin.width = 0;
    m_skin.height = 0;
    m_skin.closeArea = {};
    m_skin.statusTextArea = {};
    m_skin.loginStatusTextArea = {};
    m_skin.loginPictureArea = {};
    platform::PromptRequest box;
    box.caption = CQuarrowMessengerApp::Instance().GetAppName();
    box.text = QString::fromUtf8(
                   "알림창 윈도우의 스킨 데이터 파일을 읽을 수 없습니다.\r\n알림창 윈도우가 "
                   "올바르게 표시되지 않을 수 있습니다.\r\n\r\n%1")
                   .arg(error);
    box.icon = platform::PromptIcon::Error;
    platform::prompt().ask(box);
}

void CPopupWndFactory::BuildSlots() {
    const ScreenGeometry screen = m_screen();
    const std::vector<QPoint> positions =
        popups::PopupSlotPositions(screen.screen, screen.available, m_skin.size());
    int index = 0;
    for (const QPoint& position : positions)
        m_slots[index++] = Slot{position, 0};
    if (m_slots.empty())
        m_slots[0] = Slot{FallbackCorner(), 0};
}

QPoint CPopupWndFactory::FallbackCorner() const {
    return popups::PopupFallbackCorner(m_screen().screen, m_skin.size());
}

void CPopupWndFactory::CloseAll() {
    if (m_sounds)
        m_sounds->Stop();
    for (const auto& [popup, kind] : m_popups)
        platform::postMessage(popup, platform::WM_CLOSE);
    m_popups.clear();
    m_slots.clear();
    m_upgradePopup = {};
    m_bInitialized = false;
}

void CPopupWndFactory::BroadcastSkinChanged() {
    for (const auto& [popup, kind] : m_popups)
        platform::postMessage(popup, UM_SKIN_CHANGED);
}

void CPopupWndFactory::PlayEventSound(int kind) {
    if (m_sounds)
        m_sounds->PlayEventSound(kind, {});
}

// --- slots -------------------------------------------------------------------------

int CPopupWndFactory::AcquireSlot(QPoint& position) {
    int chosen = -1;
    int fewest = kFullSlotCount;
    for (const auto& [index, slot] : m_slots) {
        if (slot.useCount < fewest) {
            fewest = slot.useCount;
            chosen = index;
        }
    }
    if (chosen < 0) {
        position = FallbackCorner();
        return CPopupWnd::kFallbackSlot;
    }
    Slot& slot = m_slots[chosen];
    ++slot.useCount;
    position = slot.position;
    return chosen;
}

void CPopupWndFactory::OnPopupDestroyed(int slotIndex, platform::WindowHandle popup) {
    if (popup == m_upgradePopup)
        m_upgradePopup = {};
    // Only a popup of the current table gives a slot back: one closed by
    // CloseAll may go after the next login built a new grid. A popup shown
    // while logged out leaves the map too, so no later alert is handed to a
    // window that is gone.
    const auto found = m_popups.find(popup);
    if (found == m_popups.end())
        return;
    m_popups.erase(found);
    if (m_sounds)
        m_sounds->OnPopupClosed(popup);
    if (!m_bInitialized)
        return;
    const auto slot = m_slots.find(slotIndex);
    if (slot != m_slots.end() && slot->second.useCount > 0)
        --slot->second.useCount;
}

QPoint CPopupWndFactory::SlotPosition(int slotIndex) const {
    const auto found = m_slots.find(slotIndex);
    return found == m_slots.end() ? QPoint() : found->second.position;
}

int CPopupWndFactory::SlotUseCount(int slotIndex) const {
    const auto found = m_slots.find(slotIndex);
    return found == m_slots.end() ? -1 : found->second.useCount;
}

// --- popups ------------------------------------------------------------------------

platform::WindowHandle CPopupWndFactory::ShowPopup(int kindCode, const PopupMaker& make) {
    return PlacePopup(kindCode, kindCode, make);
}

platform::WindowHandle CPopupWndFactory::PlacePopup(int kindCode, int soundKind,
                                                    const PopupMaker& make) {
    QPoint position;
    const int slotIndex = AcquireSlot(position);
    CPopupWnd* popup = make(PopupPlace{slotIndex, position, m_skin});
    if (popup == nullptr) {
        if (const auto slot = m_slots.find(slotIndex); slot != m_slots.end())
            --slot->second.useCount;
        return {};
    }
    popup->Create(m_skin.size());
    popup->StartShow();
    const platform::WindowHandle window = popup->handle();
    Record(kindCode, soundKind, window);
    return window;
}

void CPopupWndFactory::Record(int kindCode, int soundKind, platform::WindowHandle popup) {
    m_popups[popup] = kindCode;
    if (m_sounds)
        m_sounds->PlayEventSound(soundKind, popup);
}

platform::WindowHandle CPopupWndFactory::ShowMessagePopup(const ReceivingItem& item) {
    return ShowReceivingPopup(kNoteKind, item);
}

platform::WindowHandle CPopupWndFactory::ShowFilePopup(const ReceivingItem& item) {
    return ShowReceivingPopup(kFileKind, item);
}

platform::WindowHandle CPopupWndFactory::ShowReceivingPopup(int kindCode,
                                                            const ReceivingItem& item) {
    return ShowPopup(kindCode, [&](const PopupPlace& place) -> CPopupWnd* {
        return NewReceivingPopup(kindCode == kFileKind, item, *this, place.slotIndex,
                                 place.position, place.skin);
    });
}

platform::WindowHandle CPopupWndFactory::ShowUpgradePopup(const PopupMaker& make) {
    if (IsUpgradePopupOpen())
        return m_upgradePopup;
    m_upgradePopup = ShowPopup(kUpgradeKind, make);
    return m_upgradePopup;
}

platform::WindowHandle CPopupWndFactory::FindPopupByKind(int kindCode) const {
    for (const auto& [popup, kind] : m_popups) {
        if (kind == kindCode)
            return popup;
    }
    return {};
}

int CPopupWndFactory::KindOf(platform::WindowHandle popup) const {
    const auto found = m_popups.find(popup);
    return found == m_popups.end() ? -1 : found->second;
}

platform::WindowHandle CPopupWndFactory::NotYetShown(const char* operation) const {
    CLogFile::Instance().Write("[ ERROR ] CPopupWndFactory::%s() - no popup of this kind",
                               operation);
    return {};
}

CPopupWnd::Areas CPopupWndFactory::KindAreas(const PopupPlace& place) const {
    return CPopupWnd::SkinAreas(place.skin, true);
}

platform::WindowHandle CPopupWndFactory::ShowWhisperPopup(const QString& text,
                                                          platform::WindowHandle frame) {
    return ShowPopup(kWhisperKind, [&](const PopupPlace& place) {
        return new CWhisperPopupWnd(*this, text, frame, place.slotIndex, place.position,
                                    KindAreas(place));
    });
}

platform::WindowHandle CPopupWndFactory::ShowLoginPopup(const QString& text,
                                                        const QString& userId) {
    CUserPictureAgent& pictures = m_pictures ? *m_pictures : CUserPictureAgent::Instance();
    return ShowPopup(kLoginKind, [&](const PopupPlace& place) {
        CPopupWnd::Areas areas = KindAreas(place);
        areas.statusTextArea = popups::AreaRect(place.skin.loginStatusTextArea);
        return new CLoginPopupWnd(*this, m_actions, pictures, text, userId, place.slotIndex,
                                  place.position, areas,
                                  popups::AreaRect(place.skin.loginPictureArea));
    });
}

platform::WindowHandle CPopupWndFactory::ShowSystemNotifyPopup(const SystemNotice& notice) {
    const unsigned seconds = notice.useDefaultTime
                                 ? static_cast<unsigned>(CPopupWnd::GetPopupShowSecond())
                                 : static_cast<unsigned>(std::max(notice.seconds, 0));
    return ShowPopup(kTextKind, [&](const PopupPlace& place) {
        auto* popup = new CSystemNotifyPopupWnd(
            *this, m_actions, notice.text, {notice.target, notice.script, notice.scriptArguments},
            seconds, place.slotIndex, place.position, KindAreas(place));
        popup->SetBrowserSize(notice.width, notice.height);
        return popup;
    });
}

platform::WindowHandle CPopupWndFactory::ShowUpgradePopup() {
    return ShowUpgradePopup([&](const PopupPlace& place) {
        return new CUpgradePopupWnd(
            *this, m_actions,
            QString::fromUtf8(
                "메신저가 업그레이드 되었습니다. 메신저를 새 버전으로 업그레이드 받으세요!"),
            place.slotIndex, place.position, KindAreas(place));
    });
}

platform::WindowHandle CPopupWndFactory::ShowReadConfirmPopup(const QString& keptText,
                                                              const QString& text) {
    return ShowPopup(kReadConfirmKind, [&](const PopupPlace& place) {
        return new CMFReadConfirmPopupWnd(*this, keptText, text, place.slotIndex, place.position,
                                          KindAreas(place));
    });
}

platform::WindowHandle CPopupWndFactory::ShowTextPopup(const QString& text) {
    return ShowPopup(kTextKind, [&](const PopupPlace& place) {
        return new CTextPopupWnd(*this, text, place.slotIndex, place.position, KindAreas(place));
    });
}

// --- alerts ------------------------------------------------------------------------

RoutedAlert CPopupWndFactory::RouteOf(const RelayedAlert& alert) {
    RoutedAlert routed;
    routed.field1 = alert.field1;
    routed.field2 = alert.field2;
    routed.senderId = alert.senderId;
    routed.sendTime = alert.sendTime;
    routed.content = alert.content;
    routed.showSeconds = alert.showSeconds;
    routed.pictureIndex = alert.pictureIndex;
    routed.category = alert.category;
    QString name;
    GetUserDetailName(CDBEmulator::Instance().GetUserName(alert.senderId), name);
    routed.senderName = name.isEmpty() ? alert.senderId : name;
    routed.popupText = alert.popupText.isEmpty()
                           ? QString::fromUtf8("%1 님으로부터 알림 메세지가 도착하였습니다.")
                                 .arg(routed.senderName)
                           : alert.popupText;
    const bool sized = alert.browserWidth != 0 && alert.browserHeight != 0;
    routed.link = sized ? QStringLiteral("<S_INFO>1:%1:%2</S_INFO>")
                                  .arg(alert.browserWidth)
                                  .arg(alert.browserHeight) +
                              alert.link
                        : alert.link;
    return routed;
}

platform::WindowHandle CPopupWndFactory::ShowNotifyEdPopup(const RelayedAlert& relayed) {
    if (m_routes == nullptr)
        return NotYetShown("ShowNotifyEdPopup");
    const RoutedAlert alert = RouteOf(relayed);
    if (alert.showSeconds == 0) {
        if (AddedToAlertList(alert))
            return {};
        if (const platform::WindowHandle popup = AddedToOpenAlertPopup(alert))
            return popup;
    }
    const int kindCode = alert.showSeconds != 0 ? kTimedAlertKind : kStayingAlertKind;
    // Both kinds of alert popup sound as an alert.
    return PlacePopup(kindCode, kTimedAlertKind, [&](const PopupPlace& place) {
        return m_routes->MakeAlertPopup(kindCode, place, alert);
    });
}

bool CPopupWndFactory::AddedToAlertList(const RoutedAlert& alert) {
    const platform::WindowHandle list = m_routes->FindAlertListWindow();
    if (!list)
        return false;
    const QString path = m_routes->WriteAlertFile(alert);
    if (path.isEmpty())
        return false;
    m_routes->AddToAlertList(list, alert, path);
    return true;
}

platform::WindowHandle CPopupWndFactory::AddedToOpenAlertPopup(const RoutedAlert& alert) {
    const bool byCategory =
        CDBEmulator::Instance().GetConfigurationInfo(QStringLiteral("MESSAGE_CATEGORY")) ==
        QLatin1String("Y");
    if (!byCategory) {
        const platform::WindowHandle popup = FindPopupByKind(kStayingAlertKind);
        return popup && m_routes->AddToAlertPopup(popup, alert) ? popup
                                                                : platform::WindowHandle();
    }
    // The table may change while a popup is asked; ask a copy of it.
    const std::map<platform::WindowHandle, int> popups = m_popups;
    for (const auto& [popup, kind] : popups) {
        if (kind == kStayingAlertKind && m_routes->CategoryOf(popup) == alert.category)
            return m_routes->AddToAlertPopup(popup, alert) ? popup : platform::WindowHandle();
    }
    return {};
}

platform::WindowHandle CPopupWndFactory::ShowGroupMessagePopup(const QString& title,
                                                               const QString& path, bool urgent) {
    const int kindCode = urgent ? kUrgentGroupMessageKind : kGroupMessageKind;
    return ShowPopup(kindCode, [&](const PopupPlace& place) {
        return new CGroupMessagePopupWnd(*this, m_actions, urgent, title, path, place.slotIndex,
                                         place.position, KindAreas(place));
    });
}
