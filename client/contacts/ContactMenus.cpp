#include "client/contacts/ContactMenus.h"

#include <iterator>

#include "client/contacts/MainFrameActions.h"

namespace {

using namespace contact_command;

MenuItems sortItems() {
    return {menuCommand(SortDefault, QStringLiteral("기본 정렬(&D)")),
            menuCommand(SortOnlineFirst, QStringLiteral("온라인 사용자 우선(&O)"))};
}

MenuItemDefinition sortPopup() {
    return menuPopup(QString::fromUtf16(contact_menu_text::SortPopup), sortItems());
}

void registerPopupMenu(int number, const QString& popupName, MenuItems items) {
    MenuDefinition definition;
    definition.number = number;
    definition.items.push_back(menuPopup(popupName, std::move(items)));
    MenuDefinitions::Register(std::move(definition));
}

// The picture rows and the three sending commands both user menus begin with.
MenuItems userMenuHead(MenuItems rest) {
    MenuItems items{menuCommand(PictureCaption, QStringLiteral(" ")),
                    menuCommand(Picture, QStringLiteral(" ")),
                    menuSeparator(),
                    menuCommand(Chat, QStringLiteral("대화 하기(&W)\tCtrl+W")),
                    menuCommand(Note, QStringLiteral("쪽지 전송(&M)\tCtrl+M")),
                    menuCommand(File, QStringLiteral("파일 전송(&F)\tCtrl+F")),
                    menuSeparator()};
    items.insert(items.end(), std::make_move_iterator(rest.begin()),
                 std::make_move_iterator(rest.end()));
    return items;
}

MenuItems myListUserItems() {
    return userMenuHead({menuCommand(MoveUser, QStringLiteral("다른 그룹으로 이동(&T)\tCtrl+T")),
                         menuCommand(AddUser, QStringLiteral("사용자 추가(&A)\tCtrl+A")),
                         menuCommand(DeleteUser, QStringLiteral("사용자 삭제(&D)\tCtrl+D")),
                         menuCommand(UserInfo, QStringLiteral("사용자 정보 보기(&U)\tCtrl+U")),
                         menuSeparator(), sortPopup(), menuSeparator(),
                         menuCommand(AddTopGroup, QStringLiteral("최상위 그룹 추가(&G)\tCtrl+G"))});
}

MenuItems myListGroupItems() {
    return {menuCommand(GroupHeader, QStringLiteral(" ")),
            menuCommand(AddTopGroup, QStringLiteral("최상위 그룹 추가(&G)\tCtrl+G")),
            menuCommand(AddSubGroup, QStringLiteral("하위에 그룹 추가(&S)\tCtrl+S")),
            menuCommand(RenameGroup, QStringLiteral("그룹 이름 변경(&R)\tF2")),
            menuCommand(DeleteGroup, QStringLiteral("그룹 삭제(&D)\tCtrl+D")),
            menuSeparator(),
            menuCommand(MoveGroupToTop, QStringLiteral("최상위로 그룹 이동(&T)\tCtrl+T")),
            menuSeparator(),
            menuCommand(GroupNote, QStringLiteral("단체 쪽지 전송(&M)\tCtrl+M")),
            menuCommand(GroupFile, QStringLiteral("단체 파일 전송(&F)\tCtrl+F")),
            menuSeparator(),
            sortPopup(),
            menuSeparator(),
            menuCommand(AddUser, QStringLiteral("사용자 추가(&A)\tCtrl+A"))};
}

MenuItems unregisteredUserItems() {
    return userMenuHead({menuCommand(AddToMyList, QStringLiteral("내목록에 추가(&L)\tCtrl+L")),
                         menuCommand(UserInfo, QStringLiteral("사용자 정보 보기(&U)\tCtrl+U")),
                         menuSeparator(), sortPopup()});
}

MenuItems departmentItems() {
    return {menuCommand(GroupHeader, QStringLiteral(" ")),
            menuCommand(GroupNote, QStringLiteral("단체 쪽지 전송(&M)\tCtrl+M")),
            menuCommand(GroupFile, QStringLiteral("단체 파일 전송(&F)\tCtrl+F")), menuSeparator(),
            sortPopup()};
}

MenuItems presentationItems() {
    return {menuCommand(PresentName, QStringLiteral("기본 정보")),
            menuCommand(PresentNameNickName, QStringLiteral("기본 정보 + 대화명")),
            menuCommand(PresentNickNameName, QStringLiteral("대화명 + 기본 정보")),
            menuCommand(PresentNickName, QStringLiteral("대화명"))};
}

}  // namespace

void registerContactMenus() {
    registerPopupMenu(kMyListUserMenu, QStringLiteral("MYLIST_USER"), myListUserItems());
    registerPopupMenu(kUnregisteredUserMenu, QStringLiteral("UNREG_USER_LIST"),
                      unregisteredUserItems());
    registerPopupMenu(kPresentationMenu, QStringLiteral("NICKNAME"), presentationItems());
    registerPopupMenu(kMyListGroupMenu, QStringLiteral("MYLIST_GROUP"), myListGroupItems());
    registerPopupMenu(kDepartmentMenu, QStringLiteral("MYLIST_GROUP"), departmentItems());
    registerPopupMenu(kCallMenu, QStringLiteral("IDR_CALL_MENU"),
                      {menuCommand(CallOffice, QStringLiteral("일반 전화")),
                       menuCommand(CallMobile, QStringLiteral("휴대 전화"))});
    registerPopupMenu(kTransferMenu, QStringLiteral("IDR_CALL_MENU"),
                      {menuCommand(TransferOffice, QStringLiteral("일반 전화")),
                       menuCommand(TransferMobile, QStringLiteral("휴대 전화"))});
    registerPopupMenu(kSubGroupContextMenu, QStringLiteral("SUB_GROUP_CONTEXT_MENU"),
                      {menuCommand(PickerAddSubGroup, QStringLiteral("하위에 그룹 추가(&S)"))});
}

std::uintptr_t userDoubleClickCommand(const QString& action, bool useSms) {
    if (action == u"M")
        return contact_command::Note;
    if (action == u"F")
        return contact_command::File;
    if (action == u"S")
        return useSms ? contact_command::Sms : 0;
    if (action == u"P")
        return contact_command::CallOffice;
    return contact_command::Chat;
}

bool runPhoneCommand(MainFrameActions& actions, std::uintptr_t command, const QStringList& users) {
    switch (command) {
        case contact_command::CallOffice:
            actions.CallOfficePhone(users);
            return true;
        case contact_command::CallMobile:
            actions.CallMobilePhone(users);
            return true;
        case contact_command::TransferOffice:
            actions.TransferToOfficePhone(users);
            return true;
        case contact_command::TransferMobile:
            actions.TransferToMobilePhone(users);
            return true;
        default:
            return false;
    }
}
