#pragma once
// The context menus of the contact trees and the search list: the menu
// resources they start from (registered by number), the commands they carry
// and the items they gain at run time. Each list composes its menu from
// these with the helpers of controls/menu/MenuItemList.h.
//
// Threads: user-interface thread only (the menu table is not locked).

#include <cstdint>

#include <QString>
#include <QStringList>

#include "controls/menu/MenuItemList.h"

inline constexpr int kMyListUserMenu = 468;        // "MYLIST_USER"
inline constexpr int kUnregisteredUserMenu = 469;  // "UNREG_USER_LIST"
inline constexpr int kPresentationMenu = 474;      // "NICKNAME"
inline constexpr int kMyListGroupMenu = 475;       // "MYLIST_GROUP"
inline constexpr int kDepartmentMenu = 476;        // "MYLIST_GROUP" of the organisation tree
inline constexpr int kCallMenu = 496;              // "IDR_CALL_MENU": calls
inline constexpr int kTransferMenu = 497;          // "IDR_CALL_MENU": transfers
inline constexpr int kSubGroupContextMenu = 465;   // "SUB_GROUP_CONTEXT_MENU": the group picker

namespace contact_command {
inline constexpr std::uintptr_t PictureCaption = 32986;
inline constexpr std::uintptr_t Picture = 32984;
inline constexpr std::uintptr_t GroupHeader = 33016;
inline constexpr std::uintptr_t Chat = 32902;
inline constexpr std::uintptr_t Note = 32903;
inline constexpr std::uintptr_t File = 32904;
inline constexpr std::uintptr_t AddToMyList = 32905;
inline constexpr std::uintptr_t UserInfo = 32906;
inline constexpr std::uintptr_t DeleteGroup = 32907;
inline constexpr std::uintptr_t RenameGroup = 32908;
inline constexpr std::uintptr_t AddTopGroup = 32909;
inline constexpr std::uintptr_t DeleteUser = 32910;
inline constexpr std::uintptr_t MoveUser = 32911;
inline constexpr std::uintptr_t GroupFile = 32913;
inline constexpr std::uintptr_t GroupNote = 32914;
inline constexpr std::uintptr_t AddUser = 32915;
inline constexpr std::uintptr_t AddSubGroup = 32930;
// The group picker's sub-group of the selected group.
inline constexpr std::uintptr_t PickerAddSubGroup = 32932;
inline constexpr std::uintptr_t MoveGroupToTop = 32934;
inline constexpr std::uintptr_t SortDefault = 32971;
inline constexpr std::uintptr_t SortOnlineFirst = 32972;
inline constexpr std::uintptr_t VideoChat = 32990;
inline constexpr std::uintptr_t VoiceChat = 32991;
inline constexpr std::uintptr_t PresentName = 32999;
inline constexpr std::uintptr_t PresentNameNickName = 33003;
inline constexpr std::uintptr_t PresentNickNameName = 33004;
inline constexpr std::uintptr_t PresentNickName = 33024;
inline constexpr std::uintptr_t RemoteControl = 33015;
inline constexpr std::uintptr_t GroupMessage = 33018;
inline constexpr std::uintptr_t Sms = 33028;
inline constexpr std::uintptr_t PastConversations = 33043;
inline constexpr std::uintptr_t CallOffice = 33046;
inline constexpr std::uintptr_t CallMobile = 33047;
inline constexpr std::uintptr_t TransferOffice = 33048;
inline constexpr std::uintptr_t TransferMobile = 33049;
inline constexpr std::uintptr_t DepartmentSms = 21110;
inline constexpr std::uintptr_t SubDepartmentsSms = 21111;
}  // namespace contact_command

// Texts of the items and pop-ups the menus gain at run time.
namespace contact_menu_text {
inline constexpr const char16_t* PastConversations = u"지난 대화 내용 보기(&H)";
inline constexpr const char16_t* VideoChat = u"화상 대화(&S)\tCtrl+S";
inline constexpr const char16_t* VoiceChat = u"음성 대화(&K)\tCtrl+K";
inline constexpr const char16_t* RemoteControl = u"원격 제어 요청하기(&O)\tCtrl+O";
inline constexpr const char16_t* Sms = u"문자(SMS) 보내기(&P)\tCtrl+P";
inline constexpr const char16_t* GroupMessage = u"동보 메시지 전송(&G)\tCtrl+G";
inline constexpr const char16_t* PresentationPopup = u"사용자 보기 방식(&V)";
inline constexpr const char16_t* SortPopup = u"사용자 정렬 방식(&H)";
inline constexpr const char16_t* CallPopup = u"전화 걸기(&C)\tCtrl+C";
inline constexpr const char16_t* TransferPopup = u"통화 전달(&T)\tCtrl+T";
inline constexpr const char16_t* AddToMyList = u"내목록에 추가(&L)\tCtrl+L";
inline constexpr const char16_t* MoveUser = u"다른 그룹으로 이동(&T)\tCtrl+T";
inline constexpr const char16_t* FileItem = u"파일 전송(&F)\tCtrl+F";
inline constexpr const char16_t* DepartmentSms = u"선택 부서 문자(SMS) 보내기(&P)\tCtrl+P";
inline constexpr const char16_t* SubDepartmentsSms = u"모든 하위 부서 문자(SMS) 보내기(&P)\tCtrl+P";
inline constexpr const char16_t* DepartmentGroupNote = u"선택 부서 동보 메시지 전송(&M)\tCtrl+M";
inline constexpr const char16_t* DepartmentGroupFile =
    u"모든 하위 부서 동보 메시지 전송(&F)\tCtrl+F";
}  // namespace contact_menu_text

// Registers the menus above with MenuDefinitions (replacing earlier ones).
void registerContactMenus();

// The command a double-click on a user runs for the setting
// USER_DBLCLK_ACTION: "M" note, "F" file, "S" SMS when `useSms` (0 without),
// "P" office call, anything else chat.
std::uintptr_t userDoubleClickCommand(const QString& action, bool useSms);

class MainFrameActions;
// Runs a call or transfer command (office or mobile phone) on the users;
// false, doing nothing, for any other command.
bool runPhoneCommand(MainFrameActions& actions, std::uintptr_t command, const QStringList& users);
