#pragma once
// The common part of the two note kinds: the note branch of the factory,
// the attachment list of a note's trailer, printing, and the hand-over of
// the note's RTF block to an edit control.
//
// Not thread-safe: used by the thread that created it; the control, when
// given, belongs to the user-interface thread.

#include <QByteArray>
#include <QList>
#include <QString>

#include "client/transfer/archive/CRecordMD.h"
#include "client/transfer/archive/MDFieldEntry.h"

struct _tagMessengerData;

class CMessageMD : public CRecordMD {
public:
    // A received note for a path ending in "rmb", a sent note for "smb"
    // (any case, no point needed), else null.
    static IMD* CreateFromFile(const QString& path, QTextEdit* control);
    // The same for the kind of path as CMDFile::KindOfPath gives it.
    static IMD* CreateOfKind(int kind, const QString& path, QTextEdit* control);

    // Entries (name LF size [LF stored size]) ended by VT, FF or the end;
    // an empty text, a lone FF or TAB FF is an empty list. False when an
    // entry's name has no LF after it or a size is out of range; entries
    // read before stay in the list.
    static bool ParseAttachmentList(const QByteArray& text, QList<MDFieldEntry>& entries);

    bool IsSavable() const override;
    bool IsTextKind() const override;
    // Also when not loaded.
    QString GetTitle() const override;
    bool IsReadConfirmRequested() const override;
    void GetPayloadRange(qint64& offset, qint64& length) const override;

    // Clears printer and hands it the title, the senders, the time and the
    // body; false when not loaded or the printer refuses a piece.
    virtual bool PrintBody(IPrinter* printer, const _tagMessengerData& record,
                           const QString& title);
    // The leading number of the RTF length field, 0 when none.
    virtual qint64 GetRtfSize() const;

protected:
    CMessageMD(const QString& path, int kind);
};
