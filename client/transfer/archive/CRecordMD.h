#pragma once
// The part of the item kinds that answers from the kind's parsed record: the
// lengths, the peers, the times, the body, the stretch after the record
// text, the printed page, and the item's RTF block shown through the
// restricted RTF reader. Each kind overrides what it answers differently.
//
// Not thread-safe: used by the thread that created it; the control, when
// given, belongs to the user-interface thread.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "client/transfer/archive/CMD.h"

class IPrinter;
class QTextEdit;
struct _tagMessengerData;

class CRecordMD : public CMD {
public:
    qint64 GetTextLength() const override;
    qint64 GetFileLength() const override;
    void GetPeers(QList<QPair<QString, QString>>& peers) const override;
    // Every peer's name or id in order (the sender's only for a kind that
    // answers for its sender); empty when not loaded.
    void GetPeerNames(QStringList& names) const override;
    void GetPeerIds(QStringList& ids) const override;
    // These three are empty when not loaded.
    QString GetTimeText() const override;
    QString GetReservedTimeText() const override;
    QString GetBody() const override;
    // Empty and false unless a kind carries them.
    QString GetTitle() const override;
    bool IsReadConfirmRequested() const override;

protected:
    CRecordMD(const QString& path, int kind);

    virtual const _tagMessengerData& Record() const = 0;
    // True for the received kinds, whose one peer is the sender.
    virtual bool AnswersForSenderOnly() const;

    // Reads the item's file and parses its common record as of kind into
    // record, with the file's length; trailer receives what follows field 4
    // and tail, when given, the bytes after the record text (one read of the
    // file serves both). False when the file cannot be read or the record is
    // malformed.
    bool ReadRecord(int kind, _tagMessengerData& record, QByteArray& trailer,
                    QByteArray* tail = nullptr) const;
    // The bytes of the item's file from offset (cut to its end) to its end.
    // False when the file cannot be opened or read, or offset is negative.
    bool ReadFileFrom(qint64 offset, QByteArray& bytes) const;

    // The bytes after the record text to the end of the file.
    void GetTailRange(qint64& offset, qint64& length) const;

    // The id of the first peer named name (exact case), "" when none.
    QString PeerIdByName(const QString& name) const;
    // The name of the first peer with id; else the logged-in user's display
    // name for the user's own id; else id itself.
    QString PeerNameById(const QString& id) const;
    static QString JoinedPeerNames(const _tagMessengerData& record);

    // Clears printer and hands it the page of an item: the title, the peers
    // under peerLabel, the time under timeLabel and the body. False without
    // touching the printer when not loaded, and when a piece is refused.
    bool PrintPage(IPrinter* printer, const QString& title, const QString& peerLabel,
                   const QString& peers, const QString& timeLabel, const QString& time,
                   const QString& body) const;

    // Empties control and puts the first length bytes after the record text
    // (cut to the file) into it through the restricted RTF reader; false
    // when there are none, they pass the reader's input limit, cannot be
    // read or are refused. Only those bytes are read.
    bool ShowRtfBlock(QTextEdit* control, qint64 length) const;
    // Whether anything follows the record text; if so, the first rtfLength
    // bytes after it go into control through ShowRtfBlock. The item's text
    // stands whether the reader takes the block or not.
    bool ShowPayload(QTextEdit* control, qint64 rtfLength) const;
};
