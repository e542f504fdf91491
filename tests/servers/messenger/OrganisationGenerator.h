#pragma once
// A large organisation for load tests and benchmarks: Korean department and
// user names, a department tree about five wide, users spread over the
// departments (every thousandth one hidden), mixed presence, phone fields and
// nicknames, favourites and my folders for the first users, and the
// configuration of the sample organisation. The same counts always give the
// same organisation. A name word, when given, follows every user's name, so
// that one search finds every shown user (a search that never ends soon).
// Plain functions; any thread.

#include "tests/servers/messenger/Organisation.h"

namespace messengerserver {

class OrganisationGenerator {
public:
    // Every generated user logs in with this password.
    static inline const QString kPassword = QStringLiteral("1234");

    // Department ids are "D" and users "u" followed by a zero-padded number
    // from 1; users need a department, so users > 0 makes at least one.
    static Organisation generate(int users, int departments, const QString& nameWord = {});

    static QString departmentId(int number);
    static QString userId(int number);
};

}  // namespace messengerserver
