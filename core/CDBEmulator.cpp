#include "core/CDBEmulator.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_set>

#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CUserStatusNotifyAgent.h"
#include "core/FormatUserDisplayName.h"
#include "core/LeadingDecimal.h"
#include "core/OrganizationStore.h"
#include "platform/Clock.h"

namespace {

constexpr int kFetchChecks = 150;
constexpr std::chrono::milliseconds kFetchCheckInterval{10};

const QString kTopParent = QStringLiteral("0");
const QString kTopParentWord = QStringLiteral("ZERO");
const QString kHiddenParent = QStringLiteral("HIDDEN");
constexpr int kFolderState = 6;

using Index = OrganizationStore::Index;
using Lock = std::lock_guard<std::recursive_mutex>;

bool isDepartmentState(int state) {
    return state == 6 || state == 7;
}

bool isPresenceState(int state) {
    return state >= 0 && state <= 5;
}

// The name part of a name text, as the detail splitter cuts it.
QStringView firstDetailPart(QStringView name) {
    const qsizetype hash = name.indexOf(u'#');
    if (hash >= 0)
        name = name.left(hash);
    const qsizetype colon = name.indexOf(u':');
    return colon >= 0 ? name.left(colon) : name;
}

QChar lowered(QChar c) {
    if (c.unicode() < 0x80)
        return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c;
    return c.toLower();
}

// Whether the lower-cased text contains the (lower-case) part, lowering one
// character at a time instead of making a lowered copy of every id.
bool loweredContains(QStringView text, QStringView loweredPart) {
    const qsizetype last = text.size() - loweredPart.size();
    for (qsizetype start = 0; start <= last; ++start) {
        qsizetype at = 0;
        while (at < loweredPart.size() && lowered(text[start + at]) == loweredPart[at])
            ++at;
        if (at == loweredPart.size())
            return true;
    }
    return false;
}

void logLine(const QString& text) {
    CLogFile::Instance().WriteText(text);
}

}  // namespace

struct CDBEmulator::Impl {
    struct Favorite {
        _tagTreeData entry;
        // Stored while the organisation did not know the user: the sort
        // order is taken when the user's row arrives.
        bool sortOrderPending = false;
    };

    // Lock order: myFolderLock or favoritesLock, then organizationLock;
    // configurationLock alone; linkLock alone (held only while calling the
    // link, with no store lock held).
    std::recursive_mutex organizationLock;
    OrganizationStore organization;

    std::recursive_mutex favoritesLock;
    // By id in code-unit order (byte order for the ASCII ids the server
    // gives), rows of one id in insertion order.
    std::multimap<QString, Favorite> favorites;
    int pendingSortOrders = 0;

    std::recursive_mutex myFolderLock;
    std::vector<_tagTreeData> myFolders;  // arrival order

    std::recursive_mutex configurationLock;
    std::map<QString, QString> configuration;  // upper-cased keys

    std::mutex linkLock;
    DirectoryServerLink* link = nullptr;
    FetchPause pause;

    void takeSortOrder(Favorite& favorite);
};

CDBEmulator& CDBEmulator::Instance() {
    static CDBEmulator directory;
    return directory;
}

CDBEmulator::CDBEmulator() : impl_(new Impl) {}

CDBEmulator::~CDBEmulator() {
    Clear();
    delete impl_;
}

void CDBEmulator::SetServerLink(DirectoryServerLink* link) {
    std::lock_guard guard(impl_->linkLock);
    impl_->link = link;
}

void CDBEmulator::SetFetchPause(FetchPause pause) {
    std::lock_guard guard(impl_->linkLock);
    impl_->pause = std::move(pause);
}

// ---- Organisation writers ----

namespace {

struct OrganizationRow {
    const QString& id;
    const QString& parentId;
    const QString& address;
    const QString& state;
    const QString& name;
    const QString& sortOrder;
};

}  // namespace

