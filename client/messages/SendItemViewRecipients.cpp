// Adding recipients to an item: the user picker, one user dropped on the
// list, several users picked at once, and the configured limit.

#include "client/contacts/CSelectUserDialog.h"
#include "client/messages/CSendItemView.h"
#include "client/messages/CUserListView.h"
#include "core/CDBEmulator.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/DroppedUsers.h"
#include "core/FormatUserDisplayName.h"
#include "core/LeadingDecimal.h"
#include "core/TreeData.h"
#include "platform/Prompt.h"

namespace {

const char* const kLimitKey = "MAX_SEND_USER_COUNT";
const char* const kAddCaption = "사용자 추가";
const char* const kNotAddedText =
    "아래 사용자들은 전송 리스트에 추가되지 못하였습니다.\r\n\r\n- 그룹에 이미 존재하는 사용자 "
    "리스트\r\n   [%1]";
constexpr int kDisplayNameForm = 1;

}  // namespace

QString CSendItemView::ConfiguredLimit() const {
    return CDBEmulator::Instance().GetConfigurationInfo(QString::fromLatin1(kLimitKey));
}

// The limit reads as atol does: its leading number; none (0) is no limit.
bool CSendItemView::CanAddRecipients(int more) const {
    const int limit = leadingDecimal(ConfiguredLimit());
    if (limit == 0)
        return true;
    return qint64(m_list->GetRowCount()) + more <= limit;
}

CSelectUserDialog* CSendItemView::UserPicker() const {
    return m_picker.data();
}

void CSendItemView::ShowUserPicker() {
    SelectUserDialogRequest request;
    request.target = handle();
    request.titleSuffix = QString::fromUtf8(m_setup.pickerTitle);
    request.answerFlag = 0;
    request.forOtherProgram = false;
    request.parent = this;
    OpenSelectUserDialog(m_picker, request);
}

void CSendItemView::AddDirectoryUser(const QString& userId, const QString& nameText,
                                     const QString& departmentId) {
    m_list->AddRecipient(userId, nameText, departmentId);
    UpdateRecipientCount();
}

void CSendItemView::OnAddUser(const QString& userId) {
    if (userId.isEmpty() || userId == CMyInfo_::GetUserId() || m_list->ContainsUser(userId))
        return;
    if (!CanAddRecipients(1)) {
        ShowErrorBox(QString::fromUtf8(m_setup.overLimitText).arg(ConfiguredLimit()),
                     QString::fromUtf8(kAddCaption));
        return;
    }
    _tagTreeData entry;
    // An id the directory does not know is dropped without a word.
    if (CDBEmulator::Instance().GetUserInfoAtOrganization(userId, entry))
        AddDirectoryUser(userId, entry.strName, entry.strParentID);
}

void CSendItemView::OnAddUsers(const QStringList& userIds) {
    if (!CanAddRecipients(int(userIds.size()))) {
        ShowErrorBox(QString::fromUtf8(m_setup.overLimitText).arg(ConfiguredLimit()),
                     QString::fromUtf8(kAddCaption));
        return;
    }
    const QString ownId = CMyInfo_::GetUserId();
    QStringList listedNames;
    for (const QString& userId : userIds) {
        _tagTreeData entry;
        if (userId == ownId || !CDBEmulator::Instance().GetUserInfoAtOrganization(userId, entry))
            continue;
        if (m_list->ContainsUser(userId)) {
            listedNames.append(FormatUserDisplayName(entry.strName, kDisplayNameForm));
            continue;
        }
        AddDirectoryUser(userId, entry.strName, entry.strParentID);
    }
    if (!listedNames.isEmpty())
        ShowErrorBox(QString::fromUtf8(kNotAddedText).arg(listedNames.join(QStringLiteral(", "))),
                     CQuarrowMessengerApp::Instance().GetAppName());
}

// The trees and the list hand directory entries; each is added on its own.
void CSendItemView::OnDroppedUsers(std::uintptr_t wParam, std::intptr_t lParam) {
    const DroppedUsers* users = droppedUsersOf(wParam, lParam);
    if (users == nullptr)
        return;
    for (const QString& userId : droppedUserIds(*users))
        OnAddUser(userId);
}
