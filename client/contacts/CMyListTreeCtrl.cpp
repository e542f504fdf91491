#include "client/contacts/CMyListTreeCtrl.h"

#include <algorithm>

#include "client/contacts/UserTreeRules.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CUserConfigurationAgent.h"
#include "core/ClientMessages.h"
#include "core/FormatUserDisplayName.h"
#include "core/LeadingDecimal.h"
#include "platform/Prompt.h"
#include "platform/WindowMessages.h"

namespace {

const QString kHiddenDepartment = QStringLiteral("HIDDEN");

QString trimmedRight(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

// Marks a key as being built for as long as it lives, so that a folder
// that names itself among its own descendants is built once.
class BuildingKey {
public:
    BuildingKey(std::set<QString>& keys, const QString& key)
        : m_keys(keys), m_key(key), m_entered(keys.insert(key).second) {}
    ~BuildingKey() {
        if (m_entered)
            m_keys.erase(m_key);
    }
    BuildingKey(const BuildingKey&) = delete;
    BuildingKey& operator=(const BuildingKey&) = delete;
    bool alreadyBuilding() const { return !m_entered; }

private:
    std::set<QString>& m_keys;
    const QString m_key;
    const bool m_entered;
};

}  // namespace

CMyListTreeCtrl::CMyListTreeCtrl(QWidget* parent)
    : CMyListTreeCtrl(CUserConfigurationAgent::Instance(), parent) {}

CMyListTreeCtrl::CMyListTreeCtrl(CUserConfigurationAgent& configuration, QWidget* parent)
    : CCustomTreeCtrl(QStringLiteral("//tab_page[@name='my_list_tree']"), parent),
      m_configuration(configuration) {
    SetCopyOnCtrlDrag(true);
    connect(&Model(), &UserTreeModel::itemsAboutToBeDeleted, this,
            &CMyListTreeCtrl::ForgetDeletedLabelEdit);
}

CMyListTreeCtrl::~CMyListTreeCtrl() {
    ResetState(true);
}

std::intptr_t CMyListTreeCtrl::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                             std::intptr_t lParam) {
    if (message == UM_REBUILD_MY_LIST)
        return OnRebuildMyList(wParam);
    if (message == UM_DROP_USERS) {
        // The picker's list lives during the call only.
        OnPickedUsers(reinterpret_cast<const QStringList*>(wParam), lParam);
        return 0;
    }
    if (message == platform::WM_COMMAND && OnCommand(wParam))
        return 0;
    return CCustomTreeCtrl::handleMessage(message, wParam, lParam);
}

// ---- Building ----

bool CMyListTreeCtrl::Rebuild() {
    Lock hold(m_lock);
    const bool redraw = updatesEnabled();
    setUpdatesEnabled(false);
    ResetState(false);
    const bool foldersBuilt = BuildFolderLevel(kRootKey, kTreeRoot);
    const bool favoritesBuilt = BuildFavorites(kRootKey, kTreeRoot);
    const bool built = foldersBuilt && favoritesBuilt;
    UpdateAllGroupLabels();
    setUpdatesEnabled(redraw);
    hold.unlock();
    if (!built) {
        platform::PromptRequest box;
        box.caption = CQuarrowMessengerApp::Instance().GetAppName();
        box.text = QStringLiteral("조직도를 초기화 할수 없습니다. 다른 곳에서 사용 중입니다.");
        box.icon = platform::PromptIcon::Error;
        box.owner = this;
        platform::prompt().ask(box);
    }
    return built;
}

