// The files the openers hand in and the reserved-sending window below the
// link.

#include <QCursor>

#include "client/messages/CFileListView.h"
#include "client/messages/CReservationSendSelectionWnd.h"
#include "client/messages/CSendItemView.h"
#include "core/CQuarrowMessengerApp.h"

namespace {
const char* const kFileInfoText = "\r\n\r\n파일 정보 : ";
}  // namespace

void CSendItemView::AddFiles(const QStringList& paths) {
    for (const QString& path : paths) {
        QString errorText;
        if (FileList().AddFile(path, errorText))
            continue;
        ShowErrorBox(errorText + QString::fromUtf8(kFileInfoText) + path,
                     CQuarrowMessengerApp::Instance().GetAppName());
    }
}

void CSendItemView::OnReservationLink() {
    const QRect link(m_link.mapToGlobal(QPoint(0, 0)), m_link.size());
    m_reservationWindow = CReservationSendSelectionWnd::Open(
        m_setup.reservationKind, &m_bReserved, &m_nReservedTime, handle(), link, this);
}

CReservationSendSelectionWnd* CSendItemView::ReservationWindow() const {
    return m_reservationWindow.data();
}
