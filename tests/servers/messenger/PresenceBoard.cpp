#include "tests/servers/messenger/PresenceBoard.h"

namespace messengerserver {

void PresenceBoard::sessionStarted(const QString& userId, const QString& address) {
    Live& live = live_[userId];
    live.presence = 1;
    live.address = address;
    ++live.sessions;
}

bool PresenceBoard::sessionEnded(const QString& userId) {
    const auto found = live_.find(userId);
    if (found == live_.end() || found->sessions == 0)
        return false;
    if (--found->sessions > 0)
        return false;
    found->presence = 0;
    found->address.clear();
    return true;
}

void PresenceBoard::setPresence(const QString& userId, int presence) {
    const auto found = live_.find(userId);
    if (found != live_.end() && found->sessions > 0)
        found->presence = presence;
}

void PresenceBoard::show(const QString& userId, int presence) {
    live_[userId].presence = presence;
}

bool PresenceBoard::hasSession(const QString& userId) const {
    const auto found = live_.constFind(userId);
    return found != live_.cend() && found->sessions > 0;
}

int PresenceBoard::presenceOf(const OrganisationUser& user) const {
    const auto found = live_.constFind(user.id);
    return found == live_.cend() ? user.presence : found->presence;
}

QString PresenceBoard::addressOf(const QString& userId) const {
    return live_.value(userId).address;
}

}  // namespace messengerserver
