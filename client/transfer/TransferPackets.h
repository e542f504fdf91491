#pragma once
// Builders of the text packets a transfer connection sends: fields joined by
// TAB, ended by FORM FEED, text in code page 949. The openers sent to the
// relay server carry no FORM FEED (the relay takes the whole first send as
// the opener) and begin with the relay prefix, which lets them pass proxies
// that only allow web traffic on ports 80 and 8080.
// Sizes are 64-bit: a peer that reads them as a 32-bit number cannot take a
// stream of 4 GiB or more, which the caller decides on, not the format.
// Thread-safe (no state).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class TransferPackets {
public:
    // Fields joined by TAB, code page 949, followed by FORM FEED.
    static QByteArray Packet(const QStringList& fields);
    // The same without the FORM FEED.
    static QByteArray Unterminated(const QStringList& fields);
    // "GET / HTTP/1.1\r\n\r\n" for relay ports 80 and 8080, empty otherwise.
    static QByteArray RelayPrefix(quint16 relayPort);

    // Direct openers and the consent requests (sender to receiver).
    static QByteArray NoteOpener(const QString& ownId, quint64 total);
    static QByteArray FileOpener(const QString& ownId, quint64 total);
    static QByteArray ChatFileOpener(const QString& ownId, quint64 fileSize, int fileNumber,
                                     int sequenceIndex, const QString& chatKey);
    static QByteArray ConsentRequest(const QString& ownId, quint64 total);
    static QByteArray ConsentPass(const QString& ownId, quint64 total);

    // Answers; the same bytes whichever side sends them.
    static QByteArray Ready();
    static QByteArray Error();
    static QByteArray ConsentGiven();
    static QByteArray ConsentRefused();
    static QByteArray Ok();
    static QByteArray Finish();
    // The single FORM FEED that ends a note or file batch stored on the relay.
    static QByteArray StoredItemEnd();
    // Acknowledgement of an attachment download with the bytes received so
    // far. The relay reads it as a signed 32-bit number.
    static QByteArray DownloadAck(quint64 received);

    // Relay openers. "hi" and "hello" end with FORM FEED, the others do not.
    static QByteArray RelayHi(quint16 relayPort);
    static QByteArray RelayHello(quint16 relayPort, quint64 relayNumber);
    // An empty reservation text sends the short form.
    static QByteArray StoreFileBatch(quint16 relayPort, const QString& recipientId, quint64 total,
                                     const QString& reservation = {});
    static QByteArray StoreNote(quint16 relayPort, const QString& recipientId, quint64 total,
                                const QString& reservation = {});
    // "year\tmonth\tday\thour\tminute", month 1 to 12.
    static QString Reservation(int year, int month, int day, int hour, int minute);
    // "putP" when `pictureKind` is set, "putp" otherwise.
    static QByteArray UploadPicture(quint16 relayPort, const QString& ownId, quint64 pictureSize,
                                    bool pictureKind);
    // The addressee id follows the word without a TAB.
    static QByteArray StoreReadReceipt(quint16 relayPort, const QString& addresseeId,
                                       int cipherLength);
    static QByteArray UploadAttachment(quint16 relayPort, const QString& groupMessageKey,
                                       const QString& fileName);
    static QByteArray DownloadAttachment(quint16 relayPort, const QString& groupMessageKey,
                                         const QString& fileName);
    // The own id follows the word after one blank.
    static QByteArray GetStoredItems(quint16 relayPort, const QString& ownId);

private:
    static QByteArray StoreItem(const char* word, quint16 relayPort, const QString& recipientId,
                                quint64 total, const QString& reservation);
};
