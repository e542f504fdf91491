#include "client/messages/CSendGroupMessageFrameWnd.h"

#include "client/messages/CSendGroupMessageView.h"
#include "core/CLogFile.h"
#include "core/ClientSettings.h"
#include "core/DroppedUsers.h"

namespace {

const char* const kCaptionFormat = "%1 (수신부서 : %2개, 수신자 : %3명)";
const char* const kCaptionSection = "OtherAppCaptionInfo";

}  // namespace

CSendGroupMessageFrameWnd::CSendGroupMessageFrameWnd(const QStringList& userIds,
                                                     const QString& departmentId,
                                                     int withSubDepartments)
    : CComposeFrameWnd(
          {"Tessaly_SendGroupMessageFrame", kSkinFile, "GroupMessageInfo", "SEND_GROUP_MESSAGE_"}),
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

std::intptr_t CSendGroupMessageFrameWnd::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                                       std::intptr_t lParam) {
    // Entries dropped anywhere on the window are the view's.
    if (message == UM_ADD_USERS) {
        if (m_pView != nullptr)
            return m_pView->handleMessage(message, wParam, lParam);
        return 0;
    }
    return CComposeFrameWnd::handleMessage(message, wParam, lParam);
}

bool CSendGroupMessageFrameWnd::IsDestroyWnd() {
    return m_pView == nullptr || !m_pView->IsSending();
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
