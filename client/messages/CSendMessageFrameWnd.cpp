#include "client/messages/CSendMessageFrameWnd.h"

#include <QGuiApplication>
#include <QScreen>

#include "client/messages/CSendMessageView.h"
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
const char* const kPlacementSection = "MessageInfo";
const char* const kClassName = "Tessaly_SendMessageFrame";

}  // namespace

CSendMessageFrameWnd::CSendMessageFrameWnd(const QStringList& recipients)
    : CJSkinFrameWnd(QString::fromLatin1(kClassName)), m_saInitUserList(recipients) {}

CSendMessageFrameWnd::~CSendMessageFrameWnd() {
    // A frame deleted without being closed still ends its view while the
    // frame's own parts live.
    if (m_pView != nullptr) {
        SetSkinView(nullptr);
        delete m_pView;
        m_pView = nullptr;
    }
}

// --- ComposeWindow ---

bool CSendMessageFrameWnd::InitializeSkin(const QString& skinName, QString& errorText) {
    if (m_pView == nullptr && !Create()) {
        errorText = QString::fromUtf8(kNoViewText);
        return false;
    }
    return CJSkinFrameWnd::InitializeSkin(skinName, errorText, nullptr, false);
}

void CSendMessageFrameWnd::Place(const QRect& rect) {
    SetOuterGeometry(rect);
}

void CSendMessageFrameWnd::Centre() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    QRect place = frameGeometry();
    place.moveCenter(screen->availableGeometry().center());
    move(place.topLeft());
}

void CSendMessageFrameWnd::Show() {
    show();
    raise();
    activateWindow();
}

void CSendMessageFrameWnd::Close() {
    close();
}

// Files go to the view's attached-file list, one box per refused file.
void CSendMessageFrameWnd::AddFiles(const QStringList& paths) {
    if (m_pView != nullptr)
        m_pView->AddFiles(paths);
}

void CSendMessageFrameWnd::SetForward(const QString& path) {
    SetForwardMessage(path);
}

void CSendMessageFrameWnd::SetForwardMessage(const QString& path) {
    if (path.isEmpty() || m_pView == nullptr)
        return;
    m_pView->LoadForwardMessage(path);
}

void CSendMessageFrameWnd::SetRecipientCount(int count) {
    const QString caption = ClientSettingsReader().GetString(
        QString::fromLatin1(kCaptionSection), QString::fromLatin1(kCaptionKey), QString());
    SetCaptionText(QString::fromUtf8(kCaptionFormat).arg(caption).arg(count));
}

// --- messages ---

std::intptr_t CSendMessageFrameWnd::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                                  std::intptr_t lParam) {
    if (message == UM_SKIN_CHANGED) {
        OnSkinChanged();
        return 0;
    }
    return CJSkinFrameWnd::handleMessage(message, wParam, lParam);
}

// A note being written stays open whatever the new skin does.
void CSendMessageFrameWnd::OnSkinChanged() {
    QString errorText;
    if (InitializeSkinInner(SkinNameSetting(ClientSettingsReader()), errorText, nullptr, false)) {
        repaint();
        return;
    }
    update();
    ShowSkinErrorBox(this, errorText);
}

bool CSendMessageFrameWnd::IsDestroyWnd() {
    return m_pView == nullptr || !m_pView->IsSending();
}

// --- skin ---

bool CSendMessageFrameWnd::InitializeSkinInner(const QString& skinName, QString& errorText,
                                               const CSkinManager* manager, bool skipView) {
    // The frame has no controls of its own beyond the caption buttons.
    return InitializeSkinWithControls(skinName, QString::fromLatin1(kSkinFile), errorText, manager,
                                      skipView, [](const CSkinManager&, QString&) { return true; });
}

bool CSendMessageFrameWnd::InitializeSkinView(const QString& skinName, QString& errorText,
                                              const CSkinManager* manager) {
    if (m_pView == nullptr) {
        errorText = QString::fromUtf8(kNoViewText);
        return false;
    }
    return CJSkinFrameWnd::InitializeSkinView(skinName, errorText, manager);
}

void CSendMessageFrameWnd::SkinControlAdjustPosition() {
    if (IsSkinInitialized())
        CJSkinFrameWnd::SkinControlAdjustPosition();
}

// --- view ---

bool CSendMessageFrameWnd::CreateView() {
    auto* view = new CSendMessageView(m_saInitUserList, this);
    m_saInitUserList.clear();
    if (!view->Create(this)) {
        delete view;
        CLogFile::Instance().Write(
            "[ ERROR ] CSendMessageFrameWnd::CreateView() - view not created.");
        return false;
    }
    view->show();
    m_pView = view;
    SetSkinView(view);
    return true;
}

void CSendMessageFrameWnd::DestroyView() {
    WritePlacement();
    CSendMessageView* view = m_pView;
    if (view == nullptr)
        return;
    m_pView = nullptr;
    SetSkinView(nullptr);
    delete view;
}

void CSendMessageFrameWnd::WritePlacement() const {
    const CIniWriter settings = ClientSettingsWriter();
    const QString section = QString::fromLatin1(kPlacementSection);
    const QRect place = frameGeometry();
    settings.WriteInt(section, QStringLiteral("SEND_MESSAGE_LEFT"), place.left());
    settings.WriteInt(section, QStringLiteral("SEND_MESSAGE_TOP"), place.top());
    settings.WriteInt(section, QStringLiteral("SEND_MESSAGE_RIGHT"), place.left() + place.width());
    settings.WriteInt(section, QStringLiteral("SEND_MESSAGE_BOTTOM"), place.top() + place.height());
}
