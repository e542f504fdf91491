// The login alarm: a colleague of the own department, or a user of the own
// buddy groups, has logged in. The pages and the open user pickers show the
// user online first; then at most one popup tells of it, whichever setting
// lets it through.

#include <algorithm>
#include <vector>

#include "client/mainwnd/CMainView.h"
#include "client/popups/PopupFactory.h"
#include "core/CDBEmulator.h"
#include "core/CIniReader.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/FormatUserDisplayName.h"
#include "core/SettingsKeys.h"

namespace {

constexpr int kOnline = 1;
const char* const kOnlineText = "온라인";
const char* const kLoginAlarmText = "%1 님이 로그인 하였습니다.";

bool IsAmong(const std::vector<_tagTreeData>& users, const QString& userId) {
    return std::any_of(users.begin(), users.end(),
                       [&userId](const _tagTreeData& user) { return user.strID == userId; });
}

}  // namespace

void CMainView::OnUserLogin(const QString& userId) {
    ShowUserState(userId, kOnline, QString::fromUtf8(kOnlineText));
    const QString ownId = CMyInfo_::GetUserId();
    if (userId == ownId)
        return;

    CDBEmulator& directory = CDBEmulator::Instance();
    const CIniReader settings(m_configFilePath);
    const QString appInfo = QString::fromLatin1(settings::kMessengerAppInfo);
    if (settings.GetBool(appInfo, QString::fromLatin1(kUseLoginAlarmKey), true)) {
        const QString department = directory.GetParentId(ownId);
        if (!department.isEmpty()) {
            std::vector<_tagTreeData> colleagues;
            directory.GetChildUsers(department, colleagues);
            // A colleague is told of here or not at all: the buddy groups
            // never raise a second popup for him.
            if (IsAmong(colleagues, userId)) {
                ShowLoginAlarm(userId);
                return;
            }
        }
    }
    if (settings.GetBool(appInfo, QString::fromLatin1(kUseLoginAlarmOtherKey), true) &&
        directory.IsInMyFolders(userId))
        ShowLoginAlarm(userId);
}

void CMainView::ShowLoginAlarm(const QString& userId) {
    _tagTreeData entry;
    if (!CDBEmulator::Instance().GetUserInfoAtOrganization(userId, entry))
        return;
    PopupFactory* popups = m_collaborators.popups;
    if (!popups) {
        CLogFile::Instance().Write(
            "[ WARNING ] CMainView - no popup factory: the login alarm skipped.");
        return;
    }
    popups->ShowLoginPopup(
        QString::fromUtf8(kLoginAlarmText).arg(FormatUserDisplayName(entry.strName, 1)), userId);
}
