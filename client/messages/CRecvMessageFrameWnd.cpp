#include "client/messages/CRecvMessageFrameWnd.h"

#include "client/messages/CRecvMessageView.h"
#include "core/ClientSettings.h"
#include "platform/MessageDispatcher.h"
#include "platform/WindowMessages.h"

namespace {

const char* const kSkinFile = "RecvMessage.xml";
const char* const kPlaceSection = "MessageInfo";

}  // namespace

CRecvMessageFrameWnd::CRecvMessageFrameWnd(const QString& dataFilePath,
                                           platform::WindowHandle popup)
    : CReceivedItemFrameWnd(QString(), kSkinFile, "RCV_MSG_DLG_CAPTION_TEXT"),
      m_strDataFilePath(dataFilePath),
      m_hPopupWnd(popup) {}

CRecvMessageView* CRecvMessageFrameWnd::GetView() const {
    return static_cast<CRecvMessageView*>(View());
}

// --- view ---

CCommandSkinView* CRecvMessageFrameWnd::MakeView() {
    return new CRecvMessageView(m_strDataFilePath, this);
}

void CRecvMessageFrameWnd::DestroyView() {
    if (View() != nullptr)
        SavePlacement();
    CReceivedItemFrameWnd::DestroyView();
}

void CRecvMessageFrameWnd::SavePlacement() const {
    const QRect place = isMinimized() ? normalGeometry() : frameGeometry();
    CIniWriter writer = ClientSettingsWriter();
    const QString section = QString::fromLatin1(kPlaceSection);
    writer.WriteInt(section, QStringLiteral("RECV_MESSAGE_LEFT"), place.left());
    writer.WriteInt(section, QStringLiteral("RECV_MESSAGE_TOP"), place.top());
    writer.WriteInt(section, QStringLiteral("RECV_MESSAGE_RIGHT"), place.left() + place.width());
    writer.WriteInt(section, QStringLiteral("RECV_MESSAGE_BOTTOM"), place.top() + place.height());
}

// --- first touch ---

void CRecvMessageFrameWnd::OnFirstTouch() {
    if (m_hPopupWnd) {
        platform::postMessage(m_hPopupWnd, platform::WM_CLOSE);
        m_hPopupWnd = {};
    }
    if (CRecvMessageView* view = GetView())
        view->ConfirmRead();
    m_nUnread = 0;
}
