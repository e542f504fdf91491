#include "client/popups/NotifyEdPopupRoutes.h"

#include <QByteArray>
#include <QWidget>

#include "client/messages/NotifyEdMessages.h"
#include "client/messages/_tagNotifyEdItem.h"
#include "client/popups/CNotifyEdPopupWnd.h"
#include "client/popups/NotifyEdDataFile.h"
#include "client/popups/PopupMessages.h"
#include "platform/Cp949Codec.h"
#include "platform/MessageDispatcher.h"
#include "platform/ui/WindowAdapter.h"

namespace {

// The alert popup of this program behind a handle; null for any other.
CNotifyEdPopupWnd* AlertPopupOf(platform::WindowHandle handle) {
    for (const platform::WindowAdapter::AdaptedWindow& window :
         platform::WindowAdapter::adaptedWindows()) {
        if (window.handle == handle)
            return dynamic_cast<CNotifyEdPopupWnd*>(window.window.data());
    }
    return nullptr;
}

}  // namespace

NotifyEdPopupRoutes::NotifyEdPopupRoutes(CPopupWndFactory& factory, NotifyEdWindowOpener& opener)
    : m_factory(factory), m_opener(opener) {}

NotifyEdAlertFields NotifyEdPopupRoutes::FieldsOf(const RoutedAlert& alert) {
    return {alert.field1,   alert.field2,  alert.senderId, alert.senderName,
            alert.sendTime, alert.content, alert.link,     alert.category};
}

platform::WindowHandle NotifyEdPopupRoutes::FindAlertListWindow() {
    return platform::WindowAdapter::findByClass(QString::fromLatin1(kNotifyEdListWindowClass));
}

QString NotifyEdPopupRoutes::WriteAlertFile(const RoutedAlert& alert) {
    return CNotifyEdPopupWnd::GenerateMBNotifyEd(FieldsOf(alert));
}

void NotifyEdPopupRoutes::AddToAlertList(platform::WindowHandle list, const RoutedAlert& alert,
                                         const QString& path) {
    const NotifyEdItemList items{{alert.senderName, path, alert.content, alert.category,
                                  alert.sendTime, alert.link}};
    platform::sendMessage(list, UM_ADD_NOTIFY_ED_ITEMS, 0,
                          reinterpret_cast<std::intptr_t>(&items));
}

QString NotifyEdPopupRoutes::CategoryOf(platform::WindowHandle popup) {
    // Zeroed and one longer than the popup may fill, so it always ends.
    QByteArray buffer(CNotifyEdPopupWnd::kCategoryBufferSize, '\0');
    platform::sendMessage(popup, UM_GET_NOTIFY_ED_CATEGORY, 0,
                          reinterpret_cast<std::intptr_t>(buffer.data()));
    return platform::Cp949Codec::decode(QByteArray(buffer.constData()));
}

bool NotifyEdPopupRoutes::AddToAlertPopup(platform::WindowHandle popup, const RoutedAlert& alert) {
    CNotifyEdPopupWnd* window = AlertPopupOf(popup);
    if (window == nullptr)
        return false;
    window->AddAlert(FieldsOf(alert), true);
    return true;
}

CPopupWnd* NotifyEdPopupRoutes::MakeAlertPopup(int kindCode,
                                               const CPopupWndFactory::PopupPlace& place,
                                               const RoutedAlert& alert) {
    const CNotifyEdPopupWnd::Place at{place.slotIndex, place.position,
                                      CPopupWnd::SkinAreas(place.skin, true)};
    return new CNotifyEdPopupWnd(m_factory, m_opener, kindCode, alert.popupText, at,
                                 static_cast<unsigned>(alert.showSeconds), alert.pictureIndex,
                                 FieldsOf(alert));
}
