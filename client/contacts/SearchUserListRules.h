#pragma once
// The rules of the user search result list that need no window: what a row
// shows for a found user (image, phone text, department), which windows take
// users dragged out of the list, and the context menu composed for a
// selection. Pure functions over values, except searchRowFromDirectory and
// searchRowFetchesDepartment, which read the directory (thread-safe; the
// first may fetch an unknown entry).

#include <vector>

#include <QHash>
#include <QString>
#include <QStringList>

#include "controls/menu/MenuItemList.h"
#include "core/TreeData.h"

namespace searchlist {

// Column 2 texts.
inline const QString kPhoneAvailableText = QStringLiteral("통화가능");
inline const QString kPhoneDialingText = QStringLiteral("거는중");
inline const QString kPhoneBusyText = QStringLiteral("통화중");
inline const QString kNoPhoneText = QStringLiteral("전화없음");

// Window titles and the class of the call agent that users can be dropped on.
inline const QString kUserListTitle = QStringLiteral("UserList");
inline const QString kWhisperViewTitle = QStringLiteral("Tessaly_WhisperView");
inline const QString kCallAgentClass = QStringLiteral("Ondrel Agent");

}  // namespace searchlist

// One row of the result list, as the worker builds it.
struct SearchUserRow {
    QString id;           // column 1, the key of the row
    QString displayName;  // column 0
    QString phoneText;    // column 2
    QString department;   // column 3
    int image = 0;        // presence + 0, 8 or 16 by the detail number
    int presence = 0;     // 0 offline
};

// Presence plus 0, 8 or 16 for detail number 0, 1 or any other value.
int searchRowImage(int presence, int detailNumber);
// 1 "통화가능", 2 "거는중", 3 "통화중", any other value "전화없음".
QString searchPhoneStateText(int phoneState);
// False for a parent id "", "0" or "ZERO" (a user outside any department).
bool searchHasDepartment(const QString& parentId);
// Empty for a parent id "", "0" or "ZERO"; otherwise the first detail part
// of the parent department's name text.
QString searchDepartmentText(const QString& parentId, const QString& parentNameText);
// The row of a found entry whose phone state and parent's name text are known.
SearchUserRow searchRowOf(const _tagTreeData& entry, int phoneState, const QString& parentNameText);
// The row of a found entry, reading its phone state and its department's
// name from the directory.
SearchUserRow searchRowFromDirectory(const _tagTreeData& entry);
// The name texts of the departments one search has read, by id. Fetching
// a department the directory does not know waits for the server, so a
// search reads each department once, not once for every user in it.
using SearchDepartmentNames = QHash<QString, QString>;
// As above, reading the department from (and keeping it in) `departments`.
SearchUserRow searchRowFromDirectory(const _tagTreeData& entry, SearchDepartmentNames& departments);
// True when the row of the entry would wait for its department to be
// fetched from the server.
bool searchRowFetchesDepartment(const _tagTreeData& entry,
                                const SearchDepartmentNames& departments);

// A window the pointer is over, as the drop rule sees it, and its ancestors:
// each with its title and its class name (empty when it cannot be read).
struct DropWindowFacts {
    QString title;
    QString className;
};
enum class SearchDropTarget {
    None,       // not a window that takes users
    UserList,   // UM_ADD_USERS for every found user
    CallAgent,  // CD_DROP_CALL_ID for the first found user
};
// chain[0] is the window under the pointer, then its parent and so on up;
// `callAgentAt` is set to the index of the call agent's window.
SearchDropTarget searchDropTargetOf(const std::vector<DropWindowFacts>& chain,
                                    int* callAgentAt = nullptr);

// What the context menu depends on.
struct SearchListMenuFacts {
    int selectedCount = 0;
    bool selectionHasOffline = false;  // a selected row with presence 0
    QString singleSelectedId;          // column 1 of the row when one is selected
    int ownPresence = 0;               // the logged-in user's presence
    bool useSms = false;               // server configuration USE_SMS is "Y"
    bool useUc = false;                // USE_UC is "Y"
    QString phoneLabel;                // PHONELABEL
    bool hideUserInfo = false;         // MessengerAppInfo/HIDE_USER_INFO is "1"
};
// The items of menu 469's first pop-up changed for the facts. With one
// selected row of a non-empty id the picture rows stay, owner-drawn and
// disabled (the caller binds them to the user before showing the menu).
MenuItems composeSearchListMenu(const SearchListMenuFacts& facts);
// True when the composed menu keeps the picture rows.
bool searchListMenuHasPictureRows(const SearchListMenuFacts& facts);
