#pragma once
// What the server knows of its users beyond the organisation file: the
// presence and address of every user who logged in through it. A user with a
// session shows the presence the client last sent (1 at login); after the last
// session of a user ends the user is offline (0); a user who never logged in
// shows the presence of the organisation file, or what a test made the user
// show.
// Owned by the server thread; no locks.

#include <QHash>
#include <QString>

#include "tests/servers/messenger/Organisation.h"

namespace messengerserver {

class PresenceBoard {
public:
    void sessionStarted(const QString& userId, const QString& address);
    // True when that was the user's last session.
    bool sessionEnded(const QString& userId);
    // Only while the user has a session.
    void setPresence(const QString& userId, int presence);
    // With or without a session, until the next login or logout.
    void show(const QString& userId, int presence);

    bool hasSession(const QString& userId) const;
    int presenceOf(const OrganisationUser& user) const;
    QString addressOf(const QString& userId) const;

private:
    struct Live {
        int presence = 0;
        QString address;
        int sessions = 0;
    };
    QHash<QString, Live> live_;
};

}  // namespace messengerserver
