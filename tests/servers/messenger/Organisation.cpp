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

// The two top parents are one level: their children in the order added.
template <typename Entry>
QList<const Entry*> childrenOf(const QList<Entry>& entries,
                               const QHash<QString, QList<qsizetype>>& children,
                               const QString& parentId) {
    QList<qsizetype> indexes = children.value(parentId);
    if (isTopParent(parentId)) {
        indexes = children.value(kTopParentId) + children.value(kZeroParentId);
        std::sort(indexes.begin(), indexes.end());
    }
    QList<const Entry*> found;
    found.reserve(indexes.size());
    for (qsizetype index : indexes)
        found.append(&entries[index]);
    return found;
}

}  // namespace

bool Organisation::idIsFree(const QString& id, bool department, QString* error) const {
    if (id.isEmpty())
        return fail(error, QStringLiteral("empty id"));
    // A department may be called HIDDEN (the client never shows it); a user
    // may not.
    if (isTopParent(id) || (id == kHiddenParentId && !department))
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
    if (!idIsFree(department.id, true, error))
        return false;
    if (!isTopParent(department.parentId) && !departmentIndex_.contains(department.parentId))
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
    if (!idIsFree(user.id, false, error))
        return false;
    if (user.parentId != kHiddenParentId && !isTopParent(user.parentId) &&
        !departmentIndex_.contains(user.parentId))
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

namespace {

bool isLineOfKey(const QString& line, const QString& key) {
    return line.section(u':', 0, 0).compare(key, Qt::CaseInsensitive) == 0;
}

}  // namespace

bool Organisation::setConfigValue(const QString& key, const QString& value, QString* error) {
    if (key.isEmpty() || key.contains(u':'))
        return fail(error, QStringLiteral("configuration key %1 is empty or holds ':'").arg(key));
    const QString line = key + u':' + value;
    if (!fitsTheWire(line, QStringLiteral("configuration line"), error))
        return false;
    const auto first = std::find_if(configLines_.begin(), configLines_.end(),
                                    [&key](const QString& old) { return isLineOfKey(old, key); });
    if (first == configLines_.end()) {
        configLines_.append(line);
        return true;
    }
    *first = line;
    const qsizetype kept = first - configLines_.begin() + 1;
    configLines_.erase(std::remove_if(configLines_.begin() + kept, configLines_.end(),
                                      [&key](const QString& old) { return isLineOfKey(old, key); }),
                       configLines_.end());
    return true;
}

void Organisation::removeConfigValue(const QString& key) {
    configLines_.removeIf([&key](const QString& line) { return isLineOfKey(line, key); });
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
    return childrenOf(departments_, departmentChildren_, parentId);
}

QList<const OrganisationUser*> Organisation::childUsers(const QString& parentId) const {
    return childrenOf(users_, userChildren_, parentId);
}

QList<FolderRow> Organisation::favouritesOf(const QString& owner) const {
    return favourites_.value(owner);
}

QList<FolderRow> Organisation::myFoldersOf(const QString& owner) const {
    return myFolders_.value(owner);
}

OrganisationUser* Organisation::editableUser(const QString& id) {
    const auto found = userIndex_.constFind(id);
    return found == userIndex_.cend() ? nullptr : &users_[*found];
}

void Organisation::rebuildIndexes() {
    departmentIndex_.clear();
    userIndex_.clear();
    departmentChildren_.clear();
    userChildren_.clear();
    for (qsizetype i = 0; i < departments_.size(); ++i) {
        departmentIndex_.insert(departments_[i].id, i);
        departmentChildren_[departments_[i].parentId].append(i);
    }
    for (qsizetype i = 0; i < users_.size(); ++i) {
        userIndex_.insert(users_[i].id, i);
        userChildren_[users_[i].parentId].append(i);
    }
}

bool Organisation::modifyEntry(const QString& id, const QString& parentId, const QString& name,
                               const QString& sortOrder, QString* error) {
    if (!fieldsFitTheWire({{&parentId, "parent"}, {&name, "name"}, {&sortOrder, "sort order"}},
                          error))
        return false;
    const bool knownParent = isTopParent(parentId) || departmentIndex_.contains(parentId);
    if (OrganisationUser* user = editableUser(id)) {
        if (!knownParent && parentId != kHiddenParentId)
            return fail(error,
                        QStringLiteral("user %1: parent %2 is not a department").arg(id, parentId));
        user->parentId = parentId;
        user->name = name;
        user->sortOrder = sortOrder;
        rebuildIndexes();
        return true;
    }
    const auto found = departmentIndex_.constFind(id);
    if (found == departmentIndex_.cend())
        return fail(error, QStringLiteral("%1 is neither a department nor a user").arg(id));
    // A department never moves below itself.
    for (const OrganisationDepartment* above = department(parentId); above;
         above = department(above->parentId)) {
        if (above->id == id)
            return fail(error, QStringLiteral("department %1 cannot move below itself").arg(id));
    }
    if (!knownParent)
        return fail(
            error,
            QStringLiteral("department %1: parent %2 is not a department").arg(id, parentId));
    OrganisationDepartment& changed = departments_[*found];
    changed.parentId = parentId;
    changed.name = name;
    changed.sortOrder = sortOrder;
    rebuildIndexes();
    return true;
}

bool Organisation::removeEntry(const QString& id) {
    if (const auto found = userIndex_.constFind(id); found != userIndex_.cend())
        users_.removeAt(*found);
    else if (const auto dept = departmentIndex_.constFind(id); dept != departmentIndex_.cend())
        departments_.removeAt(*dept);
    else
        return false;
    rebuildIndexes();
    return true;
}

bool Organisation::setNickname(const QString& userId, const QString& nickname) {
    OrganisationUser* user = editableUser(userId);
    if (!user || !fitsTheWire(nickname, QStringLiteral("nickname"), nullptr))
        return false;
    user->nickname = nickname;
    return true;
}

bool Organisation::setPhoneState(const QString& userId, int phoneState) {
    OrganisationUser* user = editableUser(userId);
    if (!user || phoneState < 0)
        return false;
    const QChar variant = user->phoneField.isEmpty() ? u'0' : user->phoneField.back();
    user->phoneField = QString::number(phoneState) + variant;
    return true;
}

bool Organisation::setPresence(const QString& userId, int presence) {
    OrganisationUser* user = editableUser(userId);
    if (!user || presence < 0 || presence > 5)
        return false;
    user->presence = presence;
    return true;
}

namespace {

bool isFolderRow(const FolderRow& row, const QString& id) {
    return row.kind == FolderRowKind::Folder && row.id == id;
}

}  // namespace

bool Organisation::removeMyFolderUser(const QString& owner, const QString& userId,
                                      const QString& folderId) {
    QList<FolderRow>& rows = myFolders_[owner];
    return rows.removeIf([&](const FolderRow& row) {
        return row.kind == FolderRowKind::User && row.id == userId && row.folderId == folderId;
    }) > 0;
}

bool Organisation::removeMyFolder(const QString& owner, const QString& folderId,
                                  const QString& parentId) {
    QList<FolderRow>& rows = myFolders_[owner];
    if (std::none_of(rows.cbegin(), rows.cend(), [&](const FolderRow& row) {
            return isFolderRow(row, folderId) && row.folderId == parentId;
        }))
        return false;
    // The folder, then whatever lies in it, level by level.
    QStringList gone{folderId};
    rows.removeIf([&](const FolderRow& row) { return isFolderRow(row, folderId); });
    while (!gone.isEmpty()) {
        const QString folder = gone.takeFirst();
        for (const FolderRow& row : std::as_const(rows)) {
            if (row.folderId == folder && row.kind == FolderRowKind::Folder)
                gone.append(row.id);
        }
        rows.removeIf([&](const FolderRow& row) { return row.folderId == folder; });
    }
    return true;
}

bool Organisation::renameMyFolder(const QString& owner, const QString& folderId,
                                  const QString& parentId, const QString& name) {
    if (name.isEmpty() || !fitsTheWire(name, QStringLiteral("name"), nullptr))
        return false;
    for (FolderRow& row : myFolders_[owner]) {
        if (isFolderRow(row, folderId) && row.folderId == parentId) {
            row.name = name;
            return true;
        }
    }
    return false;
}

bool Organisation::moveMyFolderRow(const QString& owner, const QString& id,
                                   const QString& fromFolderId, const QString& toFolderId) {
    QList<FolderRow>& rows = myFolders_[owner];
    const auto folderOf = [&rows](const QString& folderId) -> const FolderRow* {
        for (const FolderRow& row : rows) {
            if (isFolderRow(row, folderId))
                return &row;
        }
        return nullptr;
    };
    if (toFolderId != kTopFolderId && !folderOf(toFolderId))
        return false;
    const FolderRowKind kind = folderOf(id) ? FolderRowKind::Folder : FolderRowKind::User;
    if (const FolderRow* folder = folderOf(id)) {
        if (folder->folderId != fromFolderId)
            return false;
        for (const FolderRow* above = folderOf(toFolderId); above;
             above = folderOf(above->folderId)) {
            if (above->id == id)
                return false;
        }
    } else if (std::any_of(rows.cbegin(), rows.cend(), [&](const FolderRow& row) {
                   return row.kind == FolderRowKind::User && row.id == id &&
                          row.folderId == toFolderId;
               })) {
        return false;
    }
    for (FolderRow& row : rows) {
        if (row.kind == kind && row.id == id && row.folderId == fromFolderId) {
            row.folderId = toFolderId;
            return true;
        }
    }
    return false;
}

}  // namespace messengerserver
