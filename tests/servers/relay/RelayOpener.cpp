#include "tests/servers/relay/RelayOpener.h"

#include <limits>

#include <QByteArrayList>

#include "platform/Cp949Codec.h"

namespace relayserver {
namespace {

using Kind = RelayOpener::Kind;

constexpr char kReceiptWord[] = "RCVCHK";
constexpr char kGetWord[] = "get ";
constexpr int kReservationFields = 5;

RelayOpener opened(Kind kind, quint64 number = 0, const QString& user = {}) {
    RelayOpener opener;
    opener.kind = kind;
    opener.number = number;
    opener.user = user;
    return opener;
}

QString text(const QByteArray& bytes) {
    return platform::Cp949Codec::decode(bytes);
}

// A user id, key or name: not empty.
bool isWord(const QByteArray& field) {
    return !field.isEmpty() && !field.contains(kPacketEnd);
}

std::optional<QDateTime> reservationTime(const QByteArrayList& fields) {
    int values[kReservationFields] = {};
    for (int i = 0; i < kReservationFields; ++i) {
        const std::optional<quint64> value = relayDecimal(fields[i]);
        if (!value || *value > 9999)
            return std::nullopt;
        values[i] = static_cast<int>(*value);
    }
    const QDate date(values[0], values[1], values[2]);
    const QTime time(values[3], values[4]);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

RelayOpener storeOpener(Kind kind, const QByteArrayList& fields) {
    if (fields.size() != 3 && fields.size() != 3 + kReservationFields)
        return {};
    const std::optional<quint64> total = relayDecimal(fields[2]);
    if (!isWord(fields[1]) || !total)
        return {};
    RelayOpener opener = opened(kind, *total, text(fields[1]));
    if (fields.size() > 3) {
        opener.due = reservationTime(fields.mid(3));
        if (!opener.due)
            return {};
    }
    return opener;
}

RelayOpener sizedOpener(Kind kind, const QByteArrayList& fields) {
    const std::optional<quint64> size = fields.size() == 3 ? relayDecimal(fields[2]) : std::nullopt;
    if (!size || !isWord(fields[1]))
        return {};
    return opened(kind, *size, text(fields[1]));
}

RelayOpener attachmentOpener(Kind kind, const QByteArrayList& fields) {
    if (fields.size() != 3 || !isWord(fields[1]) || !isWord(fields[2]))
        return {};
    RelayOpener opener = opened(kind);
    opener.key = text(fields[1]);
    opener.name = text(fields[2]);
    return opener;
}

RelayOpener receiptOpener(const QByteArrayList& fields) {
    const QByteArray addressee = fields[0].mid(qstrlen(kReceiptWord));
    const std::optional<quint64> length =
        fields.size() == 2 ? relayDecimal(fields[1]) : std::nullopt;
    if (!length || !isWord(addressee))
        return {};
    return opened(Kind::Receipt, *length, text(addressee));
}

}  // namespace

std::optional<quint64> relayDecimal(const QByteArray& digits) {
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        const quint64 next = static_cast<quint64>(digit - '0');
        if (value > (std::numeric_limits<quint64>::max() - next) / 10)
            return std::nullopt;
        value = value * 10 + next;
    }
    return value;
}

RelayOpener RelayOpener::parseTerminated(const QByteArray& line) {
    const QByteArrayList fields = line.split(kFieldEnd);
    if (line == "hi")
        return opened(Kind::Hi);
    if (fields.size() == 2 && fields[0] == "hello") {
        const std::optional<quint64> number = relayDecimal(fields[1]);
        if (number && *number <= std::numeric_limits<quint32>::max())
            return opened(Kind::Hello, *number);
    }
    return {};
}

RelayOpener RelayOpener::parseUnterminated(const QByteArray& bytes) {
    if (bytes.contains(kPacketEnd))
        return {};
    if (bytes.startsWith(kGetWord)) {
        const QByteArray user = bytes.mid(qstrlen(kGetWord));
        if (!isWord(user) || user.contains(kFieldEnd) || user.contains(' '))
            return {};
        return opened(Kind::GetStored, 0, text(user));
    }
    const QByteArrayList fields = bytes.split(kFieldEnd);
    const QByteArray& word = fields[0];
    if (word == "putf")
        return storeOpener(Kind::StoreFiles, fields);
    if (word == "putm")
        return storeOpener(Kind::StoreNote, fields);
    if (word == "putP")
        return sizedOpener(Kind::PictureUpperP, fields);
    if (word == "putp")
        return sizedOpener(Kind::PictureLowerP, fields);
    if (word == "PUTA")
        return attachmentOpener(Kind::PutAttachment, fields);
    if (word == "GETA")
        return attachmentOpener(Kind::GetAttachment, fields);
    if (word.startsWith(kReceiptWord))
        return receiptOpener(fields);
    return {};
}

}  // namespace relayserver
