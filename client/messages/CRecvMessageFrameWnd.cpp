#include "client/messages/CRecvMessageFrameWnd.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>

#include "client/messages/CRecvMessageView.h"
#include "core/CLogFile.h"
#include "core/ClientSettings.h"
#include "platform/MessageDispatcher.h"
#include "platform/WindowMessages.h"
#include "skin/CSkinManager.h"
#include "skin/SkinErrorBox.h"
#include "skin/SkinRectOps.h"

namespace {

const char* const kSkinFile = "RecvMessage.xml";
const char* const kNoViewText = "CJSkinView 윈도우가 생성되지 않았습니다.(생성 오류).";
const char* const kPlaceSection = "MessageInfo";
constexpr std::uint32_t UM_SKIN_CHANGED = platform::WM_USER + 607;

}  // namespace

CRecvMessageFrameWnd::CRecvMessageFrameWnd(const QString& dataFilePath,
                                           platform::WindowHandle popup)
    : CJSkinFrameWnd(QString()), m_strDataFilePath(dataFilePath), m_hPopupWnd(popup) {}

CRecvMessageFrameWnd::~CRecvMessageFrameWnd() {
    if (m_bWatchingInput)
        qApp->removeEventFilter(this);
    if (CRecvMessageView* view = m_pView) {
        m_pView = nullptr;
        SetSkinView(nullptr);
        delete view;
    }
}

// --- view ---

// The window's first moment: unread, flashing, watching for the first touch.
bool CRecvMessageFrameWnd::CreateView() {
    auto* view = new CRecvMessageView(m_strDataFilePath, this);
    if (!view->Create(this)) {
        delete view;
        CLogFile::Instance().WriteText(
            QStringLiteral("[ ERROR ] CRecvMessageFrameWnd::CreateView() - view not created."));
        return false;
    }
    view->show();
    m_pView = view;
    SetSkinView(view);
    m_nUnread = 1;
    platform::setTimer(GetWindowHandle(), kFlashTimer, kFlashPeriodMs);
    qApp->installEventFilter(this);
    m_bWatchingInput = true;
    return true;
}

void CRecvMessageFrameWnd::DestroyView() {
    SavePlacement();
    CRecvMessageView* view = m_pView;
    if (view == nullptr)
        return;
    m_pView = nullptr;
    SetSkinView(nullptr);
    delete view;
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

void CRecvMessageFrameWnd::OnFlashTimer() {
    m_nFlashState = m_nFlashState != 0 ? 0 : 1;
    if (m_nFlashState != 0)
        QApplication::alert(this, static_cast<int>(kFlashPeriodMs));
}

void CRecvMessageFrameWnd::OnFirstTouch() {
    if (m_hPopupWnd) {
        platform::postMessage(m_hPopupWnd, platform::WM_CLOSE);
        m_hPopupWnd = {};
    }
    if (m_pView != nullptr)
        m_pView->ConfirmRead();
    m_nUnread = 0;
    platform::killTimer(GetWindowHandle(), kFlashTimer);
    if (m_bWatchingInput) {
        qApp->removeEventFilter(this);
        m_bWatchingInput = false;
    }
}

bool CRecvMessageFrameWnd::IsInsideFrame(const QObject* object) const {
    if (!object->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(object);
    return widget == this || isAncestorOf(widget);
}

bool CRecvMessageFrameWnd::eventFilter(QObject* watched, QEvent* event) {
    if (m_nUnread != 0 && IsInsideFrame(watched)) {
        bool touch = event->type() == QEvent::KeyPress;
        if (event->type() == QEvent::MouseButtonPress) {
            const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
            touch = button == Qt::LeftButton || button == Qt::RightButton;
        }
        if (touch)
            OnFirstTouch();
    }
    return CJSkinFrameWnd::eventFilter(watched, event);
}

// A minimised window the window system calls active has not been seen yet:
// its restoring while active is the touch.
void CRecvMessageFrameWnd::changeEvent(QEvent* event) {
    CJSkinFrameWnd::changeEvent(event);
    const bool shown = isVisible() && !isMinimized() && isActiveWindow();
    const bool activated = event->type() == QEvent::ActivationChange ||
                           event->type() == QEvent::WindowStateChange;
    if (activated && shown && m_nUnread != 0)
        OnFirstTouch();
}

// --- messages ---

std::intptr_t CRecvMessageFrameWnd::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                                  std::intptr_t lParam) {
    if (message == platform::WM_TIMER) {
        if (wParam == kFlashTimer)
            OnFlashTimer();
        return 0;
    }
    if (message == UM_SKIN_CHANGED) {
        OnSkinChanged();
        return 0;
    }
    return CJSkinFrameWnd::handleMessage(message, wParam, lParam);
}

// --- skin ---

void CRecvMessageFrameWnd::OnSkinChanged() {
    QString errorText;
    if (!CJSkinFrameWnd::InitializeSkin(SkinNameSetting(ClientSettingsReader()), errorText,
                                        nullptr, false))
        ShowSkinErrorBox(this, errorText);
    update();
}

bool CRecvMessageFrameWnd::InitializeSkinInner(const QString& skinName, QString& errorText,
                                               const CSkinManager* manager, bool skipView) {
    return InitializeSkinWithControls(
        skinName, QString::fromLatin1(kSkinFile), errorText, manager, skipView,
        [this](const CSkinManager&, QString&) {
            // The skin chooser and the logout find the window by the
            // configured caption; the skin's caption stays the painted one.
            const QString caption = ClientSettingsReader().GetString(
                QStringLiteral("OtherAppCaptionInfo"), QStringLiteral("RCV_MSG_DLG_CAPTION_TEXT"),
                QString());
            if (!caption.isEmpty())
                setWindowTitle(caption);
            return true;
        });
}

bool CRecvMessageFrameWnd::InitializeSkinView(const QString& skinName, QString& errorText,
                                              const CSkinManager* manager) {
    if (m_pView == nullptr) {
        errorText = QString::fromUtf8(kNoViewText);
        return false;
    }
    return CJSkinFrameWnd::InitializeSkinView(skinName, errorText, manager);
}

void CRecvMessageFrameWnd::SkinControlAdjustPosition() {
    if (IsSkinInitialized())
        CJSkinFrameWnd::SkinControlAdjustPosition();
}
