#pragma once
// The first packet of a connection to the relay, as the relay reads it.
// "hi" and "hello" end with a form feed; every other opener has no end mark
// and is the whole of the client's first send, so the session parses those
// only once the client has gone quiet. The HTTP request line that clients
// put in front on ports 80 and 8080 is taken off before parsing.
//   hi                                    a sender waits to be joined
//   hello <n>                             a receiver joins connection n
//   putf|putm <rcpt> <total> [Y M D h m]  a file batch or note to keep
//   putP|putp <user> <size>               the user's picture
//   PUTA <key> <name>                     a group-message attachment up
//   GETA <key> <name>                     a group-message attachment down
//   RCVCHK<addressee> <length>            a read receipt to keep
//   get <user>                            the items waiting for the user
// Plain values; any thread.

#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace relayserver {

inline constexpr char kHttpPrefix[] = "GET / HTTP/1.1\r\n\r\n";
inline constexpr char kFieldEnd = '\t';
inline constexpr char kPacketEnd = '\f';

struct RelayOpener {
    enum class Kind {
        Unknown,
        Hi,
        Hello,
        StoreFiles,
        StoreNote,
        PictureUpperP,
        PictureLowerP,
        PutAttachment,
        GetAttachment,
        Receipt,
        GetStored,
    };

    Kind kind = Kind::Unknown;
    // hello: the relay number; putf/putm: the total; putP/putp: the size;
    // RCVCHK: the length of the receipt text.
    quint64 number = 0;
    // putf/putm: the recipient; putP/putp, get: the user; RCVCHK: the addressee.
    QString user;
    // PUTA/GETA.
    QString key;
    QString name;
    // putf/putm with a reservation: when the item is due.
    std::optional<QDateTime> due;

    // The line before the form feed of a terminated opener.
    static RelayOpener parseTerminated(const QByteArray& line);
    // The whole first send of an unterminated opener.
    static RelayOpener parseUnterminated(const QByteArray& bytes);
};

// Strict decimal digits that fit 64 bits; nothing when the text is anything else.
std::optional<quint64> relayDecimal(const QByteArray& text);

}  // namespace relayserver
