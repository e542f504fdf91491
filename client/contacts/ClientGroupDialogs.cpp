#include "client/contacts/ClientGroupDialogs.h"

#include "client/contacts/CSelectGroupDlg.h"
#include "client/contacts/CSendFAMSetupDlg.h"

ClientGroupDialogs::ClientGroupDialogs(BuddyTreeGetter buddyTree)
    : m_buddyTree(std::move(buddyTree)) {}

std::optional<std::uint32_t> ClientGroupDialogs::ChooseGroup(PickerMode mode,
                                                             const QStringList& userIds) {
    CSelectGroupDlg picker(mode == PickerMode::Add, userIds, m_buddyTree);
    picker.DoModal();
    return picker.ChosenGroup();
}

std::optional<GroupDialogs::SendOptions> ClientGroupDialogs::AskSendOptions(bool note) {
    CSendFAMSetupDlg ask(note);
    if (ask.DoModal() != QDialog::Accepted)
        return std::nullopt;
    SendOptions options;
    ask.GetOptions(options.online, options.offline, options.allSubGroups);
    return options;
}
