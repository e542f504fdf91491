#pragma once
// The base of the two group-message item kinds (received "rgb", sent
// "sgb"): both are saved and printed as text, neither has a reserved time
// nor a receipt request. Each kind parses its record text with a
// grammar of its own and reads its file list from the bytes after the
// record text.
//
// Not thread-safe: used by the thread that created it.

#include <QByteArray>
#include <QString>

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CRecordMD.h"
#include "client/transfer/archive/MDRecordScan.h"
#include "client/transfer/archive/_tagGroupMessageMD.h"

class IPrinter;

class CGroupMessageMD : public CRecordMD {
public:
    CGroupMessageMD(const QString& path, int kind);

    // "rgb": a received group message, "sgb": a sent one (any case), else
    // null. The caller owns the object.
    static IMD* CreateFromFile(const QString& path);
    // The same for the kind of path as CMDFile::KindOfPath gives it.
    static IMD* CreateOfKind(int kind, const QString& path);

    bool IsSavable() const override;
    bool IsTextKind() const override;

    // The subject, also when not loaded.
    QString GetTitle() const override;
    void GetPayloadRange(qint64& offset, qint64& length) const override;

    QString GetMessageKey() const;
    bool IsUrgent() const;

protected:
    const _tagGroupMessageMD& Record() const override = 0;

    // The printed page of a group message: the title, then the peers under
    // peerLabel, the time and the body. False without touching the printer
    // when the item did not load, and when the printer refuses a line.
    bool PrintLines(IPrinter* printer, const QString& title, const QString& peerLabel,
                    const QString& peers) const;

    // A subject or body field as written: TAB and FF escaped, and back.
    static QByteArray EncodeEscaped(const QString& text);
    static QString DecodeEscaped(const QByteArray& field);
    // The text of one of the fields after the peer list, from at to the next
    // TAB or FF or the end; at must lie inside the text. at moves past the
    // field's terminator. The field shares text's bytes and is valid only
    // while text is unchanged.
    static QByteArray ReadField(const QByteArray& text, qsizetype& at);
    // The item list at the start of a record text: items separated by LF
    // and ended by TAB. readItem reads the item that starts at its argument
    // and returns the position of the LF or TAB that ends it. An item that
    // begins with LF is invalid. Returns the position after the TAB.
    template <class ReadItem>
    static qsizetype ParseItemList(const QByteArray& text, ReadItem readItem) {
        qsizetype at = 0;
        for (;;) {
            if (at < text.size() && text[at] == '\n')
                MDRecordScan::InvalidData();
            const qsizetype end = readItem(at);
            at = end + 1;
            if (text[end] == '\t')
                return at;
        }
    }
    // The next VT at or after from; the end of an item's last part: the next
    // LF or TAB. Both raise IndexOutOfRange when none follows.
    static qsizetype NextVt(const QByteArray& text, qsizetype from);
    static qsizetype ItemEnd(const QByteArray& text, qsizetype from);
    // The fields after the peer list: time, key, subject, body, for the sent
    // kind a copy of its file list (skipped), and the urgent flag.
    static void ReadFields(const QByteArray& text, qsizetype& at, _tagGroupMessageMD& record,
                           bool withFileListCopy);
    // The same fields as written, each after a TAB, the last ended by FF;
    // fileListCopy, when given, stands before the urgent flag.
    static QByteArray BuildFields(const _tagGroupMessageMD& record, const QByteArray* fileListCopy);

    // Reads the item's file and parses its record text with parse into
    // record, with the file's length; tail, when given, receives the bytes
    // after the record text (one read of the file serves both). False when
    // the file cannot be read or the record is malformed.
    template <class Record>
    bool ReadGroupRecord(Record& record, bool (*parse)(const QByteArray&, Record&, QString*),
                         QByteArray* tail = nullptr) const {
        QByteArray text;
        qint64 fileLength = 0;
        QString rtfLength;
        if (!CMDFile::ReadMDFileInPlace(GetFilePath(), text, fileLength, rtfLength, tail))
            return false;
        if (!parse(text, record, nullptr))
            return false;
        record.m_nFileLength = fileLength;
        return true;
    }

    // The frame of both kinds' record parsers: an empty text fails; the
    // record takes the kind and the text's length; readFields reads the rest
    // and may throw the scan's failures, which clear the record and name the
    // exception in *error. False for a text that is not a record.
    template <class Record, class ReadFields>
    static bool ParseRecordGuarded(const QByteArray& text, Record& record, int kind, QString* error,
                                   ReadFields readFields) {
        record.Clear();
        if (text.isEmpty()) {
            if (error)
                *error = QStringLiteral("empty record text");
            return false;
        }
        record.m_nKind = kind;
        record.m_nTextLength = text.size();
        try {
            readFields();
        } catch (const MDRecordScan::Failure& failure) {
            record.Clear();
            if (error)
                *error = QString::fromLatin1(failure.name);
            return false;
        }
        if (error)
            error->clear();
        return true;
    }
};
