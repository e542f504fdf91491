#pragma once
// The rows that the server sends of its directory, framed and encoded:
//   department:   word id parent "" state name sort "" ""
//   user:         word id parent address presence name sort phone nickname
//   favourite:    Favorate id folder address state name sort   (folders: state 6)
//   my folder:    MyFolder id folder name icon                  (folders: icon 6)
//   configuration: Config line
// Live presence and addresses come from the presence board. The user who
// reads the rows is online in them from his own address while he logs in
// and has no other session (the board knows him only once logged in). Each
// call builds its text at once and encodes it once, so a whole organisation
// goes out fast.
// Server thread; reads the organisation and the board only.

#include <utility>

#include <QByteArray>
#include <QString>

#include "tests/servers/messenger/Organisation.h"
#include "tests/servers/messenger/PresenceBoard.h"

namespace messengerserver {

class DirectoryRows {
public:
    enum class SearchKind { Name = 0, Department = 1 };

    // Who reads the rows, and from where.
    struct Reader {
        QString userId;
        QString address;
    };

    DirectoryRows(const Organisation& organisation, const PresenceBoard& presence,
                  Reader reader = {})
        : organisation_(organisation), presence_(presence), reader_(std::move(reader)) {}

    qsizetype organisationSize() const;
    // Every department (parents first), then every user.
    QByteArray organisation(const QString& word) const;
    // One department or user; empty when the id is unknown.
    QByteArray entry(const QString& word, const QString& id) const;
    // The departments, then the users, directly below a department.
    QByteArray children(const QString& word, const QString& parentId) const;
    QByteArray favourites(const QString& owner) const;
    QByteArray myFolders(const QString& owner) const;
    QByteArray configuration() const;
    // Shown users whose name (kind Name) or department name (kind
    // Department) contains the text, as word rows.
    QByteArray search(const QString& word, SearchKind kind, const QString& text) const;

private:
    void appendDepartment(QString& out, const QString& word,
                          const OrganisationDepartment& department) const;
    void appendUser(QString& out, const QString& word, const OrganisationUser& user) const;
    bool isReaderLoggingIn(const QString& userId) const;
    QString presenceOf(const OrganisationUser& user) const;
    QString addressOf(const QString& userId) const;

    const Organisation& organisation_;
    const PresenceBoard& presence_;
    Reader reader_;
};

}  // namespace messengerserver
