#pragma once
// The buddy-group dialogs as the trees and the search tab use them: the
// group picker ("위치 지정") that answers the key of the chosen own group, and
// the options asked before a note or a file goes to every member of a group.
// The dialogs are their own part of the contact lists; a null GroupDialogs
// means they are not in this program: the command is logged and skipped.
//
// User-interface thread only; both calls are modal.

#include <cstdint>
#include <optional>

#include <QStringList>

class GroupDialogs {
public:
    enum class PickerMode { Move = 0, Add = 1 };

    struct SendOptions {
        bool online = false;
        bool offline = false;
        bool allSubGroups = false;
    };

    virtual ~GroupDialogs() = default;
    // The key of the chosen group; nothing when cancelled.
    virtual std::optional<std::uint32_t> ChooseGroup(PickerMode mode,
                                                     const QStringList& userIds) = 0;
    // The options for a group note (`note`) or a group file; nothing when
    // cancelled.
    virtual std::optional<SendOptions> AskSendOptions(bool note) = 0;
};