// Stores one organisation row; a null nickName keeps the stored one.
static void storeOrganizationRow(OrganizationStore& store, const OrganizationRow& row,
                                 const QString& phoneField, const QString* nickName) {
    int detailDigit = -1;
    if (!phoneField.isEmpty()) {
        const QChar last = phoneField.back();
        detailDigit = last >= u'0' && last <= u'9' ? last.unicode() - u'0' : 0;
    }
    const Index index = store.find(row.id);
    const bool known = index != OrganizationStore::kNone;
    QString keptNickName;
    if (!nickName && known)
        keptNickName = store.text(index, OrganizationStore::NickName).toString();
    const OrganizationStore::Texts texts = {
        row.id,       row.parentId, row.address, row.name, nickName ? *nickName : keptNickName,
        row.sortOrder};
    const int state = leadingDecimal(row.state);
    if (known) {
        store.setTexts(index, texts);
        store.setState(index, state);
        if (detailDigit >= 0)
            store.setDetail(index, detailDigit);
        return;
    }
    const bool department = row.state == u"6" || row.state == u"7";
    store.add(texts, state, detailDigit >= 0 ? detailDigit : 0, department ? 'O' : 'o');
}

void CDBEmulator::AddOrganization(const QString& id, const QString& parentId,
                                  const QString& address, const QString& state, const QString& name,
                                  const QString& sortOrder, const QString& phoneField,
                                  const QString& nickName) {
    {
        Lock guard(impl_->organizationLock);
        storeOrganizationRow(impl_->organization,
                             OrganizationRow{id, parentId, address, state, name, sortOrder},
                             phoneField, &nickName);
    }
    const QString phoneText = phoneField.size() >= 2 ? phoneField.chopped(1) : QString();
    SetPhoneState(id, CDBEmulator::PhoneStateFromServer(leadingDecimal(phoneText)));
    completePendingFavorites(id);
}

void CDBEmulator::AddOrganization(const QString& id, const QString& parentId,
                                  const QString& address, const QString& state, const QString& name,
                                  const QString& sortOrder, const QString& unused) {
    (void)unused;
    AddOrganization(id, parentId, address, state, name, sortOrder);
}

// The stored nickname is read and the row stored under one hold of the lock.
void CDBEmulator::AddOrganization(const QString& id, const QString& parentId,
                                  const QString& address, const QString& state, const QString& name,
                                  const QString& sortOrder) {
    {
        Lock guard(impl_->organizationLock);
        storeOrganizationRow(impl_->organization,
                             OrganizationRow{id, parentId, address, state, name, sortOrder},
                             QString(), nullptr);
    }
    SetPhoneState(id, 0);
    completePendingFavorites(id);
}

void CDBEmulator::AddOrganization(const QString& id, const QString& parentId,
                                  const QString& address, const QString& state,
                                  const QString& name) {
    AddOrganization(id, parentId, address, state, name, name);
}

bool CDBEmulator::RemoveOrganization(const QString& id) {
    Lock guard(impl_->organizationLock);
    impl_->organization.remove(id);
    return true;
}

bool CDBEmulator::ModifyOrganization(const QString& id, const QString& parentId,
                                     const QString& name, const QString& sortOrder) {
    {
        Lock guard(impl_->organizationLock);
        OrganizationStore& store = impl_->organization;
        const Index index = store.find(id);
        if (index != OrganizationStore::kNone) {
            const QString address = store.text(index, OrganizationStore::Address).toString();
            const QString nickName = store.text(index, OrganizationStore::NickName).toString();
            store.setTexts(index, {id, parentId, address, name, nickName, sortOrder});
            return true;
        }
    }
    return BlockingReceiveData(id);
}

bool CDBEmulator::ModifyOrganization(const QString& id, const QString& parentId,
                                     const QString& name) {
    return ModifyOrganization(id, parentId, name, name);
}

// Every my-folder row of the user, then the organisation entry; the two
// locks are taken one after the other.
template <typename RowChange, typename EntryChange>
void CDBEmulator::changeUser(const QString& id, RowChange changeRow, EntryChange changeEntry) {
    {
        Lock guard(impl_->myFolderLock);
        for (_tagTreeData& row : impl_->myFolders) {
            if (row.strID == id)
                changeRow(row);
        }
    }
    Lock guard(impl_->organizationLock);
    const Index index = impl_->organization.find(id);
    if (index != OrganizationStore::kNone)
        changeEntry(impl_->organization, index);
}

bool CDBEmulator::SetUserState(const QString& id, int state, const QString& detail) {
    const bool hasDetail = !detail.isEmpty();
    const int detailValue = leadingDecimal(detail);
    changeUser(
        id,
        [&](_tagTreeData& row) {
            row.nState = state;
            if (hasDetail)
                row.nDetail = detailValue;
        },
        [&](OrganizationStore& store, Index index) {
            store.setState(index, state);
            if (hasDetail)
                store.setDetail(index, detailValue);
        });
    CUserStatusNotifyAgent::Instance().Notify(id, state);
    return true;
}

