#pragma once
// Users of the organisation whom the server itself plays, as pretend
// sessions without a connection, so that a test or the demo has somebody to
// chat with. A played user keeps each chat it takes part in as a chat client
// would: its participants (from the packets that opened or changed it) and
// whether it has sent its join packets. It answers every chat message a
// real user sends it with a plain message of its own (the reply text in the
// server's font descriptor), pulling a message in pieces one piece after the
// other first, and it sends its join packets before its first answer in a
// chat. On request it invites another played user into one of its chats as
// a client's invitation does ("WhisperInvite" to the other participants,
// "WhisperJoin" to the invited user), and leaves a chat ("WhisperEnd" to
// every other participant).
// Files offered to it inside a chat ("TFOW_Request") are kept; as a test
// sets it, it accepts each ("TFOW_RequestAccept"), refuses each as the
// receiving side ("TFOW_Exit" kind 10) or lets the offer wait. A call
// request ("VideoChatRequest", "VoiceChatRequest") waits too, or is
// answered at once busy: the matching exit packet with the reason after
// the chat key, as a client in another call answers.
// Played users never answer one another's messages, so two of them in a
// chat do not talk forever.
// Lives on the server thread; no locks.

#include <functional>
#include <optional>

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "tests/servers/messenger/ChatCipher.h"

namespace messengerserver {

// How a played user answers the files offered to it.
enum class PlayedFileAnswer { Wait, Accept, Refuse };

class PlayedUsers {
public:
    // A packet a played user sends: the command, the recipient in field 1,
    // the rest as it goes out.
    using Send = std::function<void(const QString& senderId, const QByteArrayList& packet)>;

    // The font descriptor of the answers: no effects, 9 points, black,
    // the Korean character set, the face "굴림".
    static QString defaultFontDescriptor();
    static constexpr char kDefaultReply[] = "네, 메시지 잘 받았습니다.";

    // The cipher is the server's, and outlives this.
    PlayedUsers(const ChatCipher& cipher, Send send);

    void add(const QString& userId);
    bool plays(const QString& userId) const { return users_.contains(userId); }
    QStringList userIds() const { return users_.keys(); }

    void setReplyText(const QString& text) { replyText_ = text; }

    // False for a user who is not played; the reason must be a decimal
    // number ("1" to "6" the call states, "12" or "13" the device status
    // as clients send them) or empty (requests wait).
    bool setFileAnswer(const QString& userId, PlayedFileAnswer answer);
    bool setCallBusyReason(const QString& userId, const QString& reason);
    // The files offered to the user, oldest first, each as the offer names
    // it: number "::" name "::" size "::" sequence.
    QStringList fileOffers(const QString& userId) const;

    // A packet a user sent to the played user `recipientId`, field 1 already
    // naming the sender.
    void receive(const QString& recipientId, const QString& senderId, const QByteArrayList& packet);

    // An empty key names the inviter's (or leaver's) newest chat. False, and
    // why, when the user plays no such chat or the invitee is not played or
    // already there.
    bool invite(const QString& inviterId, const QString& inviteeId, const QString& chatKey,
                QString* error);
    bool leave(const QString& userId, const QString& chatKey, QString* error);

    // The keys of the user's chats, oldest first, and one chat's other
    // participants in the order they came.
    QStringList chatKeys(const QString& userId) const;
    QStringList participants(const QString& userId, const QString& chatKey) const;
    // How many chat messages the user has answered.
    int answers(const QString& userId) const;

private:
    // A message in pieces being collected: the pieces by index.
    using Collection = QStringList;

    struct Chat {
        QString key;
        QStringList others;  // the participants but the played user, in order
        bool joinSent = false;
        QHash<QString, Collection> collections;  // by sender and message number
    };

    struct User {
        QList<Chat> chats;  // oldest first
        int answers = 0;
        PlayedFileAnswer fileAnswer = PlayedFileAnswer::Wait;
        QString callBusyReason;  // empty: requests wait
        QStringList fileOffers;
    };

    // One file of an offer; the numbers as the offer spelled them.
    struct OfferedFile {
        QString number;
        QString sequence;
        QString text;
    };
    static std::optional<OfferedFile> offeredFile(const QString& item);

    Chat& chatOf(User& user, const QString& key);
    Chat* findChat(const QString& userId, const QString& key);
    void addOthers(Chat& chat, const QString& userId, const QStringList& ids);
    void receiveWhisper(const QString& userId, const QString& senderId, Chat& chat,
                        const QString& header, const QString& body);
    void collectFirstPiece(const QString& userId, const QString& senderId, Chat& chat,
                           const QString& rest, const QString& body);
    void collectNextPiece(const QString& userId, const QString& senderId, Chat& chat,
                          const QString& rest, const QString& body);
    void requestPiece(const QString& userId, const QString& senderId, const Chat& chat,
                      const QString& number, qsizetype index);
    void receiveFileOffer(const QString& userId, const QString& senderId, const QString& offer,
                          const QString& key);
    void receiveCallRequest(const QString& userId, const QString& senderId,
                            const QByteArray& command, const QString& key);
    void answer(const QString& userId, Chat& chat);
    void sendJoins(const QString& userId, const Chat& chat);
    QString otherParticipantsText(const QString& userId, const Chat& chat,
                                  const QString& recipientId) const;
    void sendWhisper(const QString& userId, const QString& recipientId, const QString& header,
                     const QString& body, const QString& key);

    const ChatCipher& cipher_;
    Send send_;
    QString replyText_ = QString::fromUtf8(kDefaultReply);
    QHash<QString, User> users_;
};

}  // namespace messengerserver
