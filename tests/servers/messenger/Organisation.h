#pragma once
// The directory that the messenger server double serves: departments, users
// with their passwords and the presence they show while they have no session,
// each user's favourites and my folders, and the configuration lines that
// every client gets at login. Entries can change while the server runs (the
// directory notices), and each user's my folders follow the user's edits.
// The server owns its copy on its own thread; no locks. Pointers handed out
// stay valid until the next change.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace messengerserver {

// Parent ids of the top level: departments, and users shown beside them.
inline const QString kTopParentId = QStringLiteral("0");
inline const QString kZeroParentId = QStringLiteral("ZERO");
// Parent id of users whom the organisation tree does not show; a department
// may carry this id too, and is never shown either.
inline const QString kHiddenParentId = QStringLiteral("HIDDEN");

inline bool isTopParent(const QString& id) {
    return id == kTopParentId || id == kZeroParentId;
}
// Parent folder of a top-level favourite or my-folder folder.
inline const QString kTopFolderId = QStringLiteral("0");

struct OrganisationDepartment {
    QString id;
    QString parentId;  // kTopParentId, kZeroParentId or an earlier department
    int state = 6;     // 6 or 7; the client picks the department's icon by it
    QString sortOrder;
    QString name;  // name text: '#'-separated parts
};

struct OrganisationUser {
    QString id;
    QString parentId;  // a department, a top parent, or kHiddenParentId
    QString password;
    int presence = 0;  // 0 to 5, shown while the user has no session
    QString sortOrder;
    QString phoneField;  // phone-state digits then the presence-variant digit
    QString nickname;
    QString name;  // name text: '#'-separated parts
};

enum class FolderRowKind { Folder, User };

// One favourite or my-folder row of one owner.
struct FolderRow {
    QString owner;
    FolderRowKind kind = FolderRowKind::Folder;
    QString id;        // the folder's own id, or the user's id
    QString folderId;  // the folder holding the row; kTopFolderId at the top
    QString name;      // a folder's name; user rows take the user's name text
};

class Organisation {
public:
    // Each add checks the record against what is already there and the
    // framing of the wire; on refusal it returns false and says why.
    bool addDepartment(const OrganisationDepartment& department, QString* error = nullptr);
    bool addUser(const OrganisationUser& user, QString* error = nullptr);
    bool addFavourite(const FolderRow& row, QString* error = nullptr);
    bool addMyFolderRow(const FolderRow& row, QString* error = nullptr);
    // A "KEY:value" line.
    bool addConfigLine(const QString& line, QString* error = nullptr);
    // Replaces every line of the key (any letter case, as the client reads
    // keys) by "KEY:value" in the place of the first one, or adds it at the
    // end; remove drops them all (the key is then absent).
    bool setConfigValue(const QString& key, const QString& value, QString* error = nullptr);
    void removeConfigValue(const QString& key);

    const QList<OrganisationDepartment>& departments() const { return departments_; }
    const QList<OrganisationUser>& users() const { return users_; }
    const QStringList& configLines() const { return configLines_; }

    const OrganisationDepartment* department(const QString& id) const;
    const OrganisationUser* user(const QString& id) const;
    // Direct children of a department (or of the top, kTopParentId and
    // kZeroParentId alike), in the order added.
    QList<const OrganisationDepartment*> childDepartments(const QString& parentId) const;
    QList<const OrganisationUser*> childUsers(const QString& parentId) const;
    // One owner's rows in the order added.
    QList<FolderRow> favouritesOf(const QString& owner) const;
    QList<FolderRow> myFoldersOf(const QString& owner) const;

    // Live changes of an entry. A change of the parent, name or sort order
    // keeps the entry's place in the order of the rows; a removed entry
    // leaves what lies below it (and the folder rows that name it) in place,
    // so they show again when an entry of that id comes back.
    bool modifyEntry(const QString& id, const QString& parentId, const QString& name,
                     const QString& sortOrder, QString* error = nullptr);
    bool removeEntry(const QString& id);
    bool setNickname(const QString& userId, const QString& nickname);
    // The phone-state digits; the presence-variant digit stays.
    bool setPhoneState(const QString& userId, int phoneState);
    // What the user shows while without a session.
    bool setPresence(const QString& userId, int presence);

    // An owner's edits of the own my folders (added rows go through
    // addMyFolderRow); each answers whether it changed anything.
    bool removeMyFolderUser(const QString& owner, const QString& userId, const QString& folderId);
    // Removes the folder and everything in it.
    bool removeMyFolder(const QString& owner, const QString& folderId, const QString& parentId);
    bool renameMyFolder(const QString& owner, const QString& folderId, const QString& parentId,
                        const QString& name);
    // Moves a user row, or a folder (its id in place of a user's), from one
    // folder to another; a folder never moves into itself or its own folders.
    bool moveMyFolderRow(const QString& owner, const QString& id, const QString& fromFolderId,
                         const QString& toFolderId);

private:
    bool addFolderRow(QHash<QString, QList<FolderRow>>& rows, const FolderRow& row,
                      const QString& what, QString* error);
    bool idIsFree(const QString& id, bool department, QString* error) const;
    OrganisationUser* editableUser(const QString& id);
    void rebuildIndexes();

    QList<OrganisationDepartment> departments_;
    QList<OrganisationUser> users_;
    QHash<QString, qsizetype> departmentIndex_;
    QHash<QString, qsizetype> userIndex_;
    QHash<QString, QList<qsizetype>> departmentChildren_;
    QHash<QString, QList<qsizetype>> userChildren_;
    QHash<QString, QList<FolderRow>> favourites_;
    QHash<QString, QList<FolderRow>> myFolders_;
    QStringList configLines_;
};

}  // namespace messengerserver