bool CDBEmulator::SetPhoneState(const QString& id, int phoneState) {
    changeUser(
        id, [&](_tagTreeData& row) { row.nPhoneState = phoneState; },
        [&](OrganizationStore& store, Index index) { store.setPhoneState(index, phoneState); });
    return true;
}

bool CDBEmulator::SetNickName(const QString& id, const QString& nickName) {
    changeUser(
        id, [&](_tagTreeData& row) { row.strNickName = nickName; },
        [&](OrganizationStore& store, Index index) {
            store.setText(index, OrganizationStore::NickName, nickName);
        });
    return true;
}

bool CDBEmulator::SetAddress(const QString& id, const QString& address) {
    if (!BlockingReceiveData(id))
        return false;
    Lock guard(impl_->organizationLock);
    const Index index = impl_->organization.find(id);
    if (index == OrganizationStore::kNone)
        return false;
    impl_->organization.setText(index, OrganizationStore::Address, address);
    return true;
}

// ---- Favourites ----

// The organisation's sort order of the user, or "" with the pending mark
// when the organisation does not know the user. Favourites lock held.
void CDBEmulator::Impl::takeSortOrder(Favorite& favorite) {
    Lock guard(organizationLock);
    const Index index = organization.find(favorite.entry.strID);
    const bool known = index != OrganizationStore::kNone;
    favorite.entry.strSortOrder =
        known ? organization.text(index, OrganizationStore::SortOrder).toString() : QString();
    if (known == favorite.sortOrderPending)
        pendingSortOrders += known ? -1 : 1;
    favorite.sortOrderPending = !known;
}

void CDBEmulator::completePendingFavorites(const QString& id) {
    Lock guard(impl_->favoritesLock);
    if (impl_->pendingSortOrders == 0)
        return;
    const auto [first, last] = impl_->favorites.equal_range(id);
    for (auto element = first; element != last; ++element) {
        if (element->second.sortOrderPending)
            impl_->takeSortOrder(element->second);
    }
}

bool CDBEmulator::AddFavorite(const QString& id, const QString& folderId, const QString& address,
                              const QString& state, const QString& name, const QString& ignored) {
    (void)ignored;
    const auto stored = [&] {
        const auto [first, last] = impl_->favorites.equal_range(id);
        for (auto element = first; element != last; ++element) {
            if (element->second.entry.strParentID == folderId)
                return true;
        }
        return false;
    };
    {
        Lock guard(impl_->favoritesLock);
        if (stored())
            return true;
    }
    // Fetched with no lock held, so that the thread that stores the answer
    // is never held up by this store.
    BlockingReceiveData(id);
    Lock guard(impl_->favoritesLock);
    if (stored())
        return true;
    Impl::Favorite favorite;
    _tagTreeData& entry = favorite.entry;
    entry.strID = id;
    entry.strName = name;
    entry.strParentID = folderId;
    entry.strAddress = address;
    entry.nState = leadingDecimal(state);
    entry.chKind = state == u"6" ? 'F' : 'f';
    impl_->takeSortOrder(favorite);
    impl_->favorites.emplace_hint(impl_->favorites.upper_bound(id), id, std::move(favorite));
    return true;
}

bool CDBEmulator::ModifyFavorite(const QString& id, const QString& ignored, const QString& name,
                                 const QString& alsoIgnored) {
    (void)ignored;
    (void)alsoIgnored;
    {
        Lock guard(impl_->favoritesLock);
        if (impl_->favorites.find(id) == impl_->favorites.end())
            return true;
    }
    // Fetched with no lock held, so that the thread that stores the answer
    // is never held up by this store.
    BlockingReceiveData(id);
    Lock guard(impl_->favoritesLock);
    const auto [first, last] = impl_->favorites.equal_range(id);
    for (auto element = first; element != last; ++element) {
        element->second.entry.strName = name;
        impl_->takeSortOrder(element->second);
    }
    return true;
}

