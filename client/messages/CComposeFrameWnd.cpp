#include "client/messages/CComposeFrameWnd.h"

#include <QGuiApplication>
#include <QScreen>

#include "client/popups/PopupMessages.h"
#include "core/CIniReader.h"
#include "core/CIniWriter.h"
#include "core/CLogFile.h"
#include "core/ClientSettings.h"
#include "skin/CJSkinView.h"
#include "skin/CSkinManager.h"
#include "skin/SkinErrorBox.h"

namespace {
const char* const kNoViewText = "CJSkinView 윈도우가 생성되지 않았습니다.(생성 오류).";
const char* const kCaptionSection = "OtherAppCaptionInfo";
}  // namespace

CComposeFrameWnd::CComposeFrameWnd(const Names& names)
    : CJSkinFrameWnd(QString::fromLatin1(names.className)), m_names(names) {}

// --- ComposeWindow ---

bool CComposeFrameWnd::InitializeSkin(const QString& skinName, QString& errorText) {
    if (m_pView == nullptr && !Create()) {
        errorText = QString::fromUtf8(kNoViewText);
        return false;
    }
    return CJSkinFrameWnd::InitializeSkin(skinName, errorText, nullptr, false);
}

void CComposeFrameWnd::Place(const QRect& rect) {
    SetOuterGeometry(rect);
}

void CComposeFrameWnd::Centre() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    QRect place = frameGeometry();
    place.moveCenter(screen->availableGeometry().center());
    move(place.topLeft());
}

void CComposeFrameWnd::Show() {
    show();
    raise();
    activateWindow();
}

void CComposeFrameWnd::Close() {
    close();
}

QString CComposeFrameWnd::CaptionSetting() const {
    return ClientSettingsReader().GetString(QString::fromLatin1(kCaptionSection),
                                            QString::fromLatin1(m_names.captionKey), QString());
}

// --- messages ---

std::intptr_t CComposeFrameWnd::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                              std::intptr_t lParam) {
    if (message == UM_SKIN_CHANGED) {
        OnSkinChanged();
        return 0;
    }
    return CJSkinFrameWnd::handleMessage(message, wParam, lParam);
}

void CComposeFrameWnd::OnSkinChanged() {
    QString errorText;
    if (InitializeSkinInner(SkinNameSetting(ClientSettingsReader()), errorText, nullptr, false)) {
        repaint();
        return;
    }
    update();
    ShowSkinErrorBox(this, errorText);
}

// While the view sends, the close button does nothing (any WM_CLOSE still
// closes the window).
bool CComposeFrameWnd::IsDestroyWnd() {
    return m_pView == nullptr || !IsViewSending();
}

// --- skin ---

bool CComposeFrameWnd::InitializeSkinInner(const QString& skinName, QString& errorText,
                                           const CSkinManager* manager, bool skipView) {
    return InitializeSkinWithControls(skinName, QString::fromLatin1(m_names.skinFile), errorText,
                                      manager, skipView,
                                      [](const CSkinManager&, QString&) { return true; });
}

bool CComposeFrameWnd::InitializeSkinView(const QString& skinName, QString& errorText,
                                          const CSkinManager* manager) {
    if (m_pView == nullptr) {
        errorText = QString::fromUtf8(kNoViewText);
        return false;
    }
    return CJSkinFrameWnd::InitializeSkinView(skinName, errorText, manager);
}

void CComposeFrameWnd::SkinControlAdjustPosition() {
    if (IsSkinInitialized())
        CJSkinFrameWnd::SkinControlAdjustPosition();
}

// --- view ---

bool CComposeFrameWnd::CreateView() {
    CJSkinView* view = MakeView();
    if (view == nullptr) {
        CLogFile::Instance().Write("[ ERROR ] %s::CreateView() - view not created.",
                                   m_names.className);
        return false;
    }
    view->show();
    m_pView = view;
    SetSkinView(view);
    return true;
}

void CComposeFrameWnd::DestroyView() {
    WritePlacement();
    EndView();
}

void CComposeFrameWnd::EndView() {
    CJSkinView* view = m_pView;
    if (view == nullptr)
        return;
    m_pView = nullptr;
    SetSkinView(nullptr);
    delete view;
}

void CComposeFrameWnd::WritePlacement() const {
    const CIniWriter settings = ClientSettingsWriter();
    const QString section = QString::fromLatin1(m_names.placementSection);
    const QString start = QString::fromLatin1(m_names.placementKeyStart);
    const QRect place = frameGeometry();
    settings.WriteInt(section, start + QStringLiteral("LEFT"), place.left());
    settings.WriteInt(section, start + QStringLiteral("TOP"), place.top());
    settings.WriteInt(section, start + QStringLiteral("RIGHT"), place.left() + place.width());
    settings.WriteInt(section, start + QStringLiteral("BOTTOM"), place.top() + place.height());
}
