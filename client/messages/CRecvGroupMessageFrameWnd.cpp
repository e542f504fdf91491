#include "client/messages/CRecvGroupMessageFrameWnd.h"

#include <QGuiApplication>
#include <QScreen>

#include "client/messages/CRecvGroupMessageView.h"
#include "platform/MessageDispatcher.h"
#include "platform/WindowMessages.h"

namespace {

const char* const kSkinFile = "RecvGroupMessage.xml";
const char* const kPlaceSection = "GroupMessageInfo";
const char* const kPlacePrefix = "RECV_GROUP_MESSAGE";
const char* const kUrgentMark = " (긴급메시지)";

}  // namespace

CRecvGroupMessageFrameWnd::CRecvGroupMessageFrameWnd(const QString& dataFilePath,
                                                     platform::WindowHandle popup)
    : CReceivedItemFrameWnd(QString(), kSkinFile, nullptr),
      m_strDataFilePath(dataFilePath),
      m_hPopupWnd(popup) {}

CRecvGroupMessageView* CRecvGroupMessageFrameWnd::GetView() const {
    return static_cast<CRecvGroupMessageView*>(View());
}

void CRecvGroupMessageFrameWnd::SetCaption(const QString& text) {
    setWindowTitle(text);
    SetCaptionText(text);
    update();
}

void CRecvGroupMessageFrameWnd::MarkUrgent() {
    m_bUrgent = true;
    ApplyUrgentMark();
}

// A re-skin gives back the skin's caption alone.
void CRecvGroupMessageFrameWnd::ApplyUrgentMark() {
    const QString mark = QString::fromUtf8(kUrgentMark);
    if (m_bUrgent && !windowTitle().endsWith(mark))
        SetCaption(windowTitle() + mark);
}

bool CRecvGroupMessageFrameWnd::InitializeSkinInner(const QString& skinName, QString& errorText,
                                                    const CSkinManager* manager, bool skipView) {
    const bool done =
        CReceivedItemFrameWnd::InitializeSkinInner(skinName, errorText, manager, skipView);
    ApplyUrgentMark();
    return done;
}

// --- as the main frame opens it ---

bool CRecvGroupMessageFrameWnd::InitializeSkin(const QString& skinName, QString& errorText) {
    return CReceivedItemFrameWnd::InitializeSkin(skinName, errorText, nullptr, false);
}

void CRecvGroupMessageFrameWnd::Place(const QRect& rect) {
    SetOuterGeometry(rect);
}

void CRecvGroupMessageFrameWnd::Centre() {
    QRect place = frameGeometry();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        place.moveCenter(screen->geometry().center());
    move(place.topLeft());
}

void CRecvGroupMessageFrameWnd::Show() {
    show();
}

void CRecvGroupMessageFrameWnd::Close() {
    close();
}

// --- view ---

CCommandSkinView* CRecvGroupMessageFrameWnd::MakeView() {
    return new CRecvGroupMessageView(m_strDataFilePath, this);
}

void CRecvGroupMessageFrameWnd::DestroyView() {
    if (View() != nullptr)
        SavePlacement(kPlaceSection, kPlacePrefix);
    CReceivedItemFrameWnd::DestroyView();
}

void CRecvGroupMessageFrameWnd::OnFirstTouch() {
    if (m_hPopupWnd) {
        platform::postMessage(m_hPopupWnd, platform::WM_CLOSE);
        m_hPopupWnd = {};
    }
}
