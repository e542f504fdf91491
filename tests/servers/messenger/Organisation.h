#pragma once
// The directory that the messenger server double serves: departments, users
// with their passwords and the presence they show while they have no session,
// each user's favourites and my folders, and the configuration lines that
// every client gets at login.
// Filled once, then only read: the server owns its copy on its own thread.
// Pointers handed out stay valid until the next add.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace messengerserver {

// Parent id of the top-level departments.
inline const QString kTopParentId = QStringLiteral("0");
// Parent id of users whom the organisation tree does not show.
inline const QString kHiddenParentId = QStringLiteral("HIDDEN");
// Parent folder of a top-level favourite or my-folder folder.
inline const QString kTopFolderId = QStringLiteral("0");

struct OrganisationDepartment {
    QString id;
    QString parentId;  // kTopParentId or an earlier department
    int state = 6;     // 6 or 7; the client picks the department's icon by it
    QString sortOrder;
    QString name;  // name text: '#'-separated parts
};

struct OrganisationUser {
    QString id;
    QString parentId;  // a department, or kHiddenParentId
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

    const QList<OrganisationDepartment>& departments() const { return departments_; }
    const QList<OrganisationUser>& users() const { return users_; }
    const QStringList& configLines() const { return configLines_; }

    const OrganisationDepartment* department(const QString& id) const;
    const OrganisationUser* user(const QString& id) const;
    // Direct children of a department (or of kTopParentId), in the order added.
    QList<const OrganisationDepartment*> childDepartments(const QString& parentId) const;
    QList<const OrganisationUser*> childUsers(const QString& parentId) const;
    // One owner's rows in the order added.
    QList<FolderRow> favouritesOf(const QString& owner) const;
    QList<FolderRow> myFoldersOf(const QString& owner) const;

private:
    bool addFolderRow(QHash<QString, QList<FolderRow>>& rows, const FolderRow& row,
                      const QString& what, QString* error);
    bool idIsFree(const QString& id, QString* error) const;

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
