#pragma once
// The group dialogs of the client: the group picker (CSelectGroupDlg) and
// the group send options (CSendFAMSetupDlg), each shown modally for one
// question. The picker reads the own groups from the buddy tree and creates
// new groups through it; the tree is asked for at every use, since the main
// view that owns it comes and goes with the login.
//
// Threads: user-interface thread only.

#include <cstdint>
#include <functional>
#include <optional>

#include <QStringList>

#include "client/contacts/GroupDialogs.h"

class CMyListTreeCtrl;

class ClientGroupDialogs final : public GroupDialogs {
public:
    // The buddy tree now, or null while there is none (logged out).
    using BuddyTreeGetter = std::function<CMyListTreeCtrl*()>;

    explicit ClientGroupDialogs(BuddyTreeGetter buddyTree);

    std::optional<std::uint32_t> ChooseGroup(PickerMode mode, const QStringList& userIds) override;
    std::optional<SendOptions> AskSendOptions(bool note) override;

private:
    BuddyTreeGetter m_buddyTree;
};
