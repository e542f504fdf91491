#pragma once
// The client's in-memory directory: departments and users of the
// organisation with their presence, the user's favourites, the user's own
// folders (my folders) and the server configuration. The server link fills
// it (the socket thread stores rows, the packet worker applies changes);
// every window reads it. Results are copies; no caller ever holds a pointer
// into the store.
//
// Threads and locks: the socket thread stores rows, the packet worker
// applies changes, the user-interface thread and the search view read. Each
// inner store (organisation, favourites, my folders, configuration) has its
// own re-entrant lock, held for the whole of one operation (copies are made
// under it) except while the operation fetches an unknown user. Lock order:
// a thread holding the my-folder or favourites lock may take the
// organisation lock, never the reverse, and never holds the my-folder and
// favourites locks together; nothing is taken while the configuration lock
// is held. The link lock guards the installed server link and is held only
// while calling it, with no store lock held.
// A fetch waits with no lock of the store held, so the thread that stores
// the answer is never held up, and is never made on that thread (the
// answer could not arrive): a favourite stored there for a user not yet
// known takes its sort order when the user's organisation row arrives.

#include <chrono>
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/TreeData.h"

// What the directory needs of the server link to fetch a user it does not
// know: whether the link is up, and the "UDT" request. The link agent
// installs itself; without a link nothing is fetched.
class DirectoryServerLink {
public:
    virtual ~DirectoryServerLink() = default;
    virtual bool isConnected() = 0;
    // true when the request went out.
    virtual bool sendUDT(const QString& userId) = 0;
    // true on the thread whose reads store the answers (the socket thread):
    // a fetch made there could never see its answer.
    virtual bool isAnswerThread() = 0;
};

class CDBEmulator {
public:
    static CDBEmulator& Instance();

    // nullptr uninstalls; the caller keeps the link alive while installed.
    // Waits until calls into the previous link in progress have returned, so
    // do not call it while holding a lock that the link's calls take.
    void SetServerLink(DirectoryServerLink* link);

    // How a fetch waits between two checks (10 ms each); nullptr restores a
    // real sleep. Tests install their own so that no time really passes.
    using FetchPause = std::function<void(std::chrono::milliseconds)>;
    void SetFetchPause(FetchPause pause);

    // Writers (the packets that drive them are the server link's).
    void AddOrganization(const QString& id, const QString& parentId, const QString& address,
                         const QString& state, const QString& name, const QString& sortOrder,
                         const QString& phoneField, const QString& nickName);
    void AddOrganization(const QString& id, const QString& parentId, const QString& address,
                         const QString& state, const QString& name, const QString& sortOrder,
                         const QString& unused);
    void AddOrganization(const QString& id, const QString& parentId, const QString& address,
                         const QString& state, const QString& name, const QString& sortOrder);
    void AddOrganization(const QString& id, const QString& parentId, const QString& address,
                         const QString& state, const QString& name);
    bool RemoveOrganization(const QString& id);
    bool ModifyOrganization(const QString& id, const QString& parentId, const QString& name,
                            const QString& sortOrder);
    bool ModifyOrganization(const QString& id, const QString& parentId, const QString& name);
    bool SetUserState(const QString& id, int state, const QString& detail);
    bool SetPhoneState(const QString& id, int phoneState);
    bool SetNickName(const QString& id, const QString& nickName);
    bool SetAddress(const QString& id, const QString& address);
    bool AddFavorite(const QString& id, const QString& folderId, const QString& address,
                     const QString& state, const QString& name, const QString& ignored);
    bool ModifyFavorite(const QString& id, const QString& ignored, const QString& name,
                        const QString& alsoIgnored);
    bool RemoveFavorite(const QString& id);
    bool AddMyFolder(const QString& id, const QString& folderId, const QString& name,
                     const QString& icon);
    bool ModifyMyFolderRow(const QString& id, const QString& folderId, const QString& name,
                           const QString& icon);
    bool RemoveMyFolderEntry(const QString& id, const QString& folderId);
    bool MoveMyFolderEntry(const QString& id, const QString& folderId, const QString& newFolderId);
    bool AddConfigurationInfo(const QString& line);
    void Clear();

