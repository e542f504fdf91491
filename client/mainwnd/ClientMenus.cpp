#include "client/mainwnd/ClientMenus.h"

#include <array>

#include <QAction>
#include <QMenu>

#include "client/mainwnd/TrayFrame.h"
#include "client/mainwnd/TrayIconState.h"
#include "controls/menu/CNewMenu.h"
#include "controls/menu/CNewMenuItemData.h"
#include "controls/menu/MenuDefinitions.h"
#include "core/OutgoingPacket.h"

namespace {

namespace cmd = client_command;

struct PresenceCommand {
    std::uintptr_t command;
    int state;
    const char16_t* text;
};

constexpr std::array<PresenceCommand, 6> kPresenceCommands = {{
    {cmd::Online, 1, u"온라인(&O)"},
    {cmd::Away, 2, u"자리 비움(&A)"},
    {cmd::Busy, 5, u"다른 용무중(&E)"},
    {cmd::Phone, 4, u"통화 중(&T)"},
    {cmd::Meeting, 3, u"회의 중(&M)"},
    {cmd::ShowOffline, 0, u"오프라인 표시(&L)"},
}};

// What a sibling-program command needs before it can be chosen.
enum class SiblingNeed { LoggedIn, LoggedInWithNotes };

struct SiblingCommand {
    std::uintptr_t command;
    SiblingNeed need;
};

constexpr std::array<SiblingCommand, 8> kSiblingCommands = {{
    {cmd::About, SiblingNeed::LoggedIn},
    {cmd::MessageBox, SiblingNeed::LoggedIn},
    {cmd::MeetingRoom, SiblingNeed::LoggedIn},
    {cmd::VideoMeetingRoom, SiblingNeed::LoggedIn},
    {cmd::MemoSettings, SiblingNeed::LoggedIn},
    {cmd::NewMemo, SiblingNeed::LoggedInWithNotes},
    {cmd::ShowAllMemos, SiblingNeed::LoggedInWithNotes},
    {cmd::HideAllMemos, SiblingNeed::LoggedInWithNotes},
}};

constexpr int kLoginFinished = 2;

// States the client does not offer yet; every menu drops them before showing.
constexpr std::array<std::uintptr_t, 3> kHiddenStates = {cmd::FocusTime, cmd::AtMeal,
                                                         cmd::CustomState};

MenuItemDefinition item(const char16_t* text, std::uintptr_t command) {
    return {QString::fromUtf16(text), command, 0, {}};
}

MenuItemDefinition separator() {
    return {QString(), 0, MF_SEPARATOR, {}};
}

MenuItemDefinition popup(const char16_t* text, std::vector<MenuItemDefinition> children) {
    return {QString::fromUtf16(text), 0, 0, std::move(children)};
}

std::vector<MenuItemDefinition> presenceItems() {
    std::vector<MenuItemDefinition> items;
    for (const PresenceCommand& presence : kPresenceCommands)
        items.push_back(item(presence.text, presence.command));
    items.push_back(item(u"집중 근무시간(&H)", cmd::FocusTime));
    items.push_back(item(u"식사 중(&F)", cmd::AtMeal));
    items.push_back(item(u"사용자지정(&C)", cmd::CustomState));
    return items;
}

MenuItemDefinition functionsPopup() {
    return popup(u"기능(&F)",
                 {item(u"회의실 접속(&M)", cmd::MeetingRoom),
                  item(u"화상 회의실 접속(&V)", cmd::VideoMeetingRoom), separator(),
                  item(u"메시지 사서함 열기(&B)...", cmd::MessageBox), separator(),
                  popup(u"메모(&M)", {item(u"새 메모(&N)", cmd::NewMemo), separator(),
                                      item(u"모두 보이기(&V)", cmd::ShowAllMemos),
                                      item(u"모두 숨기기(&H)", cmd::HideAllMemos), separator(),
                                      item(u"리스트 보기(&L)", cmd::MemoList), separator(),
                                      item(u"메모 설정(&S)", cmd::MemoSettings)})});
}

MenuDefinition trayMenu() {
    return {kTrayMenuNumber,
            QStringLiteral("TRAYMENU"),
            {popup(u"TRAYMENU",
                   {item(u"환경 설정(&C)...", cmd::Settings), separator(), functionsPopup(),
                    popup(u"내 상태 변경(&S)", presenceItems()), separator(),
                    item(u"로그인(&L)", cmd::Login), item(u"로그 아웃(&O)", cmd::Logout),
                    separator(), item(u"도움말 보기(&H)", cmd::Help), separator(),
                    item(u"메신저 열기(&M)", cmd::OpenMessenger),
                    item(u"메신저 종료(&Q)", cmd::QuitMessenger)})}};
}

MenuDefinition systemMenu() {
    return {
        kSystemMenuNumber,
        QStringLiteral("SYSTEMMENU"),
        {popup(u"SYSTEMMENU",
               {item(u"로그인(&L)", cmd::Login), item(u"로그 아웃(&O)", cmd::Logout), separator(),
                functionsPopup(), popup(u"내 상태 변경(&S)", presenceItems()),
                item(u"내 대화명 설정(&N)...", cmd::SetNickName),
                item(u"공개 사진 바꾸기(&M)...", cmd::ChangePhoto),
                item(u"비밀번호 변경(&P)...", cmd::ChangePassword), separator(),
                item(u"항상 위(&T)", cmd::AlwaysOnTop), item(u"환경 설정(&C)...", cmd::Settings),
                separator(), item(u"메신저 정보 보기(&I)...", cmd::About),
                item(u"도움말 보기(&H)", cmd::Help), separator(),
                item(u"메신저 새 버전 확인하기(&U)", cmd::CheckNewVersion), separator(),
                item(u"종료(&Q)", cmd::Exit)})}};
}

MenuDefinition stateMenu() {
    return {kStateMenuNumber, QStringLiteral("STATE"), {popup(u"STATE", presenceItems())}};
}

MenuDefinition favoriteMenu() {
    return {kFavoriteMenuNumber,
            QStringLiteral("FAVORITE"),
            {popup(u"FAVORITE", {item(u"즐겨찾기 추가(&A)", cmd::AddFavorite),
                                 item(u"즐겨찾기 구성(&E)", cmd::EditFavorites), separator()})}};
}

CNewMenu* loadFirstPopup(CNewMenu& root, int number) {
    root.SetItemOption(1);
    CNewMenu::SetGlobalOption(1);
    CNewMenu::SetMenuTheme(0);
    if (root.LoadMenu(number) != 1)
        return nullptr;
    return root.GetSubMenu(0);
}

void setUpPresenceItems(CNewMenu& menu, const TrayFrame& frame) {
    for (const PresenceCommand& presence : kPresenceCommands) {
        const QString text = QString::fromUtf16(presence.text);
        if (menu.ModifyItemWithBitmap(text, presence.command,
                                      frame.stateMenuBitmap(presence.state)) != 1)
            continue;
        const CNewMenuItemData* data = menu.FindItemData(presence.command);
        QAction* action = data ? data->action() : nullptr;
        if (!action)
            continue;
        const PresenceItemState shown = presenceItemState(presence.command, frame);
        action->setEnabled(shown.enabled);
        action->setCheckable(shown.checked);
        action->setChecked(shown.checked);
    }
    for (std::uintptr_t hidden : kHiddenStates)
        menu.DeleteMenu(int(hidden), MF_BYCOMMAND);
}

// Items already deleted with their popup are not there to enable.
void enableSiblingItems(CNewMenu& menu, const TrayFrame& frame) {
    for (const SiblingCommand& sibling : kSiblingCommands) {
        const CNewMenuItemData* data = menu.FindItemData(sibling.command);
        if (data && data->action())
            data->action()->setEnabled(siblingCommandEnabled(sibling.command, frame));
    }
}

void deleteAt(CNewMenu& menu, int position, int times = 1) {
    for (int i = 0; i < times; ++i)
        menu.DeleteMenu(position, MF_BYPOSITION);
}

void deleteLoginItems(CNewMenu& menu, int separatorPosition) {
    menu.DeleteMenu(int(cmd::Login), MF_BYCOMMAND);
    menu.DeleteMenu(int(cmd::Logout), MF_BYCOMMAND);
    deleteAt(menu, separatorPosition);
}

void makeDefault(CNewMenu& menu, std::uintptr_t command) {
    const CNewMenuItemData* data = menu.FindItemData(command);
    if (data && data->action())
        menu.menu()->setDefaultAction(data->action());
}

}  // namespace

