#include "client/contacts/MyListAddition.h"

#include <optional>

#include "client/contacts/CMyListTreeCtrl.h"
#include "client/contacts/GroupDialogs.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/Prompt.h"

namespace {

using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

PromptAnswer ask(const MyListAddition& addition, const QString& text, PromptIcon icon,
                 PromptButtons buttons = PromptButtons::Ok) {
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    request.owner = addition.promptOwner;
    return platform::prompt().ask(request);
}

QString joinedNames(const MyListAddition& addition, const QStringList& ids) {
    QStringList names;
    for (const QString& id : ids)
        names.append(addition.shownName ? addition.shownName(id) : id);
    return names.join(QStringLiteral(", "));
}

QString question(const MyListAddition& addition, const QString& group, const QStringList& added,
                 const QStringList& already) {
    if (!already.isEmpty()) {
        return QStringLiteral(
                   "해당 그룹에 이미 등록되어 있는 사용자를 제외한 모든 사용자를 [%1]에 "
                   "추가하시겠습니까?\r\n\r\n해당 그룹에 새로 등록할 사용자\r\n   [ %2 ]\r\n\r\n"
                   "해당 그룹에 이미 등록되어 있는 사용자\r\n   [ %3 ]")
            .arg(group, joinedNames(addition, added), joinedNames(addition, already));
    }
    if (added.size() == 1 && !addition.askAboutOneAsAboutAll)
        return QStringLiteral("선택하신 사용자를 [%1]에 추가하시겠습니까?").arg(group);
    return QStringLiteral("선택하신 모든 사용자를 [%1]에 추가하시겠습니까?").arg(group);
}

}  // namespace

void AddUsersToMyList(GroupDialogs& dialogs, CMyListTreeCtrl& tree,
                      const MyListAddition& addition) {
    const std::optional<std::uint32_t> chosen =
        dialogs.ChooseGroup(GroupDialogs::PickerMode::Add, addition.ids);
    if (!chosen)
        return;
    const QString key = QString::number(*chosen);
    if (tree.IsOwnDepartmentGroupKey(key) || tree.IsInOwnDepartmentGroupKey(key)) {
        ask(addition, QStringLiteral("[내부서]에는 사용자를 추가하실 수 없습니다."),
            PromptIcon::Error);
        return;
    }
    QStringList already;
    QStringList added;
    for (const QString& id : addition.ids)
        (tree.IsUserInGroup(key, id) ? already : added).append(id);
    if (added.isEmpty()) {
        ask(addition,
            QStringLiteral("해당 그룹에 이미 등록되어 있는 사용자(들)입니다.\r\n"
                           "사용자를 내목록에 추가하는 작업이 실패하였습니다."),
            PromptIcon::Error);
        return;
    }
    if (addition.refuseWhenSomeAreIn && !already.isEmpty()) {
        ask(addition, QStringLiteral("이미 그룹에 등록되어 있습니다"), PromptIcon::None);
        return;
    }
    const QString text = question(addition, tree.GetGroupName(key), added, already);
    if (ask(addition, text, PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::No)
        return;
    for (const QString& id : added)
        tree.AddUsersToGroup(key, id);
}
