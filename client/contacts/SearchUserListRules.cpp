#include "client/contacts/SearchUserListRules.h"

#include "client/contacts/ContactMenus.h"
#include "controls/menu/CNewMenuItemData.h"
#include "core/CDBEmulator.h"
#include "core/FormatUserDisplayName.h"

namespace {

using namespace contact_command;

QString text(const char16_t* utf16) {
    return QString::fromUtf16(utf16);
}

void grey(MenuItems& items, std::initializer_list<std::uintptr_t> commands) {
    for (const std::uintptr_t command : commands)
        setMenuCommandGrayed(items, command, true);
}

// The two picture rows and the separator after them lead the menu.
void removePictureRows(MenuItems& items) {
    removeMenuCommand(items, PictureCaption);
    removeMenuCommand(items, Picture);
    if (!items.empty() && (items.front().flags & MF_SEPARATOR))
        items.erase(items.begin());
}

void makePictureRowsOwnerDrawn(MenuItems& items) {
    for (MenuItemDefinition& item : items) {
        if (item.command == PictureCaption || item.command == Picture)
            item.flags |= MF_OWNERDRAW | MF_DISABLED;
    }
}

void addCallPopups(MenuItems& items, const QString& phoneLabel) {
    MenuItems calls = firstPopupOfMenu(kCallMenu);
    MenuItems transfers = firstPopupOfMenu(kTransferMenu);
    removeMenuCommand(transfers, TransferMobile);
    const int position =
        findMenuItemByText(items, text(contact_menu_text::AddToMyList), /*fromFirst=*/true);
    if (position >= 0) {
        insertMenuItemAt(items, position, menuPopup(text(contact_menu_text::CallPopup), calls));
        insertMenuItemAt(items, position + 1,
                         menuPopup(text(contact_menu_text::TransferPopup), transfers));
    }
    if (!phoneLabel.isEmpty()) {
        setMenuCommandText(items, CallOffice, phoneLabel);
        setMenuCommandText(items, TransferOffice, phoneLabel);
    }
    insertMenuItemBefore(items, AddToMyList, menuSeparator());
}

}  // namespace

int searchRowImage(int presence, int detailNumber) {
    if (detailNumber == 0)
        return presence;
    return presence + (detailNumber == 1 ? 8 : 16);
}

QString searchPhoneStateText(int phoneState) {
    switch (phoneState) {
        case 1:
            return searchlist::kPhoneAvailableText;
        case 2:
            return searchlist::kPhoneDialingText;
        case 3:
            return searchlist::kPhoneBusyText;
        default:
            return searchlist::kNoPhoneText;
    }
}

bool searchHasDepartment(const QString& parentId) {
    return !parentId.isEmpty() && parentId != u"0" && parentId != u"ZERO";
}

QString searchDepartmentText(const QString& parentId, const QString& parentNameText) {
    if (!searchHasDepartment(parentId))
        return {};
    QString name;
    GetUserDetailName(parentNameText, name);
    return name;
}

SearchUserRow searchRowOf(const _tagTreeData& entry, int phoneState,
                          const QString& parentNameText) {
    SearchUserRow row;
    row.id = entry.strID;
    row.displayName = FormatUserDisplayName(entry.strName, 0);
    row.phoneText = searchPhoneStateText(phoneState);
    row.department = searchDepartmentText(entry.strParentID, parentNameText);
    row.presence = entry.nState;
    row.image = searchRowImage(entry.nState, entry.nDetail);
    return row;
}

SearchUserRow searchRowFromDirectory(const _tagTreeData& entry) {
    SearchDepartmentNames departments;
    return searchRowFromDirectory(entry, departments);
}

SearchUserRow searchRowFromDirectory(const _tagTreeData& entry,
                                     SearchDepartmentNames& departments) {
    const QString& parentId = entry.strParentID;
    QString parentName;
    if (searchHasDepartment(parentId)) {
        const auto known = departments.constFind(parentId);
        parentName =
            known != departments.constEnd()
                ? *known
                : *departments.insert(parentId, CDBEmulator::Instance().GetUserName(parentId));
    }
    return searchRowOf(entry, CDBEmulator::Instance().GetPhoneState(entry.strID), parentName);
}

bool searchRowFetchesDepartment(const _tagTreeData& entry,
                                const SearchDepartmentNames& departments) {
    const QString& parentId = entry.strParentID;
    return searchHasDepartment(parentId) && !departments.contains(parentId) &&
           !CDBEmulator::Instance().HasEntry(parentId);
}

SearchDropTarget searchDropTargetOf(const std::vector<DropWindowFacts>& chain, int* callAgentAt) {
    if (callAgentAt)
        *callAgentAt = -1;
    if (chain.empty())
        return SearchDropTarget::None;
    const QString& title = chain.front().title;
    if (title == searchlist::kUserListTitle || title == searchlist::kWhisperViewTitle)
        return SearchDropTarget::UserList;
    for (std::size_t index = 0; index < chain.size(); ++index) {
        if (chain[index].className == searchlist::kCallAgentClass) {
            if (callAgentAt)
                *callAgentAt = int(index);
            return SearchDropTarget::CallAgent;
        }
    }
    return SearchDropTarget::None;
}

bool searchListMenuHasPictureRows(const SearchListMenuFacts& facts) {
    return facts.selectedCount == 1 && !facts.singleSelectedId.isEmpty();
}

MenuItems composeSearchListMenu(const SearchListMenuFacts& facts) {
    MenuItems items = firstPopupOfMenu(kUnregisteredUserMenu);
    removeMenuItemAt(items, 9);
    removeMenuItemAt(items, 9);
    insertMenuItemBefore(
        items, Chat, menuCommand(PastConversations, text(contact_menu_text::PastConversations)));
    insertMenuItemBefore(items, Chat, menuSeparator());
    insertMenuItemBefore(items, Note, menuCommand(VideoChat, text(contact_menu_text::VideoChat)));
    insertMenuItemBefore(items, Note, menuCommand(VoiceChat, text(contact_menu_text::VoiceChat)));
    insertMenuItemBefore(items, AddToMyList,
                         menuCommand(RemoteControl, text(contact_menu_text::RemoteControl)));
    insertMenuItemBefore(items, AddToMyList, menuSeparator());
    if (facts.useSms) {
        insertMenuItemBefore(items, AddToMyList, menuCommand(Sms, text(contact_menu_text::Sms)));
        insertMenuItemBefore(items, AddToMyList, menuSeparator());
    }

    if (facts.selectedCount > 0) {
        if (facts.ownPresence != 0) {
            if (facts.selectionHasOffline)
                grey(items, {Chat, VideoChat, VoiceChat, RemoteControl});
            if (facts.selectedCount > 1)
                grey(items, {PastConversations, VideoChat, VoiceChat, RemoteControl, UserInfo});
        } else {
            grey(items, {Chat, VideoChat, VoiceChat, RemoteControl});
        }
        if (searchListMenuHasPictureRows(facts))
            makePictureRowsOwnerDrawn(items);
        else
            removePictureRows(items);
    } else {
        removePictureRows(items);
        grey(items, {PastConversations, Chat, VideoChat, VoiceChat, RemoteControl});
        if (facts.useSms)
            grey(items, {Sms});
        grey(items, {Note, File, AddToMyList, UserInfo});
    }

    if (facts.useUc)
        addCallPopups(items, facts.phoneLabel);
    if (facts.hideUserInfo)
        removeMenuCommand(items, UserInfo);
    return items;
}
