#include "client/contacts/SearchUserCommands.h"

#include "client/contacts/CMyListTreeCtrl.h"
#include "client/contacts/ContactMenus.h"
#include "client/contacts/GroupDialogs.h"
#include "client/contacts/MainFrameActions.h"
#include "client/contacts/MyListAddition.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CQuarrowMessengerApp.h"

using namespace contact_command;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

namespace {

constexpr int kWhisperVideo = 10;
constexpr int kWhisperVoice = 11;
constexpr int kWhisperRemoteControl = 17;

bool isOffline(const SearchSelectedRow& row) {
    return row.presence == 0;
}

bool useSms() {
    return CDBEmulator::Instance().GetConfigurationInfo(QStringLiteral("USE_SMS")) ==
           QLatin1String("Y");
}

// The shown name of the selected row with the id; the id itself when no
// selected row has it.
QString selectedUserName(const std::vector<SearchSelectedRow>& rows, const QString& id) {
    for (const SearchSelectedRow& row : rows) {
        if (row.id == id)
            return row.name;
    }
    return id;
}

}  // namespace

SearchUserCommands::SearchUserCommands(QObject* promptOwner) : m_promptOwner(promptOwner) {}

bool SearchUserCommands::IsUserCommand(std::uintptr_t command) {
    switch (command) {
        case Chat:
        case Note:
        case File:
        case AddToMyList:
        case UserInfo:
        case VideoChat:
        case VoiceChat:
        case RemoteControl:
        case Sms:
        case PastConversations:
        case CallOffice:
        case CallMobile:
        case TransferOffice:
        case TransferMobile:
            return true;
        default:
            return false;
    }
}

std::uintptr_t SearchUserCommands::DoubleClickCommand(const QString& action, bool sms) {
    return userDoubleClickCommand(action, sms);
}

bool SearchUserCommands::Run(std::uintptr_t command, const std::vector<SearchSelectedRow>& rows) {
    if (!IsUserCommand(command))
        return false;
    QStringList ids;
    for (const SearchSelectedRow& row : rows)
        ids.append(row.id);
    const std::size_t count = rows.size();
    MainFrameActions* actions = nullptr;
    switch (command) {
        case Chat:
            if (count >= 1)
                SearchUserCommands::RunChat(rows, ids);
            break;
        case VideoChat:
            RunWhisperCommand(rows, ids, kWhisperVideo);
            break;
        case VoiceChat:
            RunWhisperCommand(rows, ids, kWhisperVoice);
            break;
        case RemoteControl:
            RunWhisperCommand(rows, ids, kWhisperRemoteControl);
            break;
        case Note:
            if (count >= 1 && (actions = Actions("note")))
                actions->SendMessageToUsers(ids);
            break;
        case File:
            if (count >= 1 && (actions = Actions("file")))
                actions->SendFileToUsers(ids);
            break;
        case AddToMyList:
            if (count >= 1)
                SearchUserCommands::RunAddToMyList(rows, ids);
            break;
        case UserInfo:
            if (count == 1 && (actions = Actions("user information")))
                actions->ShowUserInfo(ids);
            break;
        case Sms:
            if (useSms() && count >= 1 && (actions = Actions("SMS")))
                actions->SendSmsIfAvailable(1, ids);
            break;
        case PastConversations:
            if (count == 1 && (actions = Actions("past conversations")))
                actions->SendVoiceMailToUser(ids.first());
            break;
        default:
            if (count >= 1)
                RunCall(command, ids);
            break;
    }
    return true;
}

void SearchUserCommands::RunChat(const std::vector<SearchSelectedRow>& rows,
                                 const QStringList& ids) {
    for (const SearchSelectedRow& row : rows) {
        if (!isOffline(row))
            continue;
        Ask(rows.size() == 1
                ? QStringLiteral("%1님은 오프라인입니다.").arg(row.name)
                : QStringLiteral("선택하신 사용자중에 오프라인 상태의 사용자가 있습니다."),
            PromptIcon::Warning);
        return;
    }
    if (MainFrameActions* actions = Actions("chat"))
        actions->StartWhisper(ids);
}

void SearchUserCommands::RunWhisperCommand(const std::vector<SearchSelectedRow>& rows,
                                           const QStringList& ids, int whisperCommand) {
    if (rows.size() != 1 || isOffline(rows.front()))
        return;
    if (MainFrameActions* actions = Actions("chat command"))
        actions->StartWhisperCommand(ids, whisperCommand);
}

void SearchUserCommands::RunCall(std::uintptr_t command, const QStringList& ids) {
    if (ids.size() > 1) {
        Ask(QStringLiteral("한 사람을 선택해 주시기 바랍니다."), PromptIcon::Error);
        return;
    }
    if (ids.first().isEmpty())
        return;
    MainFrameActions* actions = Actions("call");
    if (!actions)
        return;
    runPhoneCommand(*actions, command, {ids.first()});
}

void SearchUserCommands::RunAddToMyList(const std::vector<SearchSelectedRow>& rows,
                                        const QStringList& ids) {
    if (!m_targets.groupDialogs || !m_targets.myListTree) {
        CLogFile::Instance().Write(
            "[ WARNING ] CSearchUserView - no %s; the users are not added to my list.",
            m_targets.groupDialogs ? "buddy tree" : "group dialogs");
        return;
    }
    MyListAddition addition;
    addition.ids = ids;
    addition.shownName = [&rows](const QString& id) { return selectedUserName(rows, id); };
    addition.promptOwner = m_promptOwner.data();
    AddUsersToMyList(*m_targets.groupDialogs, *m_targets.myListTree, addition);
}

MainFrameActions* SearchUserCommands::Actions(const char* command) const {
    if (!m_targets.actions) {
        CLogFile::Instance().Write("[ WARNING ] CSearchUserView - no main frame; %s skipped.",
                                   command);
    }
    return m_targets.actions;
}

PromptAnswer SearchUserCommands::Ask(const QString& text, PromptIcon icon,
                                     PromptButtons buttons) const {
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    request.owner = m_promptOwner.data();
    return platform::prompt().ask(request);
}