    // One entry, fetched from the server when unknown.
    bool BlockingReceiveData(const QString& id);
    bool GetUserInfoAtOrganization(const QString& id, _tagTreeData& out);
    // The entry as the directory holds it now; false, with `out` unchanged,
    // for an id it does not know. Never fetches, so the user-interface
    // thread may ask it.
    bool GetKnownUserInfo(const QString& id, _tagTreeData& out);
    bool HasEntry(const QString& id);
    QString GetConfigurationInfo(const QString& key);
    QString GetDeskURL();
    QString GetSortOrder(const QString& id);

    // Single fields of an organisation entry. The first five fetch an unknown
    // user first (waiting up to about 1.5 s); "" or 0 when it stays unknown.
    QString GetUserName(const QString& id);
    QString GetNickName(const QString& id);
    int GetPhoneState(const QString& id);
    int GetDetailNumber(const QString& id);
    int GetUserState(const QString& id);
    // No fetch.
    QString GetParentId(const QString& id);
    // The presence state of a known user, 0 otherwise; no fetch.
    int GetKnownUserState(const QString& id);
    // The name (first detail part) of the user's department; fetches the user.
    QString GetDepartmentName(const QString& userId);
    // The presence name of states 0 to 5 and 8 to 13 (the second icon set),
    // "" for any other value.
    static QString GetStatusText(int state);
    // The phone state the client keeps for a state number of the server:
    // 1 stays 1, 2 and 3 become 3, 4 stays 4, anything else is 0.
    static int PhoneStateFromServer(int value);

    // Lists over the organisation, appended to `out`; none fetches. A parent
    // id "0" also matches entries whose parent is "ZERO".
    void GetChildDepartments(const QString& parentId, std::vector<_tagTreeData>& out);
    void GetChildUsers(const QString& parentId, std::vector<_tagTreeData>& out);
    // userCount is set to the number of users among the appended entries.
    void GetChildren(const QString& parentId, std::vector<_tagTreeData>& out, int& userCount);
    // The entries whose parent is exactly the logged-in user's department;
    // false when the own entry is unknown or has no parent.
    bool GetMyDepartmentMembers(std::vector<_tagTreeData>& out);
    // Every user below the department, at any depth.
    void GetUsersUnder(const QString& departmentId, std::vector<_tagTreeData>& out);
    // Kind 0: users whose name contains text (case-sensitive); 1: users below
    // the departments whose name contains text, each once; 2: users whose id
    // contains text, ignoring case. `out` is emptied first; true when it holds
    // an entry.
    bool SearchOrganization(int kind, const QString& text, std::vector<_tagTreeData>& out);

    // My folders, in arrival order. User rows carry the organisation's
    // current name (fetched when unknown); users of the hidden department are
    // left out.
    bool GetMyFolderItems(const QString& folderId, std::vector<_tagTreeData>& out);
    // `folderIds` is emptied first.
    bool GetMyFoldersOfUser(const QString& userId, QStringList& folderIds);
    bool IsInMyFolders(const QString& userId);
    bool IsInMyFolder(const QString& folderId, const QString& userId);
    bool HasMyFolderEntries(const QString& folderId);

    // Favourites, ascending by id, rows of one id in insertion order. Folder
    // "0" also matches rows whose folder is "ZERO".
    bool GetFavoriteItems(const QString& folderId, std::vector<_tagTreeData>& out);
    bool IsFavorite(const QString& userId);
    // `folderIds` is emptied first.
    bool GetFavoriteFoldersOfUser(const QString& userId, QStringList& folderIds);

    CDBEmulator(const CDBEmulator&) = delete;
    CDBEmulator& operator=(const CDBEmulator&) = delete;

private:
    CDBEmulator();
    ~CDBEmulator();
    template <typename RowChange, typename EntryChange>
    void changeUser(const QString& id, RowChange changeRow, EntryChange changeEntry);
    void completePendingFavorites(const QString& id);

    struct Impl;
    Impl* impl_;
};
