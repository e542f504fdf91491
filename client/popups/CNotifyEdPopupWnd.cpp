#include "client/popups/CNotifyEdPopupWnd.h"

#include <cstring>

#include <QDir>

#include "client/messages/NotifyEdMessages.h"
#include "client/popups/NotifyEdWindowOpener.h"
#include "client/popups/PopupMessages.h"
#include "core/CDBEmulator.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CUtil.h"
#include "platform/Cp949Codec.h"
#include "platform/MessageDispatcher.h"
#include "platform/Prompt.h"
#include "platform/ui/WindowAdapter.h"

namespace {

_tagNotifyEdItem ItemOf(const NotifyEdAlertFields& alert, const QString& path) {
    return {alert.senderName, path, alert.content, alert.category, alert.sendTime, alert.link};
}

bool GathersByCategory() {
    return CDBEmulator::Instance().GetConfigurationInfo(QStringLiteral("MESSAGE_CATEGORY")) ==
           QLatin1String("Y");
}

}  // namespace

CNotifyEdPopupWnd::CNotifyEdPopupWnd(PopupWndHost& host, NotifyEdWindowOpener& opener,
                                     int kindIndex, const QString& popupText, const Place& place,
                                     unsigned showSeconds, int pictureIndex,
                                     const NotifyEdAlertFields& alert)
    : CPopupWnd(host, kindIndex, popupText, place.slotIndex, place.finalPosition, showSeconds,
                place.areas),
      m_opener(opener),
      m_nPictureIndex(pictureIndex) {
    SetClickable(true);
    // The first alert shows the popup text it came with.
    AddAlert(alert, false);
}

void CNotifyEdPopupWnd::AddAlert(const NotifyEdAlertFields& alert, bool refresh) {
    m_alerts.append(ItemOf(alert, GenerateMBNotifyEd(alert)));
    if (refresh)
        UpdateText();
}

QString CNotifyEdPopupWnd::GenerateMBNotifyEd(const NotifyEdAlertFields& alert) {
    return NotifyEdDataFile::GenerateMBNotifyEd(alert);
}

QString CNotifyEdPopupWnd::CountText(int count, bool byCategory, const QString& category) {
    if (byCategory)
        return QString::fromUtf8("%1 건의 %2 알림 메세지가 있습니다.").arg(count).arg(category);
    return QString::fromUtf8("%1 건의 알림 메세지가 있습니다.").arg(count);
}

void CNotifyEdPopupWnd::UpdateText() {
    if (m_alerts.isEmpty())
        return;
    if (m_alerts.size() == 1) {
        SetText(m_alerts.front().m_strContent);
        return;
    }
    SetStatusAlignment(Qt::AlignHCenter | Qt::AlignTop);
    SetText(CountText(int(m_alerts.size()), GathersByCategory(), m_alerts.front().m_strCategory));
}

// --- looks -----------------------------------------------------------------------

void CNotifyEdPopupWnd::LoadSkinImage() {
    m_bOwnPicture = false;
    if (m_nPictureIndex != kNoPicture) {
        const QString path = CUtil::GetModuleFolder() +
                             QStringLiteral("Skins/MessageDialogED%1.bmp").arg(m_nPictureIndex);
        m_bOwnPicture = LoadBackground(path);
    }
    if (!m_bOwnPicture)
        CPopupWnd::LoadSkinImage();
}

void CNotifyEdPopupWnd::CreateControls() {
    CPopupWnd::CreateControls();
    // A single alert's content reads from the left.
    SetStatusAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// --- messages --------------------------------------------------------------------

std::intptr_t CNotifyEdPopupWnd::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                               std::intptr_t lParam) {
    if (message == UM_GET_NOTIFY_ED_CATEGORY) {
        AnswerCategory(lParam);
        return 0;
    }
    return CPopupWnd::handleMessage(message, wParam, lParam);
}

void CNotifyEdPopupWnd::AnswerCategory(std::intptr_t buffer) const {
    if (buffer == 0 || m_alerts.isEmpty())
        return;
    // The buffer's last byte stays its end; a character is never cut.
    const QByteArray category = platform::Cp949Codec::cutAtBytes(
        platform::Cp949Codec::encode(m_alerts.front().m_strCategory), kCategoryBufferSize - 1);
    std::memcpy(reinterpret_cast<char*>(buffer), category.constData(),
                static_cast<std::size_t>(category.size()));
}

// --- clicks ----------------------------------------------------------------------

bool CNotifyEdPopupWnd::OnStatusTextClick() {
    if (KindIndex() == kNotifyEdKindStaying) {
        SetActivated(true);
        HandOverAlerts();
    } else if (KindIndex() == kNotifyEdKindTimed && !m_alerts.isEmpty()) {
        SetActivated(true);
        OpenAlertWindow(m_alerts.front().m_strFilePath);
    }
    StartCloseTimer(0);
    return true;
}

void CNotifyEdPopupWnd::HandOverAlerts() {
    if (m_alerts.size() == 1) {
        OpenAlertWindow(m_alerts.front().m_strFilePath);
    } else if (m_alerts.size() > 1) {
        const platform::WindowHandle list = platform::WindowAdapter::findByClass(
            QString::fromLatin1(kNotifyEdListWindowClass));
        if (list)
            platform::sendMessage(list, UM_ADD_NOTIFY_ED_ITEMS, 0,
                                  reinterpret_cast<std::intptr_t>(&m_alerts));
        else
            OpenAlertListWindow();
    }
    m_alerts.clear();
}

void CNotifyEdPopupWnd::OnCloseAreaClick(bool fromDestroy) {
    if (m_alerts.size() > 1) {
        platform::PromptRequest question;
        question.caption = CQuarrowMessengerApp::Instance().GetAppName();
        question.text = QString::fromUtf8("%1 건의 알림 메세지가 있습니다.\r\n\r\n수신된 메세지를 "
                                          "확인하지 않으시고 팝업창을 닫으시겠습니까?")
                            .arg(m_alerts.size());
        question.icon = platform::PromptIcon::Question;
        question.buttons = platform::PromptButtons::YesNo;
        question.owner = this;
        if (platform::prompt().ask(question) != platform::PromptAnswer::Yes)
            return;
    }
    SetActivated(true);
    if (!fromDestroy)
        StartCloseTimer(0);
}

// --- opening ---------------------------------------------------------------------

platform::WindowHandle CNotifyEdPopupWnd::OpenAlertWindow(const QString& dataFilePath) {
    QString failure;
    const platform::WindowHandle window =
        m_opener.OpenAlertWindow(KindIndex(), dataFilePath, failure);
    if (!window)
        SetText(failure);
    return window;
}

platform::WindowHandle CNotifyEdPopupWnd::OpenAlertListWindow() {
    QString failure;
    const platform::WindowHandle window = m_opener.OpenAlertListWindow(m_alerts, failure);
    if (!window)
        SetText(failure);
    return window;
}
