#pragma once
// One client connection of the relay double. It takes the HTTP request line
// off the front, reads the opener (RelayOpener) and then plays the relay's
// part of that exchange; every answer ends with a form feed:
//   hi          -> "welcome\t<n>"; waits until a "hello" joins it
//   hello <n>   -> "type" to the waiting sender, then passes the bytes of both
//                  connections through unchanged
//   putf/putm   -> "ready"; "ok" whenever the text so far ends on a whole
//                  Base64 group; the form feed after the text keeps the item
//                  and closes; a close before it keeps nothing
//   RCVCHK      -> "ready"; takes exactly the announced length, keeps it as a
//                  receipt and closes
//   putP/putp   -> "ready"; "ok" after each read short of the size; keeps the
//                  picture at "finish" after the size and closes
//   PUTA        -> "ready"; "ok" after each read; the upload has no size, so
//                  it ends when the bytes end with "finish" and the client
//                  then stays quiet (it waits for an "ok" it will not get)
//                  or closes; bytes that follow within the quiet time show
//                  that the "finish" was data
//   GETA        -> "ready\t0\t<size>" or "no"; after the client's "ready" the
//                  bytes in pieces, the next one when the client's "ok\t<n>"
//                  has counted all sent so far
//   get <user>  -> "<name>\t<size>" of the oldest due item or "no"; after
//                  "ok\t0" the text and "finish"; then reads the client's
//                  acknowledgements. The item leaves the relay when its
//                  header goes out, so a client that fails on it cannot
//                  fetch it for ever.
// Anything else is recorded and closed. The packets a client sends after its
// opener may carry the request line in front; it is recorded and ignored.
// Lives on the relay thread; no locks of its own.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "tests/servers/relay/RelayOpener.h"
#include "tests/servers/relay/RelaySettings.h"

class QTcpSocket;

namespace messengerserver {
class SplitWriter;
}

namespace relayserver {

class RelayListener;

class RelaySession : public QObject {
    Q_OBJECT
public:
    RelaySession(QTcpSocket* socket, int index, RelayListener& listener,
                 const RelaySettings& settings);

    int index() const { return index_; }

    // What a test asks the connection to send: goes out even while silent.
    void sendScripted(const QByteArray& bytes);
    void closeWhenWritten();

    void changeSettings(const SettingsEdit& edit);

    // The waiting sender is joined to `partner`: says "type" and from then on
    // passes bytes through.
    void joinAsSender(RelaySession& partner);
    // The joining receiver: passes through what it had after its "hello".
    void joinAsReceiver(RelaySession& partner);

signals:
    void ended(RelaySession* session);

private:
    enum class Step {
        Opener,
        WaitingForPartner,
        Piping,
        KeepingText,
        KeepingReceipt,
        KeepingPicture,
        KeepingAttachment,
        AttachmentReady,
        SendingAttachment,
        HandedOutHeader,
        HandedOutText,
        Done,
    };

    void readClient();
    void clientGone();
    void actOn(const QByteArray& bytes);
    void readOpener(bool clientWentQuiet);
    void takeOpener(bool prefixSeen, const QByteArray& opener, RelayOpener parsed,
                    const QByteArray& after);
    void start(const RelayOpener& opener, const QByteArray& after);
    void startHandOut(const QString& user);
    void startAttachmentDownload(const QString& key, const QString& name);
    void refuse();
    void finish();

    void keepText(const QByteArray& bytes);
    void keepReceipt(const QByteArray& bytes);
    void keepPicture(const QByteArray& bytes);
    void keepAttachment(const QByteArray& bytes);
    void attachmentUploadEnded();
    void readLines(const QByteArray& bytes);
    void actOnLine(const QByteArray& packet);
    void sendNextPiece();

    void answer(const QByteArray& bytes);
    void answerWord(const char* word);
    // Item bytes under the data cut; closes when the cut is reached.
    void sendData(const QByteArray& bytes);
    void pipe(const QByteArray& bytes);

    QTcpSocket* socket_;
    int index_;
    RelayListener& listener_;
    RelaySettings settings_;
    messengerserver::SplitWriter* writer_;
    Step step_ = Step::Opener;
    QTimer quiet_;
    QByteArray buffer_;  // the opener so far, then the data or lines so far
    RelayOpener opener_;
    QByteArray outgoing_;  // the item handed out or the attachment sent
    qint64 dataSent_ = 0;
    qsizetype acknowledgedText_ = 0;
    QPointer<RelaySession> partner_;
};

}  // namespace relayserver
