#include "client/transfer/TransferPackets.h"

#include "platform/Cp949Codec.h"

namespace {

constexpr char kTab = '\t';
constexpr char kFormFeed = '\f';

QString Number(quint64 value) {
    return QString::number(value);
}

}  // namespace

QByteArray TransferPackets::Unterminated(const QStringList& fields) {
    return platform::Cp949Codec::encode(fields.join(QLatin1Char(kTab)));
}

QByteArray TransferPackets::Packet(const QStringList& fields) {
    return Unterminated(fields) + kFormFeed;
}

QByteArray TransferPackets::RelayPrefix(quint16 relayPort) {
    if (relayPort == 80 || relayPort == 8080)
        return QByteArrayLiteral("GET / HTTP/1.1\r\n\r\n");
    return {};
}

QByteArray TransferPackets::NoteOpener(const QString& ownId, quint64 total) {
    return Packet({QStringLiteral("msg"), ownId, Number(total)});
}

QByteArray TransferPackets::FileOpener(const QString& ownId, quint64 total) {
    return Packet({QStringLiteral("file"), ownId, Number(total)});
}

QByteArray TransferPackets::ChatFileOpener(const QString& ownId, quint64 fileSize, int fileNumber,
                                           int sequenceIndex, const QString& chatKey) {
    return Packet({QStringLiteral("tfow_file"), ownId, Number(fileSize),
                   QString::number(fileNumber), QString::number(sequenceIndex), chatKey});
}

QByteArray TransferPackets::ConsentRequest(const QString& ownId, quint64 total) {
    return Packet({QStringLiteral("allow_rq"), ownId, Number(total)});
}

QByteArray TransferPackets::ConsentPass(const QString& ownId, quint64 total) {
    return Packet({QStringLiteral("allow_pass"), ownId, Number(total)});
}

QByteArray TransferPackets::Ready() {
    return QByteArrayLiteral("ready\f");
}
QByteArray TransferPackets::Error() {
    return QByteArrayLiteral("error\f");
}
QByteArray TransferPackets::ConsentGiven() {
    return QByteArrayLiteral("allow_ok\f");
}
QByteArray TransferPackets::ConsentRefused() {
    return QByteArrayLiteral("allow_no\f");
}
QByteArray TransferPackets::Ok() {
    return QByteArrayLiteral("ok\f");
}
QByteArray TransferPackets::Finish() {
    return QByteArrayLiteral("finish\f");
}
QByteArray TransferPackets::StoredItemEnd() {
    return QByteArrayLiteral("\f");
}

QByteArray TransferPackets::DownloadAck(quint64 received) {
    return Packet({QStringLiteral("ok"), Number(received)});
}

QByteArray TransferPackets::RelayHi(quint16 relayPort) {
    return RelayPrefix(relayPort) + QByteArrayLiteral("hi\f");
}

QByteArray TransferPackets::RelayHello(quint16 relayPort, quint64 relayNumber) {
    return RelayPrefix(relayPort) + Packet({QStringLiteral("hello"), Number(relayNumber)});
}

QByteArray TransferPackets::StoreItem(const char* word, quint16 relayPort,
                                      const QString& recipientId, quint64 total,
                                      const QString& reservation) {
    QStringList fields{QLatin1String(word), recipientId, Number(total)};
    if (!reservation.isEmpty())
        fields << reservation;
    return RelayPrefix(relayPort) + Unterminated(fields);
}

QByteArray TransferPackets::StoreFileBatch(quint16 relayPort, const QString& recipientId,
                                           quint64 total, const QString& reservation) {
    return StoreItem("putf", relayPort, recipientId, total, reservation);
}

QByteArray TransferPackets::StoreNote(quint16 relayPort, const QString& recipientId, quint64 total,
                                      const QString& reservation) {
    return StoreItem("putm", relayPort, recipientId, total, reservation);
}

QString TransferPackets::Reservation(int year, int month, int day, int hour, int minute) {
    return QStringList{QString::number(year), QString::number(month), QString::number(day),
                       QString::number(hour), QString::number(minute)}
        .join(QLatin1Char(kTab));
}

QByteArray TransferPackets::UploadPicture(quint16 relayPort, const QString& ownId,
                                          quint64 pictureSize, bool pictureKind) {
    const QString word = pictureKind ? QStringLiteral("putP") : QStringLiteral("putp");
    return RelayPrefix(relayPort) + Unterminated({word, ownId, Number(pictureSize)});
}

QByteArray TransferPackets::StoreReadReceipt(quint16 relayPort, const QString& addresseeId,
                                             int cipherLength) {
    return RelayPrefix(relayPort) +
           Unterminated({QStringLiteral("RCVCHK") + addresseeId, QString::number(cipherLength)});
}

QByteArray TransferPackets::UploadAttachment(quint16 relayPort, const QString& groupMessageKey,
                                             const QString& fileName) {
    return RelayPrefix(relayPort) +
           Unterminated({QStringLiteral("PUTA"), groupMessageKey, fileName});
}

QByteArray TransferPackets::DownloadAttachment(quint16 relayPort, const QString& groupMessageKey,
                                               const QString& fileName) {
    return RelayPrefix(relayPort) +
           Unterminated({QStringLiteral("GETA"), groupMessageKey, fileName});
}

QByteArray TransferPackets::GetStoredItems(quint16 relayPort, const QString& ownId) {
    return RelayPrefix(relayPort) + platform::Cp949Codec::encode(QStringLiteral("get ") + ownId);
}
