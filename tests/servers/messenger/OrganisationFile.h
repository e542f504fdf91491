#pragma once
// Reads the organisation file of the messenger server double: UTF-8 text that
// is easy to write by hand. Blank lines and lines that begin with ';' are
// skipped; "[name]" starts a section; every other line is one record whose
// fields are separated by TABs:
//
//   [departments]  id  parent  state(6|7)  sort  name
//   [users]        id  parent  password  presence(0-5)  sort  phone  nickname  name
//   [favourites]   owner  folder|user  id  folder  [name]
//   [myfolders]    owner  folder|user  id  folder  [name]
//   [config]       KEY:value (the whole line)
//
// A parent or folder is named before what it holds; "0" is the top,
// "HIDDEN" the parent of users that the organisation tree does not show.
// Folder rows need their name; user rows take the user's name text.
// Plain functions; any thread.

#include <optional>

#include <QByteArray>
#include <QString>

#include "tests/servers/messenger/Organisation.h"

namespace messengerserver {

class OrganisationFile {
public:
    // The organisation, or nothing with "line N: reason" (prefixed with the
    // path when reading a file) in error.
    static std::optional<Organisation> read(const QString& path, QString* error = nullptr);
    static std::optional<Organisation> parse(const QByteArray& text, QString* error = nullptr);
};

}  // namespace messengerserver
