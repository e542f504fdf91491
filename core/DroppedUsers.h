#pragma once
// Users dropped from a contact tree or the search list onto another window
// of this program (a chat view, a recipient list): UM_ADD_USERS carries a
// DroppedUsers list by pointer in wParam with lParam 1, also for a single
// user (a list of one). The list belongs to the sender and is valid only
// during the call; receivers copy what they keep and read the user ids from
// the entries (strID).
//
// A plain value; the message is sent on the user-interface thread.

#include <cstdint>
#include <vector>

#include <QStringList>

#include "core/TreeData.h"
#include "platform/WindowMessages.h"

using DroppedUsers = std::vector<_tagTreeData>;

inline constexpr std::uint32_t UM_ADD_USERS = platform::WM_USER + 722;
inline constexpr std::intptr_t kDroppedUsersList = 1;

inline std::uintptr_t droppedUsersParam(const DroppedUsers& users) {
    return reinterpret_cast<std::uintptr_t>(&users);
}

// The list a UM_ADD_USERS message carries; null for any other lParam.
inline const DroppedUsers* droppedUsersOf(std::uintptr_t wParam, std::intptr_t lParam) {
    if (lParam != kDroppedUsersList || wParam == 0)
        return nullptr;
    return reinterpret_cast<const DroppedUsers*>(wParam);
}

inline QStringList droppedUserIds(const DroppedUsers& users) {
    QStringList ids;
    ids.reserve(qsizetype(users.size()));
    for (const _tagTreeData& user : users)
        ids.append(user.strID);
    return ids;
}
