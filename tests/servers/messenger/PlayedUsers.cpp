#include "tests/servers/messenger/PlayedUsers.h"

#include <algorithm>

#include "platform/Cp949Codec.h"

namespace messengerserver {
namespace {

constexpr QStringView kFirstPiece = u"RTFDATA";
constexpr QStringView kPieceRequest = u"RTFCHAIN";
constexpr QStringView kNextPiece = u"RTFNEXT";

QString decoded(const QByteArray& field) {
    return platform::Cp949Codec::decode(field);
}

// The prefix counts only when something follows it.
bool startsWithMarker(const QString& header, QStringView marker) {
    return header.size() > marker.size() && header.startsWith(marker);
}

// A list of ids separated by blanks, as chat packets carry it; TAB and form
// feed characters are no part of an id.
QStringList idsOf(const QString& text) {
    QString cleaned = text;
    cleaned.remove(u'\t').remove(u'\f');
    return cleaned.split(u' ', Qt::SkipEmptyParts);
}

// Digits only, as a client writes an unsigned number.
bool isSize(QStringView text) {
    bool ok = false;
    text.toULongLong(&ok);
    return ok && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// Digits with an optional minus sign, as a client writes a signed one.
bool isDecimal(QStringView text) {
    return text.startsWith(u'-') ? text.size() > 1 && isSize(text.mid(1)) : isSize(text);
}

std::optional<qsizetype> indexOf(const QString& text) {
    bool ok = false;
    const qsizetype value = text.toLongLong(&ok);
    return ok && value >= 0 ? std::optional(value) : std::nullopt;
}

}  // namespace

QString PlayedUsers::defaultFontDescriptor() {
    // Effects, height in twips, colour, character set, face.
    return QStringLiteral("0000") + QStringLiteral("%1").arg(180, 5, 10, QChar(u'0')) +
           QStringLiteral("%1").arg(0, 10, 10, QChar(u'0')) +
           QStringLiteral("%1").arg(129, 6, 10, QChar(u'0')) + QStringLiteral("굴림");
}

PlayedUsers::PlayedUsers(const ChatCipher& cipher, Send send)
    : cipher_(cipher), send_(std::move(send)) {}

void PlayedUsers::add(const QString& userId) {
    if (!users_.contains(userId))
        users_.insert(userId, User{});
}

PlayedUsers::Chat& PlayedUsers::chatOf(User& user, const QString& key) {
    for (Chat& chat : user.chats) {
        if (chat.key == key)
            return chat;
    }
    user.chats.append(Chat{key, {}, false, {}});
    return user.chats.last();
}

PlayedUsers::Chat* PlayedUsers::findChat(const QString& userId, const QString& key) {
    const auto user = users_.find(userId);
    if (user == users_.end() || user->chats.isEmpty())
        return nullptr;
    if (key.isEmpty())
        return &user->chats.last();
    for (Chat& chat : user->chats) {
        if (chat.key == key)
            return &chat;
    }
    return nullptr;
}

void PlayedUsers::addOthers(Chat& chat, const QString& userId, const QStringList& ids) {
    for (const QString& id : ids) {
        if (id != userId && !chat.others.contains(id))
            chat.others.append(id);
    }
}

bool PlayedUsers::setFileAnswer(const QString& userId, PlayedFileAnswer answer) {
    const auto user = users_.find(userId);
    if (user == users_.end())
        return false;
    user->fileAnswer = answer;
    return true;
}

bool PlayedUsers::setCallBusyReason(const QString& userId, const QString& reason) {
    const auto user = users_.find(userId);
    if (user == users_.end() || (!reason.isEmpty() && !isDecimal(reason)))
        return false;
    user->callBusyReason = reason;
    return true;
}

QStringList PlayedUsers::fileOffers(const QString& userId) const {
    return users_.value(userId).fileOffers;
}

// number "::" name "::" size "::" sequence; the name is what lies between
// the first separator and the last two, so that a name that holds the
// separator itself still reads as one.
std::optional<PlayedUsers::OfferedFile> PlayedUsers::offeredFile(const QString& item) {
    constexpr QStringView kSeparator = u"::";
    const qsizetype afterNumber = item.indexOf(kSeparator);
    const qsizetype beforeSequence = item.lastIndexOf(kSeparator);
    const qsizetype beforeSize =
        beforeSequence > 0 ? item.lastIndexOf(kSeparator, beforeSequence - 1) : -1;
    if (afterNumber < 0 || beforeSize <= afterNumber)
        return std::nullopt;
    const QString number = item.left(afterNumber);
    const QString name = item.mid(afterNumber + 2, beforeSize - afterNumber - 2);
    const QString size = item.mid(beforeSize + 2, beforeSequence - beforeSize - 2);
    const QString sequence = item.mid(beforeSequence + 2);
    if (!isDecimal(number) || name.isEmpty() || !isSize(size) || !isDecimal(sequence))
        return std::nullopt;
    return OfferedFile{number, sequence, item};
}

// Files offered inside a chat: "TFOW_Request" sender offer key, the offer
// one file after the other with "|" between. Files that do not read are
// neither kept nor answered.
void PlayedUsers::receiveFileOffer(const QString& userId, const QString& senderId,
                                   const QString& offer, const QString& key) {
    User& user = users_[userId];
    const QByteArray peer = platform::Cp949Codec::encode(senderId);
    const QByteArray chatKey = platform::Cp949Codec::encode(key);
    for (const QString& item : offer.split(u'|', Qt::SkipEmptyParts)) {
        const std::optional<OfferedFile> file = offeredFile(item);
        if (!file)
            continue;
        user.fileOffers.append(file->text);
        const QByteArray number = file->number.toLatin1();
        const QByteArray sequence = file->sequence.toLatin1();
        if (user.fileAnswer == PlayedFileAnswer::Accept)
            send_(userId, QByteArrayList{"TFOW_RequestAccept", peer, number, sequence, chatKey});
        else if (user.fileAnswer == PlayedFileAnswer::Refuse)
            // Kind 10: the receiving side ended the file; no reason.
            send_(userId, QByteArrayList{"TFOW_Exit", peer, "10::" + number + "::" + sequence,
                                         chatKey, QByteArray()});
    }
}

// "VideoChatRequest" / "VoiceChatRequest" sender key: a busy user answers
// with the exit packet of the same call kind, the reason after the key.
void PlayedUsers::receiveCallRequest(const QString& userId, const QString& senderId,
                                     const QByteArray& command, const QString& key) {
    const QString& reason = users_[userId].callBusyReason;
    if (reason.isEmpty())
        return;
    const QByteArray exit = command == "VideoChatRequest" ? "VideoExit" : "VoiceExit";
    send_(userId,
          QByteArrayList{exit, platform::Cp949Codec::encode(senderId),
                         platform::Cp949Codec::encode(key + QStringLiteral("::") + reason)});
}

// The chat packets name the sender in field 1 and carry the chat key last:
// "Whisper" sender header body key, "WhisperJoin" sender ids key,
// "WhisperInvite" sender ids key, "WhisperEnd" sender key.
void PlayedUsers::receive(const QString& recipientId, const QString& senderId,
                          const QByteArrayList& packet) {
    const auto user = users_.find(recipientId);
    if (user == users_.end() || senderId == recipientId)
        return;
    const QByteArray& command = packet[0];
    if (command == "Whisper" && packet.size() >= 5) {
        // Played users do not answer each other.
        if (plays(senderId))
            return;
        const std::optional<QString> header = cipher_.decipher(packet[2]);
        const std::optional<QString> body = cipher_.decipher(packet[3]);
        if (!header || !body)
            return;
        Chat& chat = chatOf(*user, decoded(packet[4]));
        addOthers(chat, recipientId, {senderId});
        receiveWhisper(recipientId, senderId, chat, *header, *body);
    } else if ((command == "WhisperJoin" || command == "WhisperInvite") && packet.size() >= 4) {
        Chat& chat = chatOf(*user, decoded(packet[3]));
        addOthers(chat, recipientId, QStringList{senderId} + idsOf(decoded(packet[2])));
    } else if (command == "TFOW_Request" && packet.size() >= 4) {
        receiveFileOffer(recipientId, senderId, decoded(packet[2]), decoded(packet[3]));
    } else if ((command == "VideoChatRequest" || command == "VoiceChatRequest") &&
               packet.size() >= 3) {
        receiveCallRequest(recipientId, senderId, command, decoded(packet[2]));
    } else if (command == "WhisperEnd" && packet.size() >= 3) {
        Chat* chat = findChat(recipientId, decoded(packet[2]));
        if (!chat || decoded(packet[2]).isEmpty())
            return;
        // A chat of two keeps both; the next answer opens it again there.
        if (chat->others.size() > 1)
            chat->others.removeAll(senderId);
        else
            chat->joinSent = false;
        chat->collections.removeIf(
            [&senderId](const auto& entry) { return entry.key().startsWith(senderId + u'-'); });
    }
}

void PlayedUsers::receiveWhisper(const QString& userId, const QString& senderId, Chat& chat,
                                 const QString& header, const QString& body) {
    if (startsWithMarker(header, kFirstPiece))
        collectFirstPiece(userId, senderId, chat, header.mid(kFirstPiece.size()), body);
    else if (startsWithMarker(header, kNextPiece))
        collectNextPiece(userId, senderId, chat, header.mid(kNextPiece.size()), body);
    else if (!startsWithMarker(header, kPieceRequest))
        answer(userId, chat);  // a plain message, or a whole one in rich text
}

// "RTFDATA" n ":" index "/" count: one piece alone is the whole message.
void PlayedUsers::collectFirstPiece(const QString& userId, const QString& senderId, Chat& chat,
                                    const QString& rest, const QString& body) {
    const qsizetype colon = rest.indexOf(u':');
    const qsizetype slash = rest.indexOf(u'/', colon + 1);
    if (colon < 0 || slash < 0)
        return;
    const QString number = rest.left(colon);
    const std::optional<qsizetype> index = indexOf(rest.mid(colon + 1, slash - colon - 1));
    const std::optional<qsizetype> count = indexOf(rest.mid(slash + 1));
    if (!index || !count || *index >= *count)
        return;
    if (*count == 1) {
        answer(userId, chat);
        return;
    }
    Collection pieces(*count);
    pieces[*index] = body;
    chat.collections.insert(senderId + u'-' + number, pieces);
    requestPiece(userId, senderId, chat, number, *index + 1);
}

// "RTFNEXT" n ":" index: the piece asked for; the last one completes it.
void PlayedUsers::collectNextPiece(const QString& userId, const QString& senderId, Chat& chat,
                                   const QString& rest, const QString& body) {
    const qsizetype colon = rest.indexOf(u':');
    if (colon < 0)
        return;
    const QString number = rest.left(colon);
    const auto entry = chat.collections.find(senderId + u'-' + number);
    const std::optional<qsizetype> index = indexOf(rest.mid(colon + 1));
    if (entry == chat.collections.end() || !index)
        return;
    if (*index >= entry->size())
        entry->resize(*index + 1);
    (*entry)[*index] = body;
    if (*index < entry->size() - 1) {
        requestPiece(userId, senderId, chat, number, *index + 1);
        return;
    }
    chat.collections.erase(entry);
    answer(userId, chat);
}

void PlayedUsers::requestPiece(const QString& userId, const QString& senderId, const Chat& chat,
                               const QString& number, qsizetype index) {
    sendWhisper(userId, senderId, kPieceRequest.toString() + number, QString::number(index),
                chat.key);
}

void PlayedUsers::answer(const QString& userId, Chat& chat) {
    if (!chat.joinSent) {
        chat.joinSent = true;
        sendJoins(userId, chat);
    }
    for (const QString& other : QStringList(chat.others))
        sendWhisper(userId, other, defaultFontDescriptor(), replyText_, chat.key);
    ++users_[userId].answers;
}

void PlayedUsers::sendJoins(const QString& userId, const Chat& chat) {
    for (const QString& other : QStringList(chat.others))
        send_(userId, QByteArrayList{
                          "WhisperJoin", platform::Cp949Codec::encode(other),
                          platform::Cp949Codec::encode(otherParticipantsText(userId, chat, other)),
                          platform::Cp949Codec::encode(chat.key)});
}

// Every participant but the recipient, the played user first, as blanks
// separate them.
QString PlayedUsers::otherParticipantsText(const QString& userId, const Chat& chat,
                                           const QString& recipientId) const {
    QStringList ids{userId};
    for (const QString& other : chat.others) {
        if (other != recipientId)
            ids.append(other);
    }
    return ids.join(u' ');
}

void PlayedUsers::sendWhisper(const QString& userId, const QString& recipientId,
                              const QString& header, const QString& body, const QString& key) {
    send_(userId, QByteArrayList{"Whisper", platform::Cp949Codec::encode(recipientId),
                                 cipher_.encipher(header), cipher_.encipher(body),
                                 platform::Cp949Codec::encode(key)});
}

bool PlayedUsers::invite(const QString& inviterId, const QString& inviteeId, const QString& chatKey,
                         QString* error) {
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    Chat* chat = findChat(inviterId, chatKey);
    if (!chat)
        return fail(QStringLiteral("%1 plays no such chat").arg(inviterId));
    if (!plays(inviteeId) || inviteeId == inviterId)
        return fail(QStringLiteral("%1 is not another played user").arg(inviteeId));
    if (chat->others.contains(inviteeId))
        return fail(QStringLiteral("%1 is in the chat already").arg(inviteeId));
    const QStringList oldOthers = chat->others;
    chat->others.append(inviteeId);
    // Before the inviter's first message the invited user learns of the
    // chat from the join packets that go with it.
    if (!chat->joinSent)
        return true;
    const QByteArray key = platform::Cp949Codec::encode(chat->key);
    for (const QString& other : oldOthers)
        send_(inviterId, QByteArrayList{"WhisperInvite", platform::Cp949Codec::encode(other),
                                        platform::Cp949Codec::encode(inviteeId), key});
    const QString text = otherParticipantsText(inviterId, *chat, inviteeId);
    send_(inviterId, QByteArrayList{"WhisperJoin", platform::Cp949Codec::encode(inviteeId),
                                    platform::Cp949Codec::encode(text), key});
    return true;
}

bool PlayedUsers::leave(const QString& userId, const QString& chatKey, QString* error) {
    Chat* chat = findChat(userId, chatKey);
    if (!chat) {
        if (error)
            *error = QStringLiteral("%1 plays no such chat").arg(userId);
        return false;
    }
    const Chat left = *chat;
    users_[userId].chats.removeIf([&left](const Chat& each) { return each.key == left.key; });
    for (const QString& other : left.others)
        send_(userId, QByteArrayList{"WhisperEnd", platform::Cp949Codec::encode(other),
                                     platform::Cp949Codec::encode(left.key)});
    return true;
}

QStringList PlayedUsers::chatKeys(const QString& userId) const {
    QStringList keys;
    for (const Chat& chat : users_.value(userId).chats)
        keys.append(chat.key);
    return keys;
}

QStringList PlayedUsers::participants(const QString& userId, const QString& chatKey) const {
    for (const Chat& chat : users_.value(userId).chats) {
        if (chat.key == chatKey)
            return chat.others;
    }
    return {};
}

int PlayedUsers::answers(const QString& userId) const {
    return users_.value(userId).answers;
}

}  // namespace messengerserver