bool CMyListTreeCtrl::BuildFolderLevel(const QString& parentKey, TreeItem parentItem) {
    Lock hold(m_lock);
    const BuildingKey building(m_buildingKeys, parentKey);
    if (building.alreadyBuilding())
        return true;
    CDBEmulator& directory = CDBEmulator::Instance();
    std::vector<_tagTreeData> rows;
    bool built = true;
    if (parentKey == kOwnDepartmentKey && !directory.GetMyDepartmentMembers(rows))
        built = false;
    if (built && !directory.GetMyFolderItems(parentKey, rows))
        built = false;
    if (!built)
        return false;
    for (const _tagTreeData& row : rows) {
        if (!usertree::isGroupState(row.nState)) {
            if (_tagTreeData* record = DirectoryUserRecord(row, 'm'))
                InsertUserItem(*record, parentItem, true);
            continue;
        }
        if (row.strName.isEmpty())
            continue;
        RaiseHighestGroupKey(row.strID);
        const auto [record, item] = InsertGroupRow(row, 'M', parentItem);
        if (row.strID == kOwnDepartmentKey)
            BuildDepartmentMembers(directory.GetParentId(CMyInfo_::GetUserId()), item);
        else if (directory.HasMyFolderEntries(row.strID))
            BuildFolderLevel(row.strID, item);
        SetItemData(item, record);
    }
    SortChildren(parentItem);
    return true;
}

bool CMyListTreeCtrl::BuildDepartmentMembers(const QString& departmentId, TreeItem parentItem) {
    Lock hold(m_lock);
    const BuildingKey building(m_buildingKeys, departmentId);
    if (building.alreadyBuilding())
        return true;
    CDBEmulator& directory = CDBEmulator::Instance();
    const QString ownId = CMyInfo_::GetUserId();
    std::vector<_tagTreeData> rows;
    int userCount = 0;
    directory.GetChildren(departmentId, rows, userCount);
    for (const _tagTreeData& row : rows) {
        if (!usertree::isGroupState(row.nState)) {
            _tagTreeData* record = DirectoryUserRecord(row, 'o');
            // The user never sees himself in his own department.
            if (record && row.strID != ownId)
                InsertUserItem(*record, parentItem, true);
            continue;
        }
        if (row.strParentID != kRootKey)
            continue;
        RaiseHighestGroupKey(row.strID);
        const auto [record, item] = InsertGroupRow(row, 'O', parentItem);
        SetItemData(item, record);
        BuildDepartmentMembers(row.strID, item);
        UpdateGroupLabel(item);
    }
    SortChildren(parentItem);
    return true;
}

bool CMyListTreeCtrl::BuildFavorites(const QString& parentKey, TreeItem parentItem) {
    Lock hold(m_lock);
    const BuildingKey building(m_buildingKeys, parentKey);
    if (building.alreadyBuilding())
        return true;
    std::vector<_tagTreeData> rows;
    if (!CDBEmulator::Instance().GetFavoriteItems(parentKey, rows))
        return false;
    for (const _tagTreeData& row : rows) {
        if (!usertree::isGroupState(row.nState)) {
            _tagTreeData* record = FindRecord(m_favorites, row.strID);
            if (!record)
                record = CreateUserRecord(m_favorites, row.strID, row.nDetail, 'f');
            InsertUserItem(*record, parentItem, true);
            continue;
        }
        if (row.strName.isEmpty())
            continue;
        const auto [record, item] = InsertGroupRow(row, 'F', parentItem);
        BuildFavorites(row.strID, item);
        SetItemData(item, record);
    }
    SortChildren(parentItem);
    return true;
}

void CMyListTreeCtrl::UpdateGroupLabel(TreeItem groupItem) {
    Lock hold(m_lock);
    if (!IsGroupItem(groupItem))
        return;
    int total = 0;
    int online = 0;
    for (TreeItem child = GetChildItem(groupItem); child; child = GetNextSiblingItem(child)) {
        if (IsGroupItem(child)) {
            UpdateGroupLabel(child);
        } else if (IsUserItem(child)) {
            ++total;
            if (GetItemImage(child) != 0)
                ++online;
        }
    }
    // The group being named keeps the text its edit started from: the view
    // would copy a new label into the open editor over what is being typed,
    // and the end of the edit compares with that text. The edit's end sets
    // the label.
    if (groupItem == m_labelEditItem)
        return;
    const QString name = StripCountSuffix(GetItemText(groupItem)).trimmed();
    const QString label = m_groupFilter == 1
                              ? QStringLiteral("%1 (%2)").arg(name).arg(total)
                              : QStringLiteral("%1 (%2/%3)").arg(name).arg(online).arg(total);
    SetItemText(groupItem, label);
}