void registerClientMenus() {
    MenuDefinitions::Register(trayMenu());
    MenuDefinitions::Register(stateMenu());
    MenuDefinitions::Register(systemMenu());
    MenuDefinitions::Register(favoriteMenu());
}

MenuItems favoriteMenuItems(const QStringList& titles) {
    MenuItems items = firstPopupOfMenu(kFavoriteMenuNumber);
    std::uintptr_t command = 1;
    for (const QString& title : titles)
        items.push_back(menuCommand(command++, title));
    return items;
}

std::optional<int> presenceOfCommand(std::uintptr_t command) {
    for (const PresenceCommand& presence : kPresenceCommands)
        if (presence.command == command)
            return presence.state;
    return std::nullopt;
}

PresenceItemState presenceItemState(std::uintptr_t command, const TrayFrame& frame) {
    const std::optional<int> state = presenceOfCommand(command);
    if (!state)
        return {};
    if (frame.loginState() == 0)
        return {false, false};
    return {true, frame.myState() == *state};
}

bool siblingCommandEnabled(std::uintptr_t command, const TrayFrame& frame) {
    for (const SiblingCommand& sibling : kSiblingCommands) {
        if (sibling.command != command)
            continue;
        if (frame.loginState() != kLoginFinished)
            return false;
        return sibling.need == SiblingNeed::LoggedIn || frame.isStickleRunning();
    }
    return true;
}

