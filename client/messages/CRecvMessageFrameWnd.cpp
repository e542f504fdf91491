#include "client/messages/CRecvMessageFrameWnd.h"

#include "client/messages/CRecvMessageView.h"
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
        SavePlacement(kPlaceSection, "RECV_MESSAGE");
    CReceivedItemFrameWnd::DestroyView();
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