void CMyListTreeCtrl::UpdateAllGroupLabels() {
    Lock hold(m_lock);
    for (TreeItem item = GetChildItem(kTreeRoot); item; item = GetNextSiblingItem(item)) {
        if (IsGroupItem(item))
            UpdateGroupLabel(item);
    }
}

QString CMyListTreeCtrl::StripCountSuffix(const QString& label) {
    const qsizetype close = label.lastIndexOf(u')');
    if (close <= 0)
        return label;
    const qsizetype open = label.lastIndexOf(u'(', close - 1);
    if (open < 0 || open + 1 >= label.size())
        return label;
    const QChar first = label[open + 1];
    if (first < u'0' || first > u'9')
        return label;
    return trimmedRight(label.left(open));
}

// ---- Filtering ----

void CMyListTreeCtrl::Refresh() {
    const bool redraw = updatesEnabled();
    setUpdatesEnabled(false);
    SaveGroupExpandStates();
    if (m_groupFilter == 1) {
        Lock hold(m_lock);
        RemoveOfflineUsers();
    } else {
        Rebuild();
    }
    RestoreGroupExpandStates();
    {
        Lock hold(m_lock);
        const TreeItem first = GetChildItem(kTreeRoot);
        if (first) {
            SelectItem(first);
            scrollToTop();
        }
    }
    setUpdatesEnabled(redraw);
}

void CMyListTreeCtrl::RemoveOfflineUsers() {
    Lock hold(m_lock);
    for (RecordMap* map : {&m_users, &m_favorites}) {
        for (auto entry = map->begin(); entry != map->end();) {
            _tagTreeData& record = *entry->second;
            if (record.nState != 0 || !record.pTreeItems) {
                ++entry;
                continue;
            }
            const std::vector<TreeItem> items = RecordItems(record);
            for (auto item = items.rbegin(); item != items.rend(); ++item)
                DeleteItem(*item);
            entry = map->erase(entry);
        }
    }
    UpdateAllGroupLabels();
}

int CMyListTreeCtrl::GetGroupFilter() const {
    return m_groupFilter;
}

void CMyListTreeCtrl::SetGroupFilter(int value) {
    {
        Lock hold(m_lock);
        m_groupFilter = value != 0 ? 1 : 0;
    }
    Refresh();
}

void CMyListTreeCtrl::ResetState(bool destroyPicker) {
    if (destroyPicker)
        DestroyPicker();
    Lock hold(m_lock);
    // The items go first, so that none points at a freed record.
    DeleteAllItems();
    m_groupItems.clear();
    m_users.clear();
    m_favorites.clear();
    m_groupRecords.clear();
}

void CMyListTreeCtrl::SaveGroupExpandStates() {
    Lock hold(m_lock);
    for (const auto& record : m_groupRecords) {
        const std::vector<TreeItem> items = RecordItems(*record);
        if (items.empty())
            continue;
        m_configuration.SetUserValue(record->strID, IsItemExpanded(items.front())
                                                        ? CUserConfigurationAgent::kGroupExpanded
                                                        : CUserConfigurationAgent::kGroupCollapsed);
    }
}

void CMyListTreeCtrl::RestoreGroupExpandStates() {
    Lock hold(m_lock);
    for (const auto& record : m_groupRecords) {
        const std::vector<TreeItem> items = RecordItems(*record);
        if (items.empty())
            continue;
        const bool expand =
            m_configuration.GetUserValue(record->strID) == CUserConfigurationAgent::kGroupExpanded;
        Expand(items.front(), expand ? TVE_EXPAND : TVE_COLLAPSE);
    }
}

void CMyListTreeCtrl::SendNotifyToAll() {
    Lock hold(m_lock);
    const bool redraw = updatesEnabled();
    setUpdatesEnabled(false);
    RefreshUserLabels(GetChildItem(kTreeRoot));
    setUpdatesEnabled(redraw);
}

std::intptr_t CMyListTreeCtrl::OnRebuildMyList(std::uintptr_t wParam) {
    if (wParam != 1)
        return 0;
    Rebuild();
    RestoreGroupExpandStates();
    SetGroupFilter(m_configuration.GetListFilter() ? 1 : 0);
    return 0;
}

// ---- Live updates ----

