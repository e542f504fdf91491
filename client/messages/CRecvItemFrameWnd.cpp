#include "client/messages/CRecvItemFrameWnd.h"

#include "client/mainwnd/StoredWindowRect.h"
#include "client/messages/CRecvItemView.h"
#include "core/CLogFile.h"
#include "core/ClientSettings.h"
#include "platform/MessageDispatcher.h"
#include "platform/WindowMessages.h"
#include "skin/SkinErrorBox.h"

CRecvItemFrameWnd::CRecvItemFrameWnd(const QString& dataFilePath, platform::WindowHandle popup,
                                     const char* skinFile, const char* captionKey, Place place)
    : CReceivedItemFrameWnd(QString(), skinFile, captionKey),
      m_strDataFilePath(dataFilePath),
      m_hPopupWnd(popup),
      m_place(place) {}

CRecvItemView* CRecvItemFrameWnd::ItemView() const {
    return static_cast<CRecvItemView*>(View());
}

QString CRecvItemFrameWnd::Key(const char* name) const {
    return QString::fromLatin1(m_place.keyPrefix) + u'_' + QLatin1String(name);
}

CRecvItemFrameWnd* CRecvItemFrameWnd::OpenAsArrived(CRecvItemFrameWnd* frame, QString* skinError) {
    if (!frame->Create()) {
        CLogFile::Instance().WriteText(
            QStringLiteral("[ ERROR ] CRecvItemFrameWnd::OpenAsArrived() - the window was not "
                           "made: %1")
                .arg(frame->m_strDataFilePath));
        delete frame;
        return nullptr;
    }
    QString errorText;
    if (!frame->InitializeSkin(SkinNameSetting(ClientSettingsReader()), errorText, nullptr,
                               false)) {
        if (skinError)
            *skinError = errorText;
        else
            ShowSkinErrorBox(nullptr, errorText);
        return nullptr;
    }
    frame->ShowMinimisedWhereItLastClosed();
    return frame;
}

void CRecvItemFrameWnd::ShowMinimisedWhereItLastClosed() {
    const StoredWindowRect stored =
        ReadStoredWindowRect(ClientSettingsReader(), QString::fromLatin1(m_place.section),
                             Key("LEFT"), Key("TOP"), Key("RIGHT"), Key("BOTTOM"));
    const QSize screen = PrimaryScreenSize();
    QRect place = stored.ToRect();
    if (IsStoredWindowRectOffScreen(stored, screen)) {
        place.setSize(size());
        place.moveCenter(QRect(QPoint(0, 0), screen).center());
    }
    setGeometry(place);
    setAttribute(Qt::WA_ShowWithoutActivating);
    showMinimized();
}

// --- view ---

void CRecvItemFrameWnd::DestroyView() {
    if (View() != nullptr)
        SavePlacement(m_place.section, m_place.keyPrefix);
    CReceivedItemFrameWnd::DestroyView();
}

// --- first touch ---

void CRecvItemFrameWnd::OnFirstTouch() {
    if (m_hPopupWnd) {
        platform::postMessage(m_hPopupWnd, platform::WM_CLOSE);
        m_hPopupWnd = {};
    }
    if (CRecvItemView* view = ItemView())
        view->ConfirmRead();
    m_nUnread = 0;
}
