#include "tests/servers/messenger/DirectoryRows.h"

#include <initializer_list>

#include "platform/Cp949Codec.h"
#include "tests/servers/messenger/WirePacket.h"

namespace messengerserver {
namespace {

const QString kFolderState = QStringLiteral("6");
constexpr int kOnline = 1;

void appendPacket(QString& out, std::initializer_list<QString> fields) {
    bool first = true;
    for (const QString& field : fields) {
        if (!first)
            out.append(QChar(kFieldEnd));
        out.append(field);
        first = false;
    }
    out.append(QChar(kPacketEnd));
}

// The first part of a name text, without what follows its ':'.
QString firstNamePart(const QString& name) {
    return name.section(u'#', 0, 0).section(u':', 0, 0);
}

}  // namespace

bool DirectoryRows::isReaderLoggingIn(const QString& userId) const {
    return !reader_.userId.isEmpty() && userId == reader_.userId && !presence_.hasSession(userId);
}

QString DirectoryRows::presenceOf(const OrganisationUser& user) const {
    return QString::number(isReaderLoggingIn(user.id) ? kOnline : presence_.presenceOf(user));
}

QString DirectoryRows::addressOf(const QString& userId) const {
    return isReaderLoggingIn(userId) ? reader_.address : presence_.addressOf(userId);
}

void DirectoryRows::appendDepartment(QString& out, const QString& word,
                                     const OrganisationDepartment& department) const {
    appendPacket(out, {word, department.id, department.parentId, QString(),
                       QString::number(department.state), department.name, department.sortOrder,
                       QString(), QString()});
}

void DirectoryRows::appendUser(QString& out, const QString& word,
                               const OrganisationUser& user) const {
    appendPacket(out, {word, user.id, user.parentId, addressOf(user.id), presenceOf(user),
                       user.name, user.sortOrder, user.phoneField, user.nickname});
}

qsizetype DirectoryRows::organisationSize() const {
    return organisation_.departments().size() + organisation_.users().size();
}

QByteArray DirectoryRows::organisation(const QString& word) const {
    QString out;
    out.reserve(organisationSize() * 80);
    for (const OrganisationDepartment& department : organisation_.departments())
        appendDepartment(out, word, department);
    for (const OrganisationUser& user : organisation_.users())
        appendUser(out, word, user);
    return platform::Cp949Codec::encode(out);
}

QByteArray DirectoryRows::entry(const QString& word, const QString& id) const {
    QString out;
    if (const OrganisationDepartment* department = organisation_.department(id))
        appendDepartment(out, word, *department);
    else if (const OrganisationUser* user = organisation_.user(id))
        appendUser(out, word, *user);
    return platform::Cp949Codec::encode(out);
}

QByteArray DirectoryRows::children(const QString& word, const QString& parentId) const {
    QString out;
    for (const OrganisationDepartment* department : organisation_.childDepartments(parentId))
        appendDepartment(out, word, *department);
    for (const OrganisationUser* user : organisation_.childUsers(parentId))
        appendUser(out, word, *user);
    return platform::Cp949Codec::encode(out);
}

QByteArray DirectoryRows::favourites(const QString& owner) const {
    QString out;
    for (const FolderRow& row : organisation_.favouritesOf(owner)) {
        if (row.kind == FolderRowKind::Folder) {
            appendPacket(out, {QStringLiteral("Favorate"), row.id, row.folderId, QString(),
                               kFolderState, row.name, QStringLiteral("0")});
            continue;
        }
        // A removed user's rows wait for the user's return.
        const OrganisationUser* user = organisation_.user(row.id);
        if (!user)
            continue;
        appendPacket(out, {QStringLiteral("Favorate"), user->id, row.folderId,
                           addressOf(user->id), presenceOf(*user), user->name, user->sortOrder});
    }
    return platform::Cp949Codec::encode(out);
}

QByteArray DirectoryRows::myFolders(const QString& owner) const {
    QString out;
    for (const FolderRow& row : organisation_.myFoldersOf(owner)) {
        if (row.kind == FolderRowKind::Folder) {
            appendPacket(
                out, {QStringLiteral("MyFolder"), row.id, row.folderId, row.name, kFolderState});
            continue;
        }
        const OrganisationUser* user = organisation_.user(row.id);
        if (!user)
            continue;
        appendPacket(
            out, {QStringLiteral("MyFolder"), user->id, row.folderId, user->name, presenceOf(*user)});
    }
    return platform::Cp949Codec::encode(out);
}

QByteArray DirectoryRows::configuration() const {
    QString out;
    for (const QString& line : organisation_.configLines())
        appendPacket(out, {QStringLiteral("Config"), line});
    return platform::Cp949Codec::encode(out);
}

QByteArray DirectoryRows::search(const QString& word, SearchKind kind, const QString& text) const {
    QString out;
    if (text.isEmpty())
        return {};
    for (const OrganisationUser& user : organisation_.users()) {
        if (user.parentId == kHiddenParentId)
            continue;
        QString searched;
        if (kind == SearchKind::Name) {
            searched = firstNamePart(user.name);
        } else if (const OrganisationDepartment* department =
                       organisation_.department(user.parentId)) {
            searched = firstNamePart(department->name);
        }
        if (searched.contains(text, Qt::CaseInsensitive))
            appendUser(out, word, user);
    }
    return platform::Cp949Codec::encode(out);
}

}  // namespace messengerserver
