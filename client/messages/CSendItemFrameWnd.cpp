#include "client/messages/CSendItemFrameWnd.h"

#include <QGuiApplication>
#include <QScreen>

#include "client/messages/CSendItemView.h"
#include "client/popups/PopupMessages.h"
#include "core/CIniReader.h"
#include "core/CIniWriter.h"
#include "core/CLogFile.h"
#include "core/ClientSettings.h"
#include "skin/CSkinManager.h"
#include "skin/SkinErrorBox.h"

namespace {

const char* const kNoViewText = "CJSkinView 윈도우가 생성되지 않았습니다.(생성 오류).";
const char* const kCaptionFormat = "%1 (수신자 : %2명)";
const char* const kCaptionSection = "OtherAppCaptionInfo";

}  // namespace

CSendItemFrameWnd::CSendItemFrameWnd(const SendItemFrameSetup& setup, const QStringList& recipients)
    : CJSkinFrameWnd(QString::fromLatin1(setup.className)),
      m_setup(setup),
      m_saInitUserList(recipients) {}

CSendItemFrameWnd::~CSendItemFrameWnd() {
    // A frame deleted without being closed still ends its view while the
    // frame's own parts live.
    if (m_pView != nullptr) {
        SetSkinView(nullptr);
        delete m_pView;
        m_pView = nullptr;
    }
}

// --- ComposeWindow ---

bool CSendItemFrameWnd::InitializeSkin(const QString& skinName, QString& errorText) {
    if (m_pView == nullptr && !Create()) {
        errorText = QString::fromUtf8(kNoViewText);
        return false;
    }
    return CJSkinFrameWnd::InitializeSkin(skinName, errorText, nullptr, false);
}

void CSendItemFrameWnd::Place(const QRect& rect) {
    SetOuterGeometry(rect);
}

void CSendItemFrameWnd::Centre() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    QRect place = frameGeometry();
    place.moveCenter(screen->availableGeometry().center());
    move(place.topLeft());
}

void CSendItemFrameWnd::Show() {
    show();
    raise();
    activateWindow();
}

void CSendItemFrameWnd::Close() {
    close();
}

// Files go to the view's attached-file list, one box per refused file.
void CSendItemFrameWnd::AddFiles(const QStringList& paths) {
    if (m_pView != nullptr)
        m_pView->AddFiles(paths);
}

void CSendItemFrameWnd::SetForward(const QString& path) {
    if (path.isEmpty() || m_pView == nullptr)
        return;
    m_pView->LoadForwardItem(path);
}

void CSendItemFrameWnd::SetRecipientCount(int count) {
    const QString caption = ClientSettingsReader().GetString(
        QString::fromLatin1(kCaptionSection), QString::fromLatin1(m_setup.captionKey), QString());
    SetCaptionText(QString::fromUtf8(kCaptionFormat).arg(caption).arg(count));
}

// --- messages ---

std::intptr_t CSendItemFrameWnd::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                               std::intptr_t lParam) {
    if (message == UM_SKIN_CHANGED) {
        OnSkinChanged();
        return 0;
    }
    return CJSkinFrameWnd::handleMessage(message, wParam, lParam);
}

// An item being written stays open whatever the new skin does.
void CSendItemFrameWnd::OnSkinChanged() {
    QString errorText;
    if (InitializeSkinInner(SkinNameSetting(ClientSettingsReader()), errorText, nullptr, false)) {
        repaint();
        return;
    }
    update();
    ShowSkinErrorBox(this, errorText);
}

bool CSendItemFrameWnd::IsDestroyWnd() {
    return m_pView == nullptr || !m_pView->IsSending();
}

// --- skin ---

bool CSendItemFrameWnd::InitializeSkinInner(const QString& skinName, QString& errorText,
                                            const CSkinManager* manager, bool skipView) {
    // The frame has no controls of its own beyond the caption buttons.
    return InitializeSkinWithControls(skinName, QString::fromLatin1(m_setup.skinFile), errorText,
                                      manager, skipView,
                                      [](const CSkinManager&, QString&) { return true; });
}

bool CSendItemFrameWnd::InitializeSkinView(const QString& skinName, QString& errorText,
                                           const CSkinManager* manager) {
    if (m_pView == nullptr) {
        errorText = QString::fromUtf8(kNoViewText);
        return false;
    }
    return CJSkinFrameWnd::InitializeSkinView(skinName, errorText, manager);
}

void CSendItemFrameWnd::SkinControlAdjustPosition() {
    if (IsSkinInitialized())
        CJSkinFrameWnd::SkinControlAdjustPosition();
}

// --- view ---

bool CSendItemFrameWnd::CreateView() {
    CSendItemView* view = MakeView(m_saInitUserList);
    m_saInitUserList.clear();
    if (!view->Create(this)) {
        delete view;
        CLogFile::Instance().Write("[ ERROR ] %s::CreateView() - view not created.",
                                   m_setup.className);
        return false;
    }
    view->show();
    m_pView = view;
    SetSkinView(view);
    return true;
}

void CSendItemFrameWnd::DestroyView() {
    WritePlacement();
    CSendItemView* view = m_pView;
    if (view == nullptr)
        return;
    m_pView = nullptr;
    SetSkinView(nullptr);
    delete view;
}

void CSendItemFrameWnd::WritePlacement() const {
    const CIniWriter settings = ClientSettingsWriter();
    const QString section = QString::fromLatin1(m_setup.placementSection);
    const QString prefix = QString::fromLatin1(m_setup.placementPrefix);
    const QRect place = frameGeometry();
    settings.WriteInt(section, prefix + QStringLiteral("LEFT"), place.left());
    settings.WriteInt(section, prefix + QStringLiteral("TOP"), place.top());
    settings.WriteInt(section, prefix + QStringLiteral("RIGHT"), place.left() + place.width());
    settings.WriteInt(section, prefix + QStringLiteral("BOTTOM"), place.top() + place.height());
}
