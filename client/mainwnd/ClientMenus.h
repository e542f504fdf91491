#pragma once
// The client's own menus: the tray menu and the presence menu, registered
// by number, and the way the frame builds, trims and tracks them. The
// presence commands (32838 to 32843) and what choosing one does.
//
// Threads: user-interface thread only.

#include <cstdint>
#include <optional>

#include <QPoint>
#include <QStringList>

#include "controls/menu/MenuItemList.h"

class CNewMenu;
class TrayFrame;

inline constexpr int kTrayMenuNumber = 231;
inline constexpr int kStateMenuNumber = 278;
inline constexpr int kSystemMenuNumber = 394;
inline constexpr int kFavoriteMenuNumber = 418;

namespace client_command {
inline constexpr std::uintptr_t Online = 32838;
inline constexpr std::uintptr_t Away = 32839;
inline constexpr std::uintptr_t Meeting = 32840;
inline constexpr std::uintptr_t Phone = 32841;
inline constexpr std::uintptr_t Busy = 32842;
inline constexpr std::uintptr_t ShowOffline = 32843;
inline constexpr std::uintptr_t FocusTime = 32978;
inline constexpr std::uintptr_t AtMeal = 32979;
inline constexpr std::uintptr_t CustomState = 32980;
inline constexpr std::uintptr_t Settings = 32919;
inline constexpr std::uintptr_t MeetingRoom = 32944;
inline constexpr std::uintptr_t VideoMeetingRoom = 32947;
inline constexpr std::uintptr_t MessageBox = 32940;
inline constexpr std::uintptr_t NewMemo = 32958;
inline constexpr std::uintptr_t ShowAllMemos = 32955;
inline constexpr std::uintptr_t HideAllMemos = 32956;
inline constexpr std::uintptr_t MemoList = 32960;
inline constexpr std::uintptr_t MemoSettings = 32957;
inline constexpr std::uintptr_t Login = 32847;
inline constexpr std::uintptr_t Logout = 32831;
inline constexpr std::uintptr_t Help = 32965;
inline constexpr std::uintptr_t OpenMessenger = 32924;
inline constexpr std::uintptr_t QuitMessenger = 57665;
inline constexpr std::uintptr_t SetNickName = 33001;
inline constexpr std::uintptr_t ChangePhoto = 33011;
inline constexpr std::uintptr_t ChangePassword = 32982;
inline constexpr std::uintptr_t AlwaysOnTop = 32918;
inline constexpr std::uintptr_t About = 32888;
inline constexpr std::uintptr_t CheckNewVersion = 32891;
inline constexpr std::uintptr_t Exit = 32889;
inline constexpr std::uintptr_t OpenReceivedFilesFolder = 33041;
inline constexpr std::uintptr_t AddFavorite = 32900;
inline constexpr std::uintptr_t EditFavorites = 32901;
}  // namespace client_command

// Registers the client's menus with MenuDefinitions (replacing earlier ones).
void registerClientMenus();

// The favourites menu: the registered commands of its first popup, then one
// item per favourite title, with the commands 1, 2, 3, ... in order.
MenuItems favoriteMenuItems(const QStringList& titles);

// The presence a presence command sets, or nothing for other commands.
std::optional<int> presenceOfCommand(std::uintptr_t command);

// How a presence command's item shows: disabled while logged out, checked
// when it is the user's presence. A command that sets no presence is left
// enabled and unchecked.
struct PresenceItemState {
    bool enabled = true;
    bool checked = false;
};
PresenceItemState presenceItemState(std::uintptr_t command, const TrayFrame& frame);

// Whether the item of a sibling-program command is enabled: the meeting
// rooms, the message box, the note settings and the About box need a finished
// login (state 2); a new note, showing and hiding all notes also need the sticky notes
// running. The note list and every other command are always enabled.
bool siblingCommandEnabled(std::uintptr_t command, const TrayFrame& frame);

// Carries out a presence command: the user's presence becomes the command's
// and "Icon\t<state>\f" goes to the server. false for another command or
// when the packet could not be sent (the presence is then left unchanged).
bool choosePresence(std::uintptr_t command, TrayFrame& frame);

// Loads `root` from the tray menu and trims it to the login state, the
// sibling-program items enabled as above; the popup to track, or null when
// the menu is not registered.
CNewMenu* buildTrayMenu(CNewMenu& root, const TrayFrame& frame);
// The presence menu: its presence items, then the nick name and photo items.
CNewMenu* buildStateMenu(CNewMenu& root, const TrayFrame& frame);
// The frame's system menu trimmed to the login state, its sibling-program
// items enabled as above, with the received files folder just above the
// about item; `alwaysOnTop` checks its item.
CNewMenu* buildSystemMenu(CNewMenu& root, const TrayFrame& frame, bool alwaysOnTop);
