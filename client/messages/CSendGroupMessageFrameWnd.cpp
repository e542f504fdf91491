#include "client/messages/CSendGroupMessageFrameWnd.h"

#include "client/messages/CSendGroupMessageView.h"
#include "core/DroppedUsers.h"

namespace {

const char* const kCaptionFormat = "%1 (수신부서 : %2개, 수신자 : %3명)";

}  // namespace

CSendGroupMessageFrameWnd::CSendGroupMessageFrameWnd(const QStringList& userIds,
                                                     const QString& departmentId,
                                                     int withSubDepartments)
    : CComposeFrameWnd({"Tessaly_SendGroupMessageFrame", kSkinFile, kCaptionKey, "GroupMessageInfo",
                        "SEND_GROUP_MESSAGE_"}),
      m_initialUserIds(userIds),
      m_initialDepartmentId(departmentId),
      m_initialWithSubDepartments(withSubDepartments) {}

CSendGroupMessageFrameWnd::~CSendGroupMessageFrameWnd() {
    EndView();
}

CSendGroupMessageView* CSendGroupMessageFrameWnd::GetView() const {
    return static_cast<CSendGroupMessageView*>(View());
}

// --- ComposeWindow ---

void CSendGroupMessageFrameWnd::AddFiles(const QStringList& paths) {
    if (CSendGroupMessageView* view = GetView())
        view->AddFiles(paths);
}

void CSendGroupMessageFrameWnd::UpdateCaption(int departments, int users) {
    SetCaptionText(
        QString::fromUtf8(kCaptionFormat).arg(CaptionSetting()).arg(departments).arg(users));
    update();
}

// --- messages ---

std::intptr_t CSendGroupMessageFrameWnd::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                                       std::intptr_t lParam) {
    // Entries dropped anywhere on the window are the view's.
    if (message == UM_ADD_USERS) {
        if (CSendGroupMessageView* view = GetView())
            return view->handleMessage(message, wParam, lParam);
        return 0;
    }
    return CComposeFrameWnd::handleMessage(message, wParam, lParam);
}

// --- view ---

CJSkinView* CSendGroupMessageFrameWnd::MakeView() {
    auto* view = new CSendGroupMessageView(m_initialUserIds, m_initialDepartmentId,
                                           m_initialWithSubDepartments, this);
    m_initialUserIds.clear();
    m_initialDepartmentId.clear();
    return WithWindow(view);
}

bool CSendGroupMessageFrameWnd::IsViewSending() const {
    return GetView()->IsSending();
}
