#pragma once
// The client's in-memory directory: departments and users of the
// organisation with their presence, the user's favourites, the user's own
// folders (my folders) and the server configuration. The server link fills
// it (the socket thread stores rows, the packet worker applies changes);
// every window reads it. Results are copies; no caller ever holds a pointer
// into the store.
//
// Threads and locks: each inner store (organisation, favourites, my folders,
// configuration) has its own re-entrant lock, held for the whole of one
// operation. A thread holding the my-folder or favourites lock may take the
// organisation lock, never the reverse; nothing is taken while the
// configuration lock is held. A fetch of an unknown user holds no lock of
// the organisation store while it waits.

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
    void SetServerLink(DirectoryServerLink* link);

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
    bool MoveMyFolderEntry(const QString& id, const QString& folderId,
                           const QString& newFolderId);
    bool AddConfigurationInfo(const QString& line);
    void Clear();

    // One entry, fetched from the server when unknown.
    bool BlockingReceiveData(const QString& id);
    bool GetUserInfoAtOrganization(const QString& id, _tagTreeData& out);
    bool HasEntry(const QString& id);
    QString GetConfigurationInfo(const QString& key);
    QString GetDeskURL();
    QString GetSortOrder(const QString& id);

    CDBEmulator(const CDBEmulator&) = delete;
    CDBEmulator& operator=(const CDBEmulator&) = delete;

private:
    CDBEmulator();
    ~CDBEmulator();
    struct Impl;
    Impl* impl_;
};