bool CDBEmulator::RemoveFavorite(const QString& id) {
    Lock guard(impl_->favoritesLock);
    const auto [first, last] = impl_->favorites.equal_range(id);
    for (auto element = first; element != last; ++element) {
        if (element->second.sortOrderPending)
            --impl_->pendingSortOrders;
    }
    impl_->favorites.erase(first, last);
    return true;
}

// ---- My folders ----

static _tagTreeData* findMyFolderRow(std::vector<_tagTreeData>& rows, const QString& id,
                                     const QString& folderId) {
    for (_tagTreeData& row : rows) {
        if (row.strID == id && row.strParentID == folderId)
            return &row;
    }
    return nullptr;
}

bool CDBEmulator::AddMyFolder(const QString& id, const QString& folderId, const QString& name,
                              const QString& icon) {
    Lock guard(impl_->myFolderLock);
    if (ModifyMyFolderRow(id, folderId, name, icon))
        return true;
    try {
        _tagTreeData row;
        row.strID = id;
        row.strParentID = folderId;
        row.strName = name;
        row.nState = leadingDecimal(icon);
        row.strSortOrder = name;
        row.chKind = icon == u"6" ? 'M' : 'm';
        impl_->myFolders.push_back(std::move(row));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CDBEmulator::ModifyMyFolderRow(const QString& id, const QString& folderId, const QString& name,
                                    const QString& icon) {
    Lock guard(impl_->myFolderLock);
    _tagTreeData* row = findMyFolderRow(impl_->myFolders, id, folderId);
    if (!row)
        return false;
    row->strName = name;
    row->nState = leadingDecimal(icon);
    row->strSortOrder = name;
    return true;
}

bool CDBEmulator::RemoveMyFolderEntry(const QString& id, const QString& folderId) {
    Lock guard(impl_->myFolderLock);
    _tagTreeData* row = findMyFolderRow(impl_->myFolders, id, folderId);
    if (!row)
        return false;
    impl_->myFolders.erase(impl_->myFolders.begin() + (row - impl_->myFolders.data()));
    return true;
}

bool CDBEmulator::MoveMyFolderEntry(const QString& id, const QString& folderId,
                                    const QString& newFolderId) {
    Lock guard(impl_->myFolderLock);
    _tagTreeData* row = findMyFolderRow(impl_->myFolders, id, folderId);
    if (!row)
        return false;
    row->strParentID = newFolderId;
    return true;
}

// ---- Configuration ----

bool CDBEmulator::AddConfigurationInfo(const QString& line) {
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0)
        return false;
    Lock guard(impl_->configurationLock);
    impl_->configuration[line.left(colon).toUpper()] = line.mid(colon + 1);
    return true;
}

QString CDBEmulator::GetConfigurationInfo(const QString& key) {
    Lock guard(impl_->configurationLock);
    const auto value = impl_->configuration.find(key.toUpper());
    return value == impl_->configuration.end() ? QString() : value->second;
}

QString CDBEmulator::GetDeskURL() {
    return GetConfigurationInfo(QStringLiteral("DeskURL"));
}

void CDBEmulator::Clear() {
    {
        Lock guard(impl_->organizationLock);
        impl_->organization.clear();
    }
    {
        Lock guard(impl_->favoritesLock);
        impl_->favorites.clear();
        impl_->pendingSortOrders = 0;
    }
    {
        Lock guard(impl_->myFolderLock);
        std::vector<_tagTreeData>().swap(impl_->myFolders);
    }
    Lock guard(impl_->configurationLock);
    impl_->configuration.clear();
}

// ---- One entry, fetched when unknown ----

bool CDBEmulator::HasEntry(const QString& id) {
    Lock guard(impl_->organizationLock);
    return impl_->organization.contains(id);
}

bool CDBEmulator::BlockingReceiveData(const QString& id) {
    if (id.isEmpty())
        return false;
    if (HasEntry(id))
        return true;
    FetchPause pause;
    std::uint32_t start = 0;
    {
        std::lock_guard guard(impl_->linkLock);
        DirectoryServerLink* link = impl_->link;
        if (!link || !link->isConnected())
            return false;
        if (link->isAnswerThread()) {
            logLine(QStringLiteral("[ INFO ] CDBEmulator::BlockingReceiveData() - UserID(%1) "
                                   "not fetched on the thread that stores the answer")
                        .arg(id));
            return false;
        }
        start = platform::clock().tickCount();
        logLine(QStringLiteral("[ INFO ] CDBEmulator::BlockingReceiveData() - UserID(%1)").arg(id));
        if (!link->sendUDT(id))
            return false;
        pause = impl_->pause;
    }
    for (int check = 0; check < kFetchChecks; ++check) {
        if (HasEntry(id)) {
            const std::uint32_t waited = platform::clock().tickCount() - start;
            logLine(QStringLiteral("[ INFO ] CDBEmulator::BlockingReceiveData() - Response OK. "
                                   "WaitMilliSecond(%1)")
                        .arg(waited));
            return true;
        }
        if (pause)
            pause(kFetchCheckInterval);
        else
            std::this_thread::sleep_for(kFetchCheckInterval);
    }
    const std::uint32_t waited = platform::clock().tickCount() - start;
    logLine(QStringLiteral("[ ERROR ] CDBEmulator::BlockingReceiveData() - Response Failed. "
                           "WaitMilliSecond(%1)")
                .arg(waited));
    return false;
}

bool CDBEmulator::GetUserInfoAtOrganization(const QString& id, _tagTreeData& out) {
    if (GetKnownUserInfo(id, out))
        return true;
    return BlockingReceiveData(id) && GetKnownUserInfo(id, out);
}

bool CDBEmulator::GetKnownUserInfo(const QString& id, _tagTreeData& out) {
    Lock guard(impl_->organizationLock);
    const Index index = impl_->organization.find(id);
    if (index == OrganizationStore::kNone)
        return false;
    out = impl_->organization.copy(index);
    return true;
}

QString CDBEmulator::GetSortOrder(const QString& id) {
    BlockingReceiveData(id);
    Lock guard(impl_->organizationLock);
    const Index index = impl_->organization.find(id);
    return index == OrganizationStore::kNone
               ? QString()
               : impl_->organization.text(index, OrganizationStore::SortOrder).toString();
}

// ---- Single fields ----

template <typename Read>
static auto readKnown(std::recursive_mutex& lock, const OrganizationStore& store, const QString& id,
                      decltype(std::declval<Read>()(store, Index{})) absent, Read read) {
    Lock guard(lock);
    const Index index = store.find(id);
    return index == OrganizationStore::kNone ? absent : read(store, index);
}

QString CDBEmulator::GetUserName(const QString& id) {
    BlockingReceiveData(id);
    return readKnown(impl_->organizationLock, impl_->organization, id, QString(),
                     [](const OrganizationStore& store, Index index) {
                         return store.text(index, OrganizationStore::Name).toString();
                     });
}

QString CDBEmulator::GetNickName(const QString& id) {
    BlockingReceiveData(id);
    return readKnown(impl_->organizationLock, impl_->organization, id, QString(),
                     [](const OrganizationStore& store, Index index) {
                         return store.text(index, OrganizationStore::NickName).toString();
                     });
}

int CDBEmulator::GetPhoneState(const QString& id) {
    BlockingReceiveData(id);
    return readKnown(
        impl_->organizationLock, impl_->organization, id, 0,
        [](const OrganizationStore& store, Index index) { return store.phoneState(index); });
}

int CDBEmulator::GetDetailNumber(const QString& id) {
    BlockingReceiveData(id);
    return readKnown(
        impl_->organizationLock, impl_->organization, id, 0,
        [](const OrganizationStore& store, Index index) { return store.detail(index); });
}

int CDBEmulator::GetUserState(const QString& id) {
    if (!BlockingReceiveData(id))
        return 0;
    return GetKnownUserState(id);
}

int CDBEmulator::GetKnownUserState(const QString& id) {
    return readKnown(
        impl_->organizationLock, impl_->organization, id, 0,
        [](const OrganizationStore& store, Index index) { return store.state(index); });
}

QString CDBEmulator::GetParentId(const QString& id) {
    return readKnown(impl_->organizationLock, impl_->organization, id, QString(),
                     [](const OrganizationStore& store, Index index) {
                         return store.text(index, OrganizationStore::ParentId).toString();
                     });
}

QString CDBEmulator::GetDepartmentName(const QString& userId) {
    _tagTreeData user;
    if (!GetUserInfoAtOrganization(userId, user))
        return {};
    QString name;
    GetUserDetailName(GetUserName(user.strParentID), name);
    return name;
}

QString CDBEmulator::GetStatusText(int state) {
    static const QString names[] = {
        QStringLiteral("오프라인"), QStringLiteral("온라인"),  QStringLiteral("자리 비움"),
        QStringLiteral("회의 중"),  QStringLiteral("통화 중"), QStringLiteral("다른 용무중"),
    };
    constexpr int kSecondIconSet = 8;
    if (isPresenceState(state))
        return names[state];
    if (isPresenceState(state - kSecondIconSet))
        return names[state - kSecondIconSet];
    return {};
}

// ---- Lists over the organisation ----

// Calls visit(index) for every child of the parent id; "0" also stands for
// "ZERO". Organisation lock held.
template <typename Visit>
static void forEachChildOf(const OrganizationStore& store, const QString& parentId, Visit visit) {
    store.forEachChild(parentId, visit);
    if (parentId == kTopParent)
        store.forEachChild(kTopParentWord, visit);
}

void CDBEmulator::GetChildDepartments(const QString& parentId, std::vector<_tagTreeData>& out) {
    Lock guard(impl_->organizationLock);
    const OrganizationStore& store = impl_->organization;
    forEachChildOf(store, parentId, [&](Index index) {
        if (isDepartmentState(store.state(index)))
            out.push_back(store.copy(index));
    });
}

void CDBEmulator::GetChildUsers(const QString& parentId, std::vector<_tagTreeData>& out) {
    Lock guard(impl_->organizationLock);
    const OrganizationStore& store = impl_->organization;
    forEachChildOf(store, parentId, [&](Index index) {
        if (isPresenceState(store.state(index)))
            out.push_back(store.copy(index));
    });
}

void CDBEmulator::GetChildren(const QString& parentId, std::vector<_tagTreeData>& out,
                              int& userCount) {
    userCount = 0;
    Lock guard(impl_->organizationLock);
    const OrganizationStore& store = impl_->organization;
    forEachChildOf(store, parentId, [&](Index index) {
        out.push_back(store.copy(index));
        if (isPresenceState(store.state(index)))
            ++userCount;
    });
}

bool CDBEmulator::GetMyDepartmentMembers(std::vector<_tagTreeData>& out) {
    const QString ownId = CMyInfo_::GetUserId();
    Lock guard(impl_->organizationLock);
    const OrganizationStore& store = impl_->organization;
    const Index own = store.find(ownId);
    if (own == OrganizationStore::kNone)
        return false;
    const QString department = store.text(own, OrganizationStore::ParentId).toString();
    if (department.isEmpty())
        return false;
    store.forEachChild(department, [&](Index index) { out.push_back(store.copy(index)); });
    return true;
}

// Appends every user below the department (children whose parent id is
// exactly the department's id, and so on down) once. A department already
// in `walked` is not walked again, so parent ids that form a loop end the
// walk instead of the program. Organisation lock held.
static void appendUsersUnder(const OrganizationStore& store, QStringView departmentId,
                             std::unordered_set<Index>& walked, std::vector<_tagTreeData>& out) {
    std::vector<Index> pending;  // the next child to visit at each level
    pending.push_back(store.firstChild(departmentId));
    while (!pending.empty()) {
        const Index child = pending.back();
        if (child == OrganizationStore::kNone) {
            pending.pop_back();
            continue;
        }
        pending.back() = store.nextSibling(child);
        if (!isDepartmentState(store.state(child))) {
            out.push_back(store.copy(child));
            continue;
        }
        if (walked.insert(child).second)
            pending.push_back(store.firstChild(store.text(child, OrganizationStore::Id)));
    }
}

void CDBEmulator::GetUsersUnder(const QString& departmentId, std::vector<_tagTreeData>& out) {
    Lock guard(impl_->organizationLock);
    const OrganizationStore& store = impl_->organization;
    std::unordered_set<Index> walked;
    const Index department = store.find(departmentId);
    if (department != OrganizationStore::kNone)
        walked.insert(department);
    appendUsersUnder(store, departmentId, walked, out);
}

bool CDBEmulator::SearchOrganization(int kind, const QString& text,
                                     std::vector<_tagTreeData>& out) {
    out.clear();
    Lock guard(impl_->organizationLock);
    const OrganizationStore& store = impl_->organization;
    const auto nameMatches = [&](Index index) {
        return firstDetailPart(store.text(index, OrganizationStore::Name)).contains(text);
    };
    switch (kind) {
        case 0:
            store.forEach([&](Index index) {
                if (isPresenceState(store.state(index)) && nameMatches(index))
                    out.push_back(store.copy(index));
            });
            break;
        case 1: {
            std::vector<Index> departments;
            store.forEach([&](Index index) {
                if (isDepartmentState(store.state(index)) && nameMatches(index))
                    departments.push_back(index);
            });
            // Nested matching departments share the walk, so each user comes once.
            std::unordered_set<Index> walked(departments.begin(), departments.end());
            for (const Index department : departments)
                appendUsersUnder(store, store.text(department, OrganizationStore::Id), walked, out);
            break;
        }
        case 2: {
            const QString loweredText = text.toLower();
            store.forEach([&](Index index) {
                if (isPresenceState(store.state(index)) &&
                    loweredContains(store.text(index, OrganizationStore::Id), loweredText))
                    out.push_back(store.copy(index));
            });
            break;
        }
        default:
            break;
    }
    return !out.empty();
}

// ---- My folders ----

bool CDBEmulator::GetMyFolderItems(const QString& folderId, std::vector<_tagTreeData>& out) {
    std::vector<_tagTreeData> rows;
    {
        Lock guard(impl_->myFolderLock);
        for (const _tagTreeData& row : impl_->myFolders) {
            if (row.strParentID != folderId)
                continue;
            _tagTreeData item;
            item.strID = row.strID;
            item.strParentID = row.strParentID;
            item.nState = row.nState;
            item.strNickName = row.strNickName;
            item.strSortOrder = row.strSortOrder;
            item.nDetail = row.nDetail;
            item.strName = row.strName;
            rows.push_back(std::move(item));
        }
    }
    // The users' names may need a fetch, which runs without the my-folder lock.
    for (_tagTreeData& item : rows) {
        if (GetParentId(item.strID) == kHiddenParent)
            continue;
        if (item.nState != kFolderState)
            item.strName = GetUserName(item.strID);
        out.push_back(std::move(item));
    }
    return true;
}

bool CDBEmulator::GetMyFoldersOfUser(const QString& userId, QStringList& folderIds) {
    folderIds.clear();
    Lock guard(impl_->myFolderLock);
    for (const _tagTreeData& row : impl_->myFolders) {
        if (row.strID == userId)
            folderIds.append(row.strParentID);
    }
    return true;
}

bool CDBEmulator::IsInMyFolders(const QString& userId) {
    Lock guard(impl_->myFolderLock);
    return std::any_of(impl_->myFolders.begin(), impl_->myFolders.end(),
                       [&](const _tagTreeData& row) { return row.strID == userId; });
}

bool CDBEmulator::IsInMyFolder(const QString& folderId, const QString& userId) {
    Lock guard(impl_->myFolderLock);
    return findMyFolderRow(impl_->myFolders, userId, folderId) != nullptr;
}

bool CDBEmulator::HasMyFolderEntries(const QString& folderId) {
    Lock guard(impl_->myFolderLock);
    return std::any_of(impl_->myFolders.begin(), impl_->myFolders.end(),
                       [&](const _tagTreeData& row) { return row.strParentID == folderId; });
}

// ---- Favourites ----

bool CDBEmulator::GetFavoriteItems(const QString& folderId, std::vector<_tagTreeData>& out) {
    const bool top = folderId == kTopParent;
    Lock guard(impl_->favoritesLock);
    for (const auto& [id, favorite] : impl_->favorites) {
        const QString& parent = favorite.entry.strParentID;
        if (parent == folderId || (top && parent == kTopParentWord))
            out.push_back(favorite.entry);
    }
    return true;
}

bool CDBEmulator::IsFavorite(const QString& userId) {
    Lock guard(impl_->favoritesLock);
    return impl_->favorites.find(userId) != impl_->favorites.end();
}

bool CDBEmulator::GetFavoriteFoldersOfUser(const QString& userId, QStringList& folderIds) {
    folderIds.clear();
    Lock guard(impl_->favoritesLock);
    const auto [first, last] = impl_->favorites.equal_range(userId);
    for (auto element = first; element != last; ++element)
        folderIds.append(element->second.entry.strParentID);
    return true;
}

int CDBEmulator::PhoneStateFromServer(int value) {
    switch (value) {
        case 1:
            return 1;
        case 2:
        case 3:
            return 3;
        case 4:
            return 4;
        default:
            return 0;
    }
}
