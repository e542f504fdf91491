#include "tests/servers/messenger/MessengerListener.h"

#include "platform/Cp949Codec.h"
#include "tests/servers/messenger/GroupMessageAudience.h"
#include "tests/servers/messenger/MessengerSession.h"
#include "tests/servers/messenger/SessionBook.h"
#include "tests/servers/messenger/WirePacket.h"

namespace messengerserver {

MessengerListener::MessengerListener(Organisation organisation, SessionBook& book)
    : organisation_(std::move(organisation)),
      book_(book),
      sessions_(
          *this, book,
          [this](QTcpSocket* socket, int index) { return startSession(socket, index); },
          [this](MessengerSession& session) { sessionEnding(session); }),
      played_(cipher_, [this](const QString& senderId, const QByteArrayList& packet) {
          deliver(senderId, packet);
      }) {}

bool MessengerListener::listen(const QHostAddress& address, quint16 port, QString* error) {
    if (!sessions_.listen(address, port, error))
        return false;
    if (!httpPrefixExpected_)
        defaults_.httpPrefixExpected = sessions_.onWebPort();
    return true;
}

quint16 MessengerListener::port() const {
    return sessions_.port();
}

void MessengerListener::closeAll() {
    sessions_.closeAll();
}

MessengerSession* MessengerListener::startSession(QTcpSocket* socket, int index) {
    return new MessengerSession(socket, index, *this, defaults_);
}

void MessengerListener::sessionEnding(MessengerSession& session) {
    if (session.isLoggedIn() && presence_.sessionEnded(session.userId()))
        tellOthers(session, WirePacket::frame(QStringList{QStringLiteral("Icon"), session.userId(),
                                                          QStringLiteral("0")}));
}

void MessengerListener::sessionLoggedIn(MessengerSession& session) {
    if (dualLoginKicks_) {
        for (MessengerSession* older : sessions_.open()) {
            if (older != &session && older->isLoggedIn() && older->userId() == session.userId())
                older->answer(WirePacket::frame(QByteArrayList{"DualConnection"}));
        }
    }
    presence_.sessionStarted(session.userId(), session.address());
    book_.setLoggedIn(session.index());
    tellOthers(session, WirePacket::frame(QStringList{QStringLiteral("Connect"), session.userId(),
                                                      session.address()}));
}

void MessengerListener::presenceChanged(MessengerSession& session, const QByteArray& state) {
    presence_.setPresence(session.userId(), state.toInt());
    tellOthers(session, WirePacket::frame(QByteArrayList{
                            "Icon", platform::Cp949Codec::encode(session.userId()), state}));
}

void MessengerListener::nicknameChanged(MessengerSession& session, const QByteArray& nickname) {
    if (!organisation_.setNickname(session.userId(), platform::Cp949Codec::decode(nickname)))
        return;
    tellOthers(session, WirePacket::frame(QByteArrayList{
                            "NickName", platform::Cp949Codec::encode(session.userId()), nickname}));
}

void MessengerListener::tellOthers(const MessengerSession& sender, const QByteArray& packet) {
    for (MessengerSession* other : sessions_.open()) {
        if (other != &sender && other->isLoggedIn())
            other->answer(packet);
    }
}

void MessengerListener::tellEveryone(const QByteArray& packet) {
    for (MessengerSession* open : sessions_.open()) {
        if (open->isLoggedIn())
            open->answer(packet);
    }
}

MessengerSession* MessengerListener::newestLoggedIn(const QString& userId) const {
    MessengerSession* newest = nullptr;
    for (MessengerSession* open : sessions_.open()) {
        if (open->isLoggedIn() && open->userId() == userId &&
            (!newest || open->index() > newest->index()))
            newest = open;
    }
    return newest;
}

void MessengerListener::passOn(const MessengerSession& sender, const PassOnRule& rule,
                               QByteArrayList packet) {
    const QString recipientId = platform::Cp949Codec::decode(packet[rule.recipientField]);
    if (played_.plays(recipientId)) {
        // Played users take part in chats only, whose packets name the
        // recipient first.
        if (rule.recipientField == 1) {
            packet[1] = platform::Cp949Codec::encode(sender.userId());
            played_.receive(recipientId, sender.userId(), packet);
        }
        return;
    }
    MessengerSession* peer = newestLoggedIn(recipientId);
    if (!peer)
        return;
    packet[rule.senderField] = platform::Cp949Codec::encode(sender.userId());
    deliverToSession(*peer, packet);
}

void MessengerListener::fanOutGroupMessage(const MessengerSession& sender,
                                           const QByteArrayList& packet) {
    using platform::Cp949Codec;
    const QStringList audience =
        groupMessageAudience(organisation_, sender.userId(), Cp949Codec::decode(packet[1]),
                             Cp949Codec::decode(packet[2]), Cp949Codec::decode(packet[3]));
    const QByteArray notice = WirePacket::frame(QByteArrayList{"SYSTEM", "GMSG", packet[4]});
    for (const QString& userId : audience) {
        if (MessengerSession* member = newestLoggedIn(userId))
            member->answer(notice);
    }
}

void MessengerListener::deliver(const QString& senderId, QByteArrayList packet) {
    const QString recipientId = platform::Cp949Codec::decode(packet[1]);
    packet[1] = platform::Cp949Codec::encode(senderId);
    if (played_.plays(recipientId)) {
        played_.receive(recipientId, senderId, packet);
        return;
    }
    if (MessengerSession* peer = newestLoggedIn(recipientId))
        deliverToSession(*peer, packet);
}

void MessengerListener::deliverToSession(MessengerSession& peer, const QByteArrayList& packet) {
    if (holdsBack(peer.index(), packet))
        return;
    peer.answer(WirePacket::frame(packet));
}

// A held packet is kept framed; the rule that held it is used up.
bool MessengerListener::holdsBack(int session, const QByteArrayList& packet) {
    const auto rules = holdRules_.find(session);
    if (rules == holdRules_.end() || packet[0] != "Whisper" || packet.size() < 3)
        return false;
    const QString header = cipher_.decipher(packet[2]).value_or(QString());
    for (qsizetype rule = 0; rule < rules->size(); ++rule) {
        if (header.startsWith(rules->at(rule))) {
            rules->removeAt(rule);
            QByteArrayList& held = heldPackets_[session];
            held.append(WirePacket::frame(packet));
            book_.setHeldChatPackets(session, static_cast<int>(held.size()));
            return true;
        }
    }
    return false;
}

void MessengerListener::holdNextChatPacket(int session, const QString& headerPrefix) {
    holdRules_[session].append(headerPrefix);
}

int MessengerListener::releaseHeldChatPackets(int session) {
    const QByteArrayList held = heldPackets_.take(session);
    if (!held.isEmpty())
        book_.setHeldChatPackets(session, 0);
    MessengerSession* peer = sessions_.find(session);
    if (!peer)
        return 0;
    for (const QByteArray& packet : held)
        peer->answer(packet);
    return static_cast<int>(held.size());
}

bool MessengerListener::setCipherKey(const QString& hex) {
    std::optional<ChatCipher> cipher = ChatCipher::withKeyHex(hex);
    if (!cipher)
        return false;
    cipher_ = std::move(*cipher);
    return true;
}

bool MessengerListener::playUser(const QString& userId, const QString& address, QString* error) {
    if (!organisation_.user(userId) || played_.plays(userId)) {
        if (error)
            *error = QStringLiteral("%1 is not a user to play").arg(userId);
        return false;
    }
    played_.add(userId);
    presence_.sessionStarted(userId, address);
    tellEveryone(WirePacket::frame(QStringList{QStringLiteral("Connect"), userId, address}));
    return true;
}

// The edits name the owner's folders by key, "0" for the top: "UserAdd" user
// folder name, "UserDel" user folder, "UserMove" user-or-folder from to,
// "GroupAdd" folder parent name, "GroupMod" folder parent name, "GroupDel"
// folder parent.
void MessengerListener::applyBuddyEdit(const MessengerSession& sender,
                                       const QByteArrayList& packet) {
    QStringList fields;
    for (const QByteArray& field : packet)
        fields.append(platform::Cp949Codec::decode(field));
    const QString& command = fields[0];
    const QString& owner = sender.userId();
    if (command == u"UserAdd" && fields.size() >= 4)
        organisation_.addMyFolderRow({owner, FolderRowKind::User, fields[1], fields[2], fields[3]});
    else if (command == u"UserDel" && fields.size() >= 3)
        organisation_.removeMyFolderUser(owner, fields[1], fields[2]);
    else if (command == u"UserMove" && fields.size() >= 4)
        organisation_.moveMyFolderRow(owner, fields[1], fields[2], fields[3]);
    else if (command == u"GroupAdd" && fields.size() >= 4)
        organisation_.addMyFolderRow(
            {owner, FolderRowKind::Folder, fields[1], fields[2], fields[3]});
    else if (command == u"GroupMod" && fields.size() >= 4)
        organisation_.renameMyFolder(owner, fields[1], fields[2], fields[3]);
    else if (command == u"GroupDel" && fields.size() >= 3)
        organisation_.removeMyFolder(owner, fields[1], fields[2]);
}

bool MessengerListener::noticeStoredItem(const QString& userId, const QString& fromId,
                                         const QString& kind) {
    MessengerSession* peer = newestLoggedIn(userId);
    if (!peer)
        return false;
    peer->sendScripted(
        WirePacket::frame(QStringList{QStringLiteral("RCTN"), fromId, userId, kind}));
    return true;
}

void MessengerListener::setWriteSplit(int session, const WriteSplit& split) {
    if (session == kAllSessions)
        defaults_.split = split;
    sessions_.forSessions(session, [&split](MessengerSession& open) { open.setWriteSplit(split); });
}

void MessengerListener::setSilent(int session, bool silent) {
    if (session == kAllSessions)
        defaults_.silent = silent;
    sessions_.forSessions(session, [silent](MessengerSession& open) { open.setSilent(silent); });
}

void MessengerListener::setSearchEndWithheld(int session, bool withheld) {
    if (session == kAllSessions)
        defaults_.searchEndWithheld = withheld;
    sessions_.forSessions(
        session, [withheld](MessengerSession& open) { open.setSearchEndWithheld(withheld); });
}

void MessengerListener::setMyFolderEndWithheld(int session, bool withheld) {
    if (session == kAllSessions)
        defaults_.myFolderEndWithheld = withheld;
    sessions_.forSessions(
        session, [withheld](MessengerSession& open) { open.setMyFolderEndWithheld(withheld); });
}

bool MessengerListener::sendWithheldSearchEnd(int session) {
    MessengerSession* open = sessions_.find(session);
    return open && open->sendWithheldSearchEnd();
}

void MessengerListener::setHttpPrefixExpected(bool expected) {
    httpPrefixExpected_ = expected;
    defaults_.httpPrefixExpected = expected;
    sessions_.forSessions(
        kAllSessions, [expected](MessengerSession& open) { open.setHttpPrefixExpected(expected); });
}

bool MessengerListener::send(int session, const QByteArray& bytes) {
    return sessions_.sendScripted(session, bytes);
}

bool MessengerListener::close(int session) {
    return sessions_.closeWhenWritten(session);
}

bool MessengerListener::pushPresence(const QString& userId, int presence) {
    if (!organisation_.user(userId) || presence < 0 || presence > 5)
        return false;
    presence_.show(userId, presence);
    const QByteArray packet =
        WirePacket::frame(QStringList{QStringLiteral("Icon"), userId, QString::number(presence)});
    for (MessengerSession* open : sessions_.open()) {
        if (open->isLoggedIn() && open->userId() != userId)
            open->answer(packet);
    }
    return true;
}

bool MessengerListener::pushPhoneStatus(const QString& userId, int phoneState) {
    if (!organisation_.setPhoneState(userId, phoneState))
        return false;
    tellEveryone(WirePacket::frame(
        QStringList{QStringLiteral("PhoneStatus"), userId, QString::number(phoneState)}));
    return true;
}

bool MessengerListener::pushNickName(const QString& userId, const QString& nickname) {
    if (!organisation_.setNickname(userId, nickname))
        return false;
    tellEveryone(WirePacket::frame(QStringList{QStringLiteral("NickName"), userId, nickname}));
    return true;
}

void MessengerListener::announceAdded(const QStringList& row) {
    tellEveryone(
        WirePacket::frame(QStringList{QStringLiteral("SYSTEM"), QStringLiteral("Add")} + row));
}

bool MessengerListener::addDepartment(const OrganisationDepartment& department, QString* error) {
    if (!organisation_.addDepartment(department, error))
        return false;
    announceAdded({department.id, department.parentId, QString(), QString::number(department.state),
                   department.name, department.sortOrder});
    return true;
}

bool MessengerListener::addUser(const OrganisationUser& user, QString* error) {
    if (!organisation_.addUser(user, error))
        return false;
    announceAdded({user.id, user.parentId, presence_.addressOf(user.id),
                   QString::number(presence_.presenceOf(user)), user.name, user.sortOrder});
    return true;
}

bool MessengerListener::modifyEntry(const QString& id, const QString& parentId, const QString& name,
                                    const QString& sortOrder, QString* error) {
    if (!organisation_.modifyEntry(id, parentId, name, sortOrder, error))
        return false;
    tellEveryone(WirePacket::frame(QStringList{QStringLiteral("SYSTEM"), QStringLiteral("Mod"), id,
                                               parentId, name, sortOrder}));
    return true;
}

bool MessengerListener::removeEntry(const QString& id) {
    if (!organisation_.removeEntry(id))
        return false;
    tellEveryone(
        WirePacket::frame(QStringList{QStringLiteral("SYSTEM"), QStringLiteral("Del"), id}));
    return true;
}

}  // namespace messengerserver
