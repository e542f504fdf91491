#include "tests/servers/messenger/MessengerServer.h"

#include <algorithm>

#include "tests/servers/messenger/MessengerListener.h"
#include "tests/servers/messenger/WirePacket.h"

namespace messengerserver {
namespace {

QByteArray commandOf(const QByteArray& packet) {
    const qsizetype end = packet.indexOf(kFieldEnd);
    return end < 0 ? packet.chopped(1) : packet.left(end);
}

// Every whole packet a session received, with its form feed, after the
// accepted login answer (which has no end mark).
QByteArrayList wholePackets(const SessionRecord& record, const QByteArrayList& commands) {
    const QByteArray& stream = record.received;
    QByteArrayList packets;
    qsizetype start = record.loginAnswerSize;
    for (qsizetype end; (end = stream.indexOf(kPacketEnd, start)) >= 0; start = end + 1) {
        const QByteArray packet = stream.mid(start, end + 1 - start);
        if (commands.isEmpty() || commands.contains(commandOf(packet)))
            packets.append(packet);
    }
    return packets;
}

}  // namespace

MessengerServer::MessengerServer(Organisation organisation)
    : listener_(new MessengerListener(std::move(organisation), book_)),
      thread_(QStringLiteral("messenger server"), listener_) {}

MessengerServer::~MessengerServer() {
    thread_.run([this] { listener_->closeAll(); });
}

bool MessengerServer::listen(quint16 port, const QHostAddress& address, QString* error) {
    return thread_.run([&] { return listener_->listen(address, port, error); });
}

quint16 MessengerServer::port() const {
    return thread_.run([&] { return listener_->port(); });
}

void MessengerServer::setWriteSplit(const WriteSplit& split, int session) {
    thread_.run([&] { listener_->setWriteSplit(session, split); });
}

void MessengerServer::setSilent(bool silent, int session) {
    thread_.run([&] { listener_->setSilent(session, silent); });
}

void MessengerServer::setHttpPrefixExpected(bool expected) {
    thread_.run([&] { listener_->setHttpPrefixExpected(expected); });
}

bool MessengerServer::send(int session, const QByteArray& bytes) {
    return thread_.run([&] { return listener_->send(session, bytes); });
}

bool MessengerServer::sendPacket(int session, const QStringList& fields) {
    return send(session, WirePacket::frame(fields));
}

bool MessengerServer::close(int session) {
    return thread_.run([&] { return listener_->close(session); });
}

bool MessengerServer::noticeStoredItem(const QString& userId, const QString& fromId,
                                       const QString& kind) {
    return thread_.run([&] { return listener_->noticeStoredItem(userId, fromId, kind); });
}

bool MessengerServer::sendDualConnection(int session) {
    return sendPacket(session, {QStringLiteral("DualConnection")});
}

bool MessengerServer::sendSystem(int session, const QStringList& fields) {
    return sendPacket(session, QStringList{QStringLiteral("SYSTEM")} + fields);
}

bool MessengerServer::sendCallEvent(int session, const QString& event, const QString& callId,
                                    const QMap<int, QString>& fields) {
    static const QMap<QString, int> kFieldCounts{
        {QStringLiteral("DELIVERED"), 7},
        {QStringLiteral("ESTABLISHED"), 5},
        {QStringLiteral("CLEARED"), 4},
    };
    constexpr int kCallIdField = 2;
    const int count = kFieldCounts.value(event);
    if (count == 0)
        return false;
    QStringList packet(count + 1);
    packet[0] = event;
    packet[kCallIdField + 1] = callId;
    for (auto field = fields.cbegin(); field != fields.cend(); ++field) {
        if (field.key() < 0 || field.key() >= count || field.key() == kCallIdField)
            return false;
        packet[field.key() + 1] = field.value();
    }
    return sendPacket(session, packet);
}

bool MessengerServer::playUser(const QString& userId, const QString& address, QString* error) {
    return thread_.run([&] { return listener_->playUser(userId, address, error); });
}

void MessengerServer::setPlayedReplyText(const QString& text) {
    thread_.run([&] { listener_->played().setReplyText(text); });
}

bool MessengerServer::setCipherKey(const QString& hex) {
    return thread_.run([&] { return listener_->setCipherKey(hex); });
}

bool MessengerServer::inviteToChat(const QString& inviterId, const QString& inviteeId,
                                   const QString& chatKey, QString* error) {
    return thread_.run(
        [&] { return listener_->played().invite(inviterId, inviteeId, chatKey, error); });
}

bool MessengerServer::leaveChat(const QString& userId, const QString& chatKey, QString* error) {
    return thread_.run([&] { return listener_->played().leave(userId, chatKey, error); });
}

QStringList MessengerServer::playedChatKeys(const QString& userId) const {
    return thread_.run([&] { return listener_->played().chatKeys(userId); });
}

QStringList MessengerServer::playedChatParticipants(const QString& userId,
                                                    const QString& chatKey) const {
    return thread_.run([&] { return listener_->played().participants(userId, chatKey); });
}

int MessengerServer::playedAnswers(const QString& userId) const {
    return thread_.run([&] { return listener_->played().answers(userId); });
}

bool MessengerServer::setPlayedFileAnswer(const QString& userId, PlayedFileAnswer answer) {
    return thread_.run([&] { return listener_->played().setFileAnswer(userId, answer); });
}

bool MessengerServer::setPlayedCallBusy(const QString& userId, const QString& reason) {
    return thread_.run([&] { return listener_->played().setCallBusyReason(userId, reason); });
}

QStringList MessengerServer::playedFileOffers(const QString& userId) const {
    return thread_.run([&] { return listener_->played().fileOffers(userId); });
}

void MessengerServer::holdNextChatPacket(int session, const QString& headerPrefix) {
    thread_.run([&] { listener_->holdNextChatPacket(session, headerPrefix); });
}

int MessengerServer::releaseHeldChatPackets(int session) {
    return thread_.run([&] { return listener_->releaseHeldChatPackets(session); });
}

bool MessengerServer::waitForHeldChatPacket(int session, int ms) const {
    return book_.waitUntil(
        [session](const QList<SessionRecord>& records) {
            return session < records.size() && records[session].heldChatPackets > 0;
        },
        ms);
}

void MessengerServer::setSearchEndWithheld(bool withheld, int session) {
    thread_.run([&] { listener_->setSearchEndWithheld(session, withheld); });
}

bool MessengerServer::sendSearchEnd(int session) {
    return thread_.run([&] { return listener_->sendWithheldSearchEnd(session); });
}

void MessengerServer::setMyFolderEndWithheld(bool withheld, int session) {
    thread_.run([&] { listener_->setMyFolderEndWithheld(session, withheld); });
}

bool MessengerServer::setConfigValue(const QString& key, const QString& value, QString* error) {
    return thread_.run([&] { return listener_->setConfigValue(key, value, error); });
}

void MessengerServer::removeConfigValue(const QString& key) {
    thread_.run([&] { listener_->removeConfigValue(key); });
}

void MessengerServer::setDualLoginKicks(bool kicks) {
    thread_.run([&] { listener_->setDualLoginKicks(kicks); });
}

bool MessengerServer::pushPresence(const QString& userId, int presence) {
    return thread_.run([&] { return listener_->pushPresence(userId, presence); });
}

bool MessengerServer::pushPhoneStatus(const QString& userId, int phoneState) {
    return thread_.run([&] { return listener_->pushPhoneStatus(userId, phoneState); });
}

bool MessengerServer::pushNickName(const QString& userId, const QString& nickname) {
    return thread_.run([&] { return listener_->pushNickName(userId, nickname); });
}

bool MessengerServer::addDepartment(const OrganisationDepartment& department, QString* error) {
    return thread_.run([&] { return listener_->addDepartment(department, error); });
}

bool MessengerServer::addUser(const OrganisationUser& user, QString* error) {
    return thread_.run([&] { return listener_->addUser(user, error); });
}

bool MessengerServer::modifyEntry(const QString& id, const QString& parentId, const QString& name,
                                  const QString& sortOrder, QString* error) {
    return thread_.run(
        [&] { return listener_->modifyEntry(id, parentId, name, sortOrder, error); });
}

bool MessengerServer::removeEntry(const QString& id) {
    return thread_.run([&] { return listener_->removeEntry(id); });
}

int MessengerServer::sessionCount() const {
    return book_.count();
}

QByteArray MessengerServer::received(int session) const {
    return book_.record(session).received;
}

QString MessengerServer::userOf(int session) const {
    return book_.record(session).userId;
}

bool MessengerServer::isLoggedIn(int session) const {
    return book_.record(session).loggedIn;
}

bool MessengerServer::isOpen(int session) const {
    return session >= 0 && session < book_.count() && book_.record(session).open;
}

int MessengerServer::sessionOfUser(const QString& userId) const {
    return book_.sessionOfUser(userId);
}

QByteArrayList MessengerServer::packetsReceived(int session, const QByteArrayList& commands) const {
    return wholePackets(book_.record(session), commands);
}

int MessengerServer::apdCount(int session, const QString& userId) const {
    const QByteArray apd = WirePacket::frame(QStringList{QStringLiteral("APD"), userId});
    const QByteArrayList packets = packetsReceived(session, {"APD"});
    return static_cast<int>(std::count(packets.cbegin(), packets.cend(), apd));
}

bool MessengerServer::waitForPacket(int session, const QByteArray& command, int ms,
                                    int count) const {
    return book_.waitUntil(
        [&](const QList<SessionRecord>& all) {
            return session >= 0 && session < all.size() &&
                   wholePackets(all[session], {command}).size() >= count;
        },
        ms);
}

bool MessengerServer::waitForSessions(int count, int ms) const {
    return book_.waitUntil([count](const QList<SessionRecord>& all) { return all.size() >= count; },
                           ms);
}

bool MessengerServer::waitForReceived(int session, const QByteArray& bytes, int ms) const {
    return book_.waitUntil(
        [session, &bytes](const QList<SessionRecord>& all) {
            return session >= 0 && session < all.size() && all[session].received.contains(bytes);
        },
        ms);
}

bool MessengerServer::waitForReceivedCount(int session, qsizetype count, int ms) const {
    return book_.waitUntil(
        [session, count](const QList<SessionRecord>& all) {
            return session >= 0 && session < all.size() && all[session].received.size() >= count;
        },
        ms);
}

bool MessengerServer::waitForLoggedIn(const QString& userId, int ms) const {
    return book_.waitUntil(
        [&userId](const QList<SessionRecord>& all) {
            return std::any_of(all.cbegin(), all.cend(), [&userId](const SessionRecord& record) {
                return record.open && record.loggedIn && record.userId == userId;
            });
        },
        ms);
}

bool MessengerServer::waitForClosed(int session, int ms) const {
    return book_.waitUntil(
        [session](const QList<SessionRecord>& all) {
            return session >= 0 && session < all.size() && !all[session].open;
        },
        ms);
}

}  // namespace messengerserver
