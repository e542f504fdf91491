#include "client/messages/CReceivedItemFrameWnd.h"

#include "client/popups/PopupMessages.h"
#include "core/CLogFile.h"
#include "core/ClientSettings.h"
#include "platform/WindowMessages.h"
#include "skin/CSkinManager.h"
#include "skin/SkinErrorBox.h"

namespace {

const char* const kNoViewText = "CJSkinView 윈도우가 생성되지 않았습니다.(생성 오류).";

}  // namespace

CReceivedItemFrameWnd::CReceivedItemFrameWnd(const QString& className, const char* skinFile,
                                       const char* captionKey)
    : CJSkinFrameWnd(className),
      m_skinFile(skinFile),
      m_captionKey(captionKey),
      m_attention(*this, [this] { OnFirstTouch(); }) {}

CReceivedItemFrameWnd::~CReceivedItemFrameWnd() {
    DestroyView();
}

// The window's first moment: from here it asks for attention.
bool CReceivedItemFrameWnd::CreateView() {
    CCommandSkinView* view = MakeView();
    if (!view->Create(this)) {
        delete view;
        CLogFile::Instance().WriteText(
            QStringLiteral("[ ERROR ] %1 - the view was not created.").arg(QLatin1String(m_skinFile)));
        return false;
    }
    view->show();
    m_pView = view;
    SetSkinView(view);
    m_attention.Start(GetWindowHandle());
    return true;
}

void CReceivedItemFrameWnd::DestroyView() {
    CCommandSkinView* view = m_pView;
    if (view == nullptr)
        return;
    m_pView = nullptr;
    SetSkinView(nullptr);
    delete view;
}

std::intptr_t CReceivedItemFrameWnd::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                                std::intptr_t lParam) {
    if (message == platform::WM_TIMER && wParam == FrameAttention::kFlashTimer) {
        m_attention.OnFlashTimer();
        return 0;
    }
    if (message == UM_SKIN_CHANGED) {
        OnSkinChanged();
        return 0;
    }
    return CJSkinFrameWnd::handleMessage(message, wParam, lParam);
}

void CReceivedItemFrameWnd::SavePlacement(const char* section, const char* keyPrefix) const {
    const QRect place = isMinimized() ? normalGeometry() : frameGeometry();
    CIniWriter writer = ClientSettingsWriter();
    const QString name = QString::fromLatin1(section);
    const QString prefix = QString::fromLatin1(keyPrefix);
    writer.WriteInt(name, prefix + QStringLiteral("_LEFT"), place.left());
    writer.WriteInt(name, prefix + QStringLiteral("_TOP"), place.top());
    writer.WriteInt(name, prefix + QStringLiteral("_RIGHT"), place.left() + place.width());
    writer.WriteInt(name, prefix + QStringLiteral("_BOTTOM"), place.top() + place.height());
}

void CReceivedItemFrameWnd::OnSkinChanged() {
    QString errorText;
    if (!CJSkinFrameWnd::InitializeSkin(SkinNameSetting(ClientSettingsReader()), errorText,
                                        nullptr, false))
        ShowSkinErrorBox(this, errorText);
    update();
}

bool CReceivedItemFrameWnd::InitializeSkinInner(const QString& skinName, QString& errorText,
                                             const CSkinManager* manager, bool skipView) {
    return InitializeSkinWithControls(
        skinName, QString::fromLatin1(m_skinFile), errorText, manager, skipView,
        [this](const CSkinManager&, QString&) {
            if (m_captionKey == nullptr)
                return true;
            const QString caption = ClientSettingsReader().GetString(
                QStringLiteral("OtherAppCaptionInfo"), QString::fromLatin1(m_captionKey),
                QString());
            if (!caption.isEmpty())
                setWindowTitle(caption);
            return true;
        });
}

bool CReceivedItemFrameWnd::InitializeSkinView(const QString& skinName, QString& errorText,
                                            const CSkinManager* manager) {
    if (m_pView == nullptr) {
        errorText = QString::fromUtf8(kNoViewText);
        return false;
    }
    return CJSkinFrameWnd::InitializeSkinView(skinName, errorText, manager);
}

void CReceivedItemFrameWnd::SkinControlAdjustPosition() {
    if (IsSkinInitialized())
        CJSkinFrameWnd::SkinControlAdjustPosition();
}
