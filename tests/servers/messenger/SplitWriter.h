#pragma once
// Writes a session's output to its socket in the pieces its write split asks
// for, in order, pausing between pieces; can close the connection once
// everything queued has gone out.
// Lives on the server thread with its socket.

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include "tests/servers/messenger/WriteSplit.h"

class QTcpSocket;

namespace messengerserver {

class SplitWriter : public QObject {
    Q_OBJECT
public:
    SplitWriter(QTcpSocket& socket, const WriteSplit& split, QObject* parent = nullptr);

    void setSplit(const WriteSplit& split);
    void write(const QByteArray& bytes);
    void closeWhenWritten();

private:
    void writePieces();
    qsizetype nextPieceLength() const;

    QTcpSocket& socket_;
    WriteSplit split_;
    QByteArray queued_;
    qint64 streamOffset_ = 0;  // offset of the first queued byte
    QTimer gap_;
    bool closeRequested_ = false;
};

}  // namespace messengerserver
