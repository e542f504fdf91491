// The attached-file list in the splitter's third pane, the files the
// openers hand in, and the reserved-sending window below the link.

#include <QCursor>

#include "client/messages/CFileListView.h"
#include "client/messages/CFileListViewWrapper.h"
#include "client/messages/CReservationSendSelectionWnd.h"
#include "client/messages/CSendMessageView.h"
#include "core/CLogFile.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientSettings.h"
#include "platform/Prompt.h"

namespace {
const char* const kFileInfoText = "\r\n\r\n파일 정보 : ";
}  // namespace

void CSendMessageView::CreateAttachmentPane() {
    m_attachmentPane = new CFileListViewWrapper();
    m_attachmentPane->setObjectName(QStringLiteral("attachmentPane"));
}

// The wrapper reads its header from its own skin file, as the view's skin
// changes; a header that cannot be read leaves the list without one.
void CSendMessageView::InitializeAttachmentSkin() {
    QString errorText;
    if (!m_attachmentPane->InitializeSkin(SkinNameSetting(ClientSettingsReader()), errorText,
                                          nullptr, false)) {
        CLogFile::Instance().Write(
            "[ ERROR ] CSendMessageView::InitializeAttachmentSkin() - %s",
            errorText.toUtf8().constData());
    }
}

CFileListView& CSendMessageView::FileList() const {
    return *m_attachmentPane->GetFileListView();
}

void CSendMessageView::AddFiles(const QStringList& paths) {
    for (const QString& path : paths) {
        QString errorText;
        if (FileList().AddFile(path, errorText))
            continue;
        platform::PromptRequest box;
        box.caption = CQuarrowMessengerApp::Instance().GetAppName();
        box.text = errorText + QString::fromUtf8(kFileInfoText) + path;
        box.icon = platform::PromptIcon::Error;
        box.owner = this;
        platform::prompt().ask(box);
    }
}

void CSendMessageView::OnReservationLink() {
    const QRect link(m_link.mapToGlobal(QPoint(0, 0)), m_link.size());
    m_reservationWindow = CReservationSendSelectionWnd::Open(
        CReservationSendSelectionWnd::kNoteKind, &m_bReserved, &m_nReservedTime, handle(), link,
        this);
}

CReservationSendSelectionWnd* CSendMessageView::ReservationWindow() const {
    return m_reservationWindow.data();
}
