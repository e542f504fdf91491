#include "tests/servers/messenger/OrganisationFile.h"

#include <QFile>
#include <QStringList>

namespace messengerserver {
namespace {

enum class Section { None, Departments, Users, Favourites, MyFolders, Config };

std::optional<Section> sectionNamed(const QString& name) {
    if (name == u"departments")
        return Section::Departments;
    if (name == u"users")
        return Section::Users;
    if (name == u"favourites")
        return Section::Favourites;
    if (name == u"myfolders")
        return Section::MyFolders;
    if (name == u"config")
        return Section::Config;
    return std::nullopt;
}

bool readInt(const QString& text, int* value) {
    bool ok = false;
    *value = text.toInt(&ok, 10);
    return ok;
}

bool addDepartment(Organisation& organisation, const QStringList& fields, QString* error) {
    if (fields.size() != 5) {
        *error = QStringLiteral("a department has 5 fields: id, parent, state, sort, name");
        return false;
    }
    OrganisationDepartment department{fields[0], fields[1], 0, fields[3], fields[4]};
    if (!readInt(fields[2], &department.state)) {
        *error = QStringLiteral("the state is not a number");
        return false;
    }
    return organisation.addDepartment(department, error);
}

bool addUser(Organisation& organisation, const QStringList& fields, QString* error) {
    if (fields.size() != 8) {
        *error = QStringLiteral(
            "a user has 8 fields: id, parent, password, presence, sort, phone, nickname, name");
        return false;
    }
    OrganisationUser user{fields[0], fields[1], fields[2], 0,
                          fields[4], fields[5], fields[6], fields[7]};
    if (!readInt(fields[3], &user.presence)) {
        *error = QStringLiteral("the presence is not a number");
        return false;
    }
    return organisation.addUser(user, error);
}

std::optional<FolderRow> folderRow(const QStringList& fields, QString* error) {
    if (fields.size() != 4 && fields.size() != 5) {
        *error = QStringLiteral("a row has 4 or 5 fields: owner, folder|user, id, folder, [name]");
        return std::nullopt;
    }
    FolderRow row{fields[0], FolderRowKind::Folder, fields[2], fields[3], fields.value(4)};
    if (fields[1] == u"user") {
        row.kind = FolderRowKind::User;
    } else if (fields[1] != u"folder") {
        *error = QStringLiteral("the kind is neither \"folder\" nor \"user\"");
        return std::nullopt;
    } else if (row.name.isEmpty()) {
        *error = QStringLiteral("a folder row needs its name");
        return std::nullopt;
    }
    return row;
}

bool addRecord(Organisation& organisation, Section section, const QString& line, QString* error) {
    const QStringList fields = line.split(u'\t');
    switch (section) {
        case Section::Departments:
            return addDepartment(organisation, fields, error);
        case Section::Users:
            return addUser(organisation, fields, error);
        case Section::Favourites:
        case Section::MyFolders: {
            const std::optional<FolderRow> row = folderRow(fields, error);
            if (!row)
                return false;
            return section == Section::Favourites ? organisation.addFavourite(*row, error)
                                                  : organisation.addMyFolderRow(*row, error);
        }
        case Section::Config:
            return organisation.addConfigLine(line, error);
        case Section::None:
            break;
    }
    *error = QStringLiteral("a record before the first section");
    return false;
}

}  // namespace

std::optional<Organisation> OrganisationFile::parse(const QByteArray& text, QString* error) {
    Organisation organisation;
    Section section = Section::None;
    const QStringList lines = QString::fromUtf8(text).split(u'\n');
    for (qsizetype number = 0; number < lines.size(); ++number) {
        QString line = lines[number];
        if (number == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(u';'))
            continue;
        QString reason;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const std::optional<Section> named = sectionNamed(line.mid(1, line.size() - 2));
            if (named) {
                section = *named;
                continue;
            }
            reason = QStringLiteral("unknown section %1").arg(line);
        } else if (addRecord(organisation, section, line, &reason)) {
            continue;
        }
        if (error)
            *error = QStringLiteral("line %1: %2").arg(number + 1).arg(reason);
        return std::nullopt;
    }
    return organisation;
}

std::optional<Organisation> OrganisationFile::read(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QString reason;
    std::optional<Organisation> organisation = parse(file.readAll(), &reason);
    if (!organisation && error)
        *error = QStringLiteral("%1: %2").arg(path, reason);
    return organisation;
}

}  // namespace messengerserver
