#include "client/messages/CSendGroupMessageFrameWnd.h"

#include <QGuiApplication>
#include <QScreen>

#include "client/messages/CSendGroupMessageView.h"
#include "client/popups/PopupMessages.h"
#include "core/CIniWriter.h"
#include "core/CLogFile.h"
#include "core/ClientSettings.h"
#include "core/DroppedUsers.h"
#include "skin/CSkinManager.h"
#include "skin/SkinErrorBox.h"

namespace {

const char* const kNoViewText = "CJSkinView 윈도우가 생성되지 않았습니다.(생성 오류).";
const char* const kCaptionFormat = "%1 (수신부서 : %2개, 수신자 : %3명)";
const char* const kCaptionSection = "OtherAppCaptionInfo";
const char* const kPlacementSection = "GroupMessageInfo";
const char* const kClassName = "Tessaly_SendGroupMessageFrame";

}  // namespace

CSendGroupMessageFrameWnd::CSendGroupMessageFrameWnd(const QStringList& userIds,
                                                     const QString& departmentId,
                                                     int withSubDepartments)
    : CJSkinFrameWnd(QString::fromLatin1(kClassName)),
      m_initialUserIds(userIds),
      m_initialDepartmentId(departmentId),
      m_initialWithSubDepartments(withSubDepartments) {}

CSendGroupMessageFrameWnd::~CSendGroupMessageFrameWnd() {
    if (m_pView != nullptr) {
        SetSkinView(nullptr);
        delete m_pView;
        m_pView = nullptr;
    }
}

// --- ComposeWindow ---

bool CSendGroupMessageFrameWnd::InitializeSkin(const QString& skinName, QString& errorText) {
    if (m_pView == nullptr && !Create()) {
        errorText = QString::fromUtf8(kNoViewText);
        return false;
    }
    return CJSkinFrameWnd::InitializeSkin(skinName, errorText, nullptr, false);
}

void CSendGroupMessageFrameWnd::Place(const QRect& rect) {
    SetOuterGeometry(rect);
}

void CSendGroupMessageFrameWnd::Centre() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    QRect place = frameGeometry();
    place.moveCenter(screen->availableGeometry().center());
    move(place.topLeft());
}

void CSendGroupMessageFrameWnd::Show() {
    show();
    raise();
    activateWindow();
}

void CSendGroupMessageFrameWnd::Close() {
    close();
}

void CSendGroupMessageFrameWnd::AddFiles(const QStringList& paths) {
    if (m_pView != nullptr)
        m_pView->AddFiles(paths);
}

void CSendGroupMessageFrameWnd::UpdateCaption(int departments, int users) {
    const QString caption = ClientSettingsReader().GetString(
        QString::fromLatin1(kCaptionSection), QString::fromLatin1(kCaptionKey), QString());
    SetCaptionText(QString::fromUtf8(kCaptionFormat).arg(caption).arg(departments).arg(users));
    update();
}

// --- messages ---

std::intptr_t CSendGroupMessageFrameWnd::handleMessage(std::uint32_t message,
                                                       std::uintptr_t wParam,
                                                       std::intptr_t lParam) {
    if (message == UM_SKIN_CHANGED) {
        OnSkinChanged();
        return 0;
    }
    // Entries dropped anywhere on the window are the view's.
    if (message == UM_ADD_USERS) {
        if (m_pView != nullptr)
            return m_pView->handleMessage(message, wParam, lParam);
        return 0;
    }
    return CJSkinFrameWnd::handleMessage(message, wParam, lParam);
}

// The message being written stays open whatever the new skin does.
void CSendGroupMessageFrameWnd::OnSkinChanged() {
    QString errorText;
    if (InitializeSkinInner(SkinNameSetting(ClientSettingsReader()), errorText, nullptr, false)) {
        repaint();
        return;
    }
    update();
    ShowSkinErrorBox(this, errorText);
}

bool CSendGroupMessageFrameWnd::IsDestroyWnd() {
    return m_pView == nullptr || !m_pView->IsSending();
}

// --- skin ---

bool CSendGroupMessageFrameWnd::InitializeSkinInner(const QString& skinName, QString& errorText,
                                                    const CSkinManager* manager, bool skipView) {
    // The frame has no controls of its own beyond the caption buttons.
    return InitializeSkinWithControls(skinName, QString::fromLatin1(kSkinFile), errorText, manager,
                                      skipView, [](const CSkinManager&, QString&) { return true; });
}

bool CSendGroupMessageFrameWnd::InitializeSkinView(const QString& skinName, QString& errorText,
                                                   const CSkinManager* manager) {
    if (m_pView == nullptr) {
        errorText = QString::fromUtf8(kNoViewText);
        return false;
    }
    return CJSkinFrameWnd::InitializeSkinView(skinName, errorText, manager);
}

void CSendGroupMessageFrameWnd::SkinControlAdjustPosition() {
    if (IsSkinInitialized())
        CJSkinFrameWnd::SkinControlAdjustPosition();
}

// --- view ---

bool CSendGroupMessageFrameWnd::CreateView() {
    auto* view = new CSendGroupMessageView(m_initialUserIds, m_initialDepartmentId,
                                           m_initialWithSubDepartments, this);
    m_initialUserIds.clear();
    m_initialDepartmentId.clear();
    if (!view->Create(this)) {
        delete view;
        CLogFile::Instance().Write(
            "[ ERROR ] CSendGroupMessageFrameWnd::CreateView() - view not created.");
        return false;
    }
    view->show();
    m_pView = view;
    SetSkinView(view);
    return true;
}

void CSendGroupMessageFrameWnd::DestroyView() {
    WritePlacement();
    CSendGroupMessageView* view = m_pView;
    if (view == nullptr)
        return;
    m_pView = nullptr;
    SetSkinView(nullptr);
    delete view;
}

void CSendGroupMessageFrameWnd::WritePlacement() const {
    const CIniWriter settings = ClientSettingsWriter();
    const QString section = QString::fromLatin1(kPlacementSection);
    const QRect place = frameGeometry();
    settings.WriteInt(section, QStringLiteral("SEND_GROUP_MESSAGE_LEFT"), place.left());
    settings.WriteInt(section, QStringLiteral("SEND_GROUP_MESSAGE_TOP"), place.top());
    settings.WriteInt(section, QStringLiteral("SEND_GROUP_MESSAGE_RIGHT"),
                      place.left() + place.width());
    settings.WriteInt(section, QStringLiteral("SEND_GROUP_MESSAGE_BOTTOM"),
                      place.top() + place.height());
}