_tagTreeData* CMyListTreeCtrl::ExchangeApd(Lock& hold, const RecordMap& map,
                                           const QString& userId) {
    hold.unlock();
    CClientSocketIOAgent::Instance().SendAPD(userId);
    hold.lock();
    return FindRecord(map, userId);
}

template <typename Change>
bool CMyListTreeCtrl::ChangeHeldUser(Lock& hold, const QString& userId, Change change) {
    bool apdSent = false;
    for (const RecordMap* map : {&m_users, &m_favorites}) {
        if (!FindRecord(*map, userId))
            continue;
        // One change sends one "APD", whichever maps hold the user.
        _tagTreeData* record = apdSent ? FindRecord(*map, userId) : ExchangeApd(hold, *map, userId);
        apdSent = true;
        if (!record)
            return false;
        change(*record);
    }
    return true;
}

void CMyListTreeCtrl::ApplyState(_tagTreeData& record, int state) {
    const std::vector<TreeItem> items = RecordItems(record);
    for (const TreeItem item : items)
        SetItemImage(item, state, state);
    if ((record.nState == 0) != (state == 0)) {
        for (const TreeItem item : items)
            UpdateGroupLabel(GetParentItem(item));
    }
    record.nState = state;
    for (const TreeItem item : items)
        SortChildren(GetParentItem(item));
}

void CMyListTreeCtrl::UpdateUserStatus(const QString& userId, int state, const QString& stateText) {
    (void)stateText;
    // A state outside 0-7 would turn the user's items into something else.
    if (userId.isEmpty() || state < 0 || state > 7)
        return;
    Lock hold(m_lock);
    bool held = false;
    int oldState = 0;
    const bool applied = ChangeHeldUser(hold, userId, [&](_tagTreeData& record) {
        if (!held)
            oldState = record.nState;
        held = true;
        ApplyState(record, state);
    });
    if (!applied || m_groupFilter != 1 || state > 5)
        return;
    if (state == 0) {
        RemoveOfflineUsers();
        return;
    }
    const bool shown = held && oldState >= 1 && oldState <= 5;
    if (!shown)
        BringUserIntoTree(userId, state);
}

void CMyListTreeCtrl::BringUserIntoTree(const QString& userId, int state) {
    CDBEmulator& directory = CDBEmulator::Instance();
    const QString ownId = CMyInfo_::GetUserId();
    const auto insertInto = [&](_tagTreeData& record, TreeItem group) {
        // A rebuild made while filtering shows offline users too: such a
        // user already has his item there.
        for (const TreeItem item : RecordItems(record)) {
            if (GetParentItem(item) == group)
                return;
        }
        InsertUserItem(record, group, false);
        UpdateGroupLabel(group);
        SortChildren(group);
    };

    _tagTreeData entry;
    const bool known = directory.GetUserInfoAtOrganization(userId, entry);
    const auto createFromEntry = [&](RecordMap& map, char kind) {
        _tagTreeData* record = CreateUserRecord(map, userId, entry.nDetail, kind);
        // The change being applied, whether or not the directory has it yet.
        record->nState = state;
        return record;
    };

    // The own groups never show a user of the hidden department, however
    // he comes in.
    const bool hidden = known && entry.strParentID == kHiddenDepartment;
    _tagTreeData* user = FindRecord(m_users, userId);
    if (!user && known && !hidden)
        user = createFromEntry(m_users, 'm');
    if (user && !hidden) {
        QStringList folders;
        directory.GetMyFoldersOfUser(userId, folders);
        for (const QString& folder : std::as_const(folders)) {
            if (const TreeItem group = GetGroupItem(folder))
                insertInto(*user, group);
        }
    }
    if (user) {
        _tagTreeData own;
        const TreeItem ownDepartment = GetGroupItem(kOwnDepartmentKey);
        if (known && userId != ownId && ownDepartment &&
            directory.GetUserInfoAtOrganization(ownId, own) &&
            own.strParentID.compare(entry.strParentID, Qt::CaseInsensitive) == 0)
            insertInto(*user, ownDepartment);
    }

    _tagTreeData* favorite = FindRecord(m_favorites, userId);
    if (!favorite && directory.IsFavorite(userId) && known)
        favorite = createFromEntry(m_favorites, 'f');
    if (favorite) {
        QStringList folders;
        directory.GetFavoriteFoldersOfUser(userId, folders);
        for (const QString& folder : std::as_const(folders)) {
            if (const TreeItem group = GetGroupItem(folder))
                insertInto(*favorite, group);
        }
    }
}

