#include "client/popups/CLoginPopupWnd.h"

#include <QPainter>

#include "client/popups/CUserPictureAgent.h"
#include "client/popups/PopupMessages.h"
#include "core/ClientMessages.h"
#include "core/ClientUtility.h"
#include "platform/ProgramBus.h"

CLoginPopupWnd::CLoginPopupWnd(PopupWndHost& host, PopupKindActions* actions,
                               CUserPictureAgent& pictures, QString text, QString userId,
                               int slotIndex, QPoint finalPosition, Areas areas,
                               QRect pictureArea)
    : CClickablePopupWnd(host, actions, kKindIndex, std::move(text), slotIndex, finalPosition,
                         static_cast<unsigned>(GetPopupShowSecond()), areas),
      m_pictures(pictures),
      m_strUserId(std::move(userId)),
      m_pictureArea(pictureArea) {}

CLoginPopupWnd::~CLoginPopupWnd() {
    m_pictures.CancelRequest(m_nPictureRequestId);
}

void CLoginPopupWnd::CreateControls() {
    CPopupWnd::CreateControls();
    QString cached;
    m_pictures.RequestPicture(cached, handle(), m_strUserId, m_nPictureRequestId);
    if (!cached.isEmpty())
        LoadPicture(cached);
}

void CLoginPopupWnd::LoadPicture(const QString& path) {
    QImage picture(path);
    if (picture.isNull())
        return;
    m_picture = std::move(picture);
    m_strPicturePath = path;
}

std::intptr_t CLoginPopupWnd::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                            std::intptr_t lParam) {
    if (message != UM_USER_PICTURE_ARRIVED)
        return CPopupWnd::handleMessage(message, wParam, lParam);
    const auto* arrived = reinterpret_cast<const _tagUserPictureArrived*>(lParam);
    m_picture = QImage();
    m_strPicturePath.clear();
    m_pictureSize = QSize();
    if (arrived != nullptr && !arrived->m_strPath.isEmpty())
        LoadPicture(arrived->m_strPath);
    update();
    return 0;
}

QRect CLoginPopupWnd::PictureRect() const {
    if (m_strPicturePath.isEmpty() || m_picture.isNull())
        return {};
    return FitRectKeepAspect(m_picture.size(), m_pictureArea, kFitAlignCentre);
}

void CLoginPopupWnd::paintEvent(QPaintEvent* event) {
    CPopupWnd::paintEvent(event);
    if (m_strPicturePath.isEmpty() || m_picture.isNull())
        return;
    if (!m_pictureSize.isValid())
        m_pictureSize = m_picture.size();
    QPainter painter(this);
    painter.fillRect(m_pictureArea, Qt::white);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(FitRectKeepAspect(m_pictureSize, m_pictureArea, kFitAlignCentre), m_picture);
}

bool CLoginPopupWnd::OnStatusTextClick() {
    SetActivated(true);
    if (PopupKindActions* actions = ActionsFor("the login notice's action")) {
        // A call notice without a running console only goes.
        if (Text().contains(QString::fromUtf8(kPhoneCallMark)))
            ShowPhoneConsole(*actions);
        else
            actions->StartChat({m_strUserId});
    }
    StartCloseTimer(0);
    return true;
}

void CLoginPopupWnd::ShowPhoneConsole(PopupKindActions& actions) const {
    platform::ProgramBus* bus = actions.Bus();
    if (bus == nullptr)
        return;
    platform::WindowQuery query;
    query.caption = QString::fromLatin1(kPhoneConsoleTitle);
    const std::optional<platform::BusAddress> console = bus->findWindow(query);
    if (!console)
        return;
    // An empty text, its terminator alone: the console only shows itself.
    platform::CopyData record{CD_SHOW_PHONE_CONSOLE, QByteArray(1, '\0')};
    bus->send(*console, platform::WM_COPYDATA, static_cast<std::uintptr_t>(actions.MainWindowHandle().value()),
              platform::copyDataParam(record), &record);
}