bool choosePresence(std::uintptr_t command, TrayFrame& frame) {
    const std::optional<int> state = presenceOfCommand(command);
    if (!state)
        return false;
    if (!frame.sendPacket(OutgoingPacket(u"Icon").number(*state)))
        return false;
    frame.setMyState(*state);
    showTrayState(frame, *state);
    return true;
}

CNewMenu* buildTrayMenu(CNewMenu& root, const TrayFrame& frame) {
    CNewMenu* menu = loadFirstPopup(root, kTrayMenuNumber);
    if (!menu)
        return nullptr;
    if (CNewMenu* presence = menu->GetSubMenu(3))
        setUpPresenceItems(*presence, frame);
    menu->DeleteMenu(int(cmd::Help), MF_BYCOMMAND);
    deleteAt(*menu, 8);  // the separator that followed the help item
    if (frame.loginState() != 0) {
        if (frame.serverValue(QStringLiteral("USE_SSO")) == QLatin1String("Y"))
            deleteLoginItems(*menu, 4);
    } else {
        deleteAt(*menu, 2, 3);  // the functions, the presence popup and their separator
        if (frame.appSetting(QStringLiteral("USE_SSO"), QStringLiteral("N")) == QLatin1String("Y"))
            deleteLoginItems(*menu, 2);
    }
    enableSiblingItems(*menu, frame);
    makeDefault(*menu, cmd::OpenMessenger);
    return menu;
}

CNewMenu* buildSystemMenu(CNewMenu& root, const TrayFrame& frame, bool alwaysOnTop) {
    CNewMenu* menu = loadFirstPopup(root, kSystemMenuNumber);
    if (!menu)
        return nullptr;
    if (frame.loginState() != 0) {
        if (CNewMenu* presence = menu->GetSubMenu(4))
            setUpPresenceItems(*presence, frame);
        menu->DeleteMenu(int(cmd::ChangePassword), MF_BYCOMMAND);
        if (frame.serverValue(QStringLiteral("USE_SSO")) == QLatin1String("Y"))
            deleteLoginItems(*menu, 0);
    } else {
        // the functions, the presence popup, the three user items and their separator
        deleteAt(*menu, 3, 6);
        if (frame.appSetting(QStringLiteral("USE_SSO"), QStringLiteral("N")) == QLatin1String("Y"))
            deleteLoginItems(*menu, 0);
    }
    enableSiblingItems(*menu, frame);
    menu->InsertMenu(int(cmd::About), MF_BYCOMMAND | MF_STRING, cmd::OpenReceivedFilesFolder,
                     QStringLiteral("대화중 받은 파일 폴더 열기(&R)"));
    menu->InsertMenu(int(cmd::About), MF_BYCOMMAND | MF_SEPARATOR, 0, QString());
    menu->DeleteMenu(int(cmd::Help), MF_BYCOMMAND);
    const CNewMenuItemData* onTop = menu->FindItemData(cmd::AlwaysOnTop);
    if (onTop && onTop->action()) {
        onTop->action()->setCheckable(alwaysOnTop);
        onTop->action()->setChecked(alwaysOnTop);
    }
    return menu;
}

CNewMenu* buildStateMenu(CNewMenu& root, const TrayFrame& frame) {
    CNewMenu* menu = loadFirstPopup(root, kStateMenuNumber);
    if (!menu)
        return nullptr;
    setUpPresenceItems(*menu, frame);
    menu->AppendMenu(MF_SEPARATOR, 0, QString());
    menu->AppendMenu(MF_STRING, cmd::SetNickName, QStringLiteral("내 대화명 설정..."));
    menu->AppendMenu(MF_STRING, cmd::ChangePhoto, QStringLiteral("공개 사진 바꾸기..."));
    return menu;
}