void CMyListTreeCtrl::SetUserPhoneState(const QString& userId, int phoneState) {
    if (userId.isEmpty())
        return;
    Lock hold(m_lock);
    const bool applied = ChangeHeldUser(
        hold, userId, [&](_tagTreeData& record) { record.nPhoneState = phoneState; });
    if (applied)
        viewport()->update();
}

void CMyListTreeCtrl::SetUserNickname(const QString& userId, const QString& nickname) {
    Lock hold(m_lock);
    ChangeHeldUser(hold, userId, [&](_tagTreeData& record) {
        record.strNickName = nickname;
        for (const TreeItem item : RecordItems(record))
            SetItemText(item, GetItemText(item));
    });
}

bool CMyListTreeCtrl::RemoveUser(const QString& userId) {
    Lock hold(m_lock);
    if (!FindRecord(m_users, userId))
        return false;
    for (;;) {
        const _tagTreeData* record = FindRecord(m_users, userId);
        if (!record)
            break;
        const std::vector<TreeItem> items = RecordItems(*record);
        if (items.empty())
            break;
        // Each removal gives up the lock for its packet.
        hold.unlock();
        const bool removed = RemoveUserFromGroup(items.front());
        hold.lock();
        if (!removed)
            break;
    }
    return true;
}

// ---- Queries ----

QString CMyListTreeCtrl::GetSelectedUserId() {
    Lock hold(m_lock);
    const TreeItem item = GetSelectedItem();
    if (!IsUserItem(item))
        return {};
    const _tagTreeData* record = GetItemData(item);
    return record ? record->strID : QString();
}

TreeItem CMyListTreeCtrl::GetGroupItem(const QString& key) {
    Lock hold(m_lock);
    const auto found = m_groupItems.find(key);
    return found == m_groupItems.end() ? TreeItem{0} : found->second;
}

QString CMyListTreeCtrl::GetGroupName(const QString& key) {
    Lock hold(m_lock);
    const TreeItem item = GetGroupItem(key);
    return item ? StripCountSuffix(GetItemText(item)) : QString();
}

bool CMyListTreeCtrl::IsOwnDepartmentGroupKey(const QString& key) {
    Lock hold(m_lock);
    const TreeItem item = GetGroupItem(key);
    return item && StripCountSuffix(GetItemText(item)) == kOwnDepartmentName;
}

bool CMyListTreeCtrl::IsInOwnDepartmentGroupKey(const QString& key) {
    Lock hold(m_lock);
    const TreeItem item = GetGroupItem(key);
    return item && IsInOwnDepartmentGroup(item);
}

bool CMyListTreeCtrl::IsInOwnDepartmentGroup(TreeItem item) {
    Lock hold(m_lock);
    for (; item; item = GetParentItem(item)) {
        if (IsGroupItem(item) && StripCountSuffix(GetItemText(item)) == kOwnDepartmentName)
            return true;
    }
    return false;
}

bool CMyListTreeCtrl::IsFavoriteItem(TreeItem item) {
    Lock hold(m_lock);
    const _tagTreeData* record = GetItemData(item);
    return record && (record->chKind == 'F' || record->chKind == 'f');
}

bool CMyListTreeCtrl::IsUserInGroup(const QString& key, const QString& userId) {
    Lock hold(m_lock);
    const TreeItem item = GetGroupItem(key);
    return item && HasUserUnderGroup(item, userId);
}

bool CMyListTreeCtrl::HasUserUnderGroup(TreeItem group, const QString& userId) {
    Lock hold(m_lock);
    if (m_groupFilter == 1)
        return CDBEmulator::Instance().IsInMyFolder(GroupKeyOf(group), userId);
    for (TreeItem child = GetChildItem(group); child; child = GetNextSiblingItem(child)) {
        const _tagTreeData* record = GetItemData(child);
        if (IsUserItem(child) && record && record->strID == userId)
            return true;
    }
    return false;
}

