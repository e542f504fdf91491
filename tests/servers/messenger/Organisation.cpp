#include "tests/servers/messenger/Organisation.h"

#include <algorithm>

#include "platform/Cp949Codec.h"

namespace messengerserver {
namespace {

bool fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

// A field travels between TABs and ends a packet before a form feed, in code
// page 949: it must hold neither and must survive the encoding.
bool fitsTheWire(const QString& field, const QString& what, QString* error) {
    for (QChar ch : field) {
        if (ch == u'\t' || ch == u'\f' || ch == u'\r' || ch == u'\n' || ch == QChar(0))
            return fail(error,
                        QStringLiteral("%1 holds a TAB, form feed, line break or zero").arg(what));
    }
    if (platform::Cp949Codec::decode(platform::Cp949Codec::encode(field)) != field)
        return fail(error,
                    QStringLiteral("%1 has characters that code page 949 cannot hold").arg(what));
    return true;
}

bool fieldsFitTheWire(std::initializer_list<std::pair<const QString*, const char*>> fields,
                      QString* error) {
    for (const auto& [field, what] : fields) {
        if (!fitsTheWire(*field, QString::fromLatin1(what), error))
            return false;
    }
    return true;
}

}  // namespace

bool Organisation::idIsFree(const QString& id, QString* error) const {
    if (id.isEmpty())
        return fail(error, QStringLiteral("empty id"));
    if (id == kTopParentId || id == kHiddenParentId || id == QStringLiteral("ZERO"))
        return fail(error, QStringLiteral("id %1 is reserved").arg(id));
    // Departments and users share one map in the client.
    if (departmentIndex_.contains(id) || userIndex_.contains(id))
        return fail(error, QStringLiteral("id %1 is used twice").arg(id));
    return true;
}

bool Organisation::addDepartment(const OrganisationDepartment& department, QString* error) {
    if (!fieldsFitTheWire({{&department.id, "id"},
                           {&department.parentId, "parent"},
                           {&department.sortOrder, "sort order"},
                           {&department.name, "name"}},
                          error))
        return false;
    if (!idIsFree(department.id, error))
        return false;
    if (department.parentId != kTopParentId && !departmentIndex_.contains(department.parentId))
        return fail(error, QStringLiteral("department %1: parent %2 is not an earlier department")
                               .arg(department.id, department.parentId));
    if (department.state != 6 && department.state != 7)
        return fail(error,
                    QStringLiteral("department %1: state must be 6 or 7").arg(department.id));
    departmentIndex_.insert(department.id, departments_.size());
    departmentChildren_[department.parentId].append(departments_.size());
    departments_.append(department);
    return true;
}

bool Organisation::addUser(const OrganisationUser& user, QString* error) {
    if (!fieldsFitTheWire({{&user.id, "id"},
                           {&user.parentId, "parent"},
                           {&user.password, "password"},
                           {&user.sortOrder, "sort order"},
                           {&user.phoneField, "phone field"},
                           {&user.nickname, "nickname"},
                           {&user.name, "name"}},
                          error))
        return false;
    if (!idIsFree(user.id, error))
        return false;
    if (user.parentId != kHiddenParentId && !departmentIndex_.contains(user.parentId))
        return fail(
            error,
            QStringLiteral("user %1: parent %2 is not a department").arg(user.id, user.parentId));
    if (user.presence < 0 || user.presence > 5)
        return fail(error, QStringLiteral("user %1: presence must be 0 to 5").arg(user.id));
    for (QChar ch : user.phoneField) {
        if (ch < u'0' || ch > u'9')
            return fail(error, QStringLiteral("user %1: phone field must be digits").arg(user.id));
    }
    userIndex_.insert(user.id, users_.size());
    userChildren_[user.parentId].append(users_.size());
    users_.append(user);
    return true;
}

bool Organisation::addFolderRow(QHash<QString, QList<FolderRow>>& rows, const FolderRow& row,
                                const QString& what, QString* error) {
    if (!fieldsFitTheWire({{&row.owner, "owner"},
                           {&row.id, "id"},
                           {&row.folderId, "folder"},
                           {&row.name, "name"}},
                          error))
        return false;
    if (!userIndex_.contains(row.owner))
        return fail(error, QStringLiteral("%1: owner %2 is not a user").arg(what, row.owner));
    QList<FolderRow>& own = rows[row.owner];
    const auto isFolder = [&own](const QString& id) {
        return std::any_of(own.cbegin(), own.cend(), [&id](const FolderRow& r) {
            return r.kind == FolderRowKind::Folder && r.id == id;
        });
    };
    if (row.folderId != kTopFolderId && !isFolder(row.folderId))
        return fail(error, QStringLiteral("%1 %2: folder %3 is not an earlier folder of %4")
                               .arg(what, row.id, row.folderId, row.owner));
    if (row.kind == FolderRowKind::Folder) {
        if (row.id.isEmpty() || row.id == kTopFolderId || isFolder(row.id))
            return fail(error, QStringLiteral("%1: folder id %2 is empty, reserved or used twice")
                                   .arg(what, row.id));
    } else if (!userIndex_.contains(row.id)) {
        return fail(error, QStringLiteral("%1: %2 is not a user").arg(what, row.id));
    } else if (std::any_of(own.cbegin(), own.cend(), [&row](const FolderRow& r) {
                   return r.kind == FolderRowKind::User && r.id == row.id &&
                          r.folderId == row.folderId;
               })) {
        return fail(error,
                    QStringLiteral("%1: %2 is in folder %3 twice").arg(what, row.id, row.folderId));
    }
    own.append(row);
    return true;
}

bool Organisation::addFavourite(const FolderRow& row, QString* error) {
    return addFolderRow(favourites_, row, QStringLiteral("favourite"), error);
}

bool Organisation::addMyFolderRow(const FolderRow& row, QString* error) {
    return addFolderRow(myFolders_, row, QStringLiteral("my folder"), error);
}

bool Organisation::addConfigLine(const QString& line, QString* error) {
    if (!fitsTheWire(line, QStringLiteral("configuration line"), error))
        return false;
    if (!line.contains(u':'))
        return fail(error, QStringLiteral("configuration line %1 has no ':'").arg(line));
    configLines_.append(line);
    return true;
}

const OrganisationDepartment* Organisation::department(const QString& id) const {
    const auto found = departmentIndex_.constFind(id);
    return found == departmentIndex_.cend() ? nullptr : &departments_[*found];
}

const OrganisationUser* Organisation::user(const QString& id) const {
    const auto found = userIndex_.constFind(id);
    return found == userIndex_.cend() ? nullptr : &users_[*found];
}

QList<const OrganisationDepartment*> Organisation::childDepartments(const QString& parentId) const {
    QList<const OrganisationDepartment*> children;
    for (qsizetype index : departmentChildren_.value(parentId))
        children.append(&departments_[index]);
    return children;
}

QList<const OrganisationUser*> Organisation::childUsers(const QString& parentId) const {
    QList<const OrganisationUser*> children;
    for (qsizetype index : userChildren_.value(parentId))
        children.append(&users_[index]);
    return children;
}

QList<FolderRow> Organisation::favouritesOf(const QString& owner) const {
    return favourites_.value(owner);
}

QList<FolderRow> Organisation::myFoldersOf(const QString& owner) const {
    return myFolders_.value(owner);
}

}  // namespace messengerserver