std::vector<_tagTreeData*> CMyListTreeCtrl::CopyGroupRecords() {
    Lock hold(m_lock);
    std::vector<_tagTreeData*> records;
    records.reserve(m_groupRecords.size());
    for (const auto& record : m_groupRecords)
        records.push_back(record.get());
    return records;
}

// ---- Records ----

_tagTreeData* CMyListTreeCtrl::FindRecord(const RecordMap& map, const QString& userId) {
    const auto found = map.find(userId);
    return found == map.end() ? nullptr : found->second.get();
}

// A user's order is the organisation's sort order of the user, whatever the
// row says: the my-folder rows carry the name text in its place, and a user
// added later must sort as the users built from them.
_tagTreeData* CMyListTreeCtrl::CreateUserRecord(RecordMap& map, const QString& userId, int detail,
                                                char kind) {
    CDBEmulator& directory = CDBEmulator::Instance();
    auto record = std::make_unique<_tagTreeData>();
    record->strID = userId;
    record->nState = directory.GetUserState(userId);
    record->strName = directory.GetUserName(userId);
    record->strNickName = directory.GetNickName(userId);
    record->nPhoneState = directory.GetPhoneState(userId);
    record->strSortOrder = directory.GetSortOrder(userId);
    record->nDetail = detail;
    record->chKind = kind;
    record->pTreeItems = std::make_unique<_tagTreeData::TreeItems>();
    _tagTreeData* created = record.get();
    map[userId] = std::move(record);
    return created;
}

_tagTreeData* CMyListTreeCtrl::CreateGroupRecord(const _tagTreeData& row, char kind) {
    std::unique_ptr<_tagTreeData> record = NewRecordOfRow(row, kind);
    record->strParentID = row.strParentID;
    record->nState = row.nState;
    record->pTreeItems = std::make_unique<_tagTreeData::TreeItems>();
    m_groupRecords.push_back(std::move(record));
    return m_groupRecords.back().get();
}

void CMyListTreeCtrl::EraseGroupRecord(const _tagTreeData* record) {
    const auto found = std::find_if(
        m_groupRecords.begin(), m_groupRecords.end(),
        [record](const std::unique_ptr<_tagTreeData>& held) { return held.get() == record; });
    if (found != m_groupRecords.end())
        m_groupRecords.erase(found);
}

void CMyListTreeCtrl::RaiseHighestGroupKey(const QString& key) {
    const int value = leadingDecimal(key);
    if (value >= m_highestGroupKey)
        m_highestGroupKey = value;
}

TreeItem CMyListTreeCtrl::InsertUserItem(_tagTreeData& record, TreeItem parent, bool alphabetical) {
    const TreeItem item =
        InsertItem(FormatUserDisplayName(record.strName, 1), record.nState, record.nState, &record,
                   parent, alphabetical ? kInsertSort : kInsertLast);
    if (item)
        AddRecordItem(record, item);
    return item;
}

_tagTreeData* CMyListTreeCtrl::DirectoryUserRecord(const _tagTreeData& row, char kind) {
    if (_tagTreeData* record = FindRecord(m_users, row.strID))
        return record;
    if (CDBEmulator::Instance().GetParentId(row.strID).isEmpty())
        return nullptr;
    return CreateUserRecord(m_users, row.strID, row.nDetail, kind);
}

CMyListTreeCtrl::GroupRow CMyListTreeCtrl::InsertGroupRow(const _tagTreeData& row, char kind,
                                                          TreeItem parent) {
    _tagTreeData* record = CreateGroupRecord(row, kind);
    const TreeItem item = InsertGroupItem(row.strName, parent);
    m_groupItems[row.strID] = item;
    AddRecordItem(*record, item);
    return {record, item};
}

TreeItem CMyListTreeCtrl::InsertGroupItem(const QString& text, TreeItem parent) {
    return InsertItem(text, usertree::kGroupClosedImage, usertree::kGroupClosedImage, nullptr,
                      parent, kInsertLast);
}

QString CMyListTreeCtrl::GroupKeyOf(TreeItem item) {
    const _tagTreeData* record = item ? GetItemData(item) : nullptr;
    return record ? record->strID : kRootKey;
}
