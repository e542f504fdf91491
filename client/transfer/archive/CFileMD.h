#pragma once
// The base of the two file-transfer item kinds (received "rfb", sent "sfb"):
// neither is saved or printed as text, both always count as having
// attachments, and both carry the receipt request of their record. Also
// the parser and writer of the file list a received item keeps in its
// record text.
//
// Not thread-safe: used by the thread that created it.

#include <QByteArray>
#include <QList>
#include <QString>

#include "client/transfer/archive/CRecordMD.h"
#include "client/transfer/archive/MDFieldEntry.h"

class CFileMD : public CRecordMD {
public:
    CFileMD(const QString& path, int kind);

    // "rfb": a received file item, "sfb": a sent one (any case), else null.
    // The caller owns the object.
    static IMD* CreateFromFile(const QString& path);
    // The same for the kind of path as CMDFile::KindOfPath gives it.
    static IMD* CreateOfKind(int kind, const QString& path);

    // The file list of a received item's trailer: an optional leading TAB,
    // then entries (name LF size [LF stored size]) separated by VT or FF.
    // False for an empty list, for a lone FF or TAB FF, and when a name has
    // no LF after it; entries before the failure stay in list.
    static bool ParseAttachmentList(const QByteArray& text, QList<MDFieldEntry>& list);
    // The trailer as a received item carries it: TAB, the entries, FF. The
    // stored size is written only where the entry gives one.
    static QByteArray BuildAttachmentList(const QList<MDFieldEntry>& list);

    bool IsSavable() const override;
    bool IsTextKind() const override;
    bool HasAttachments() const override;
    bool IsReadConfirmRequested() const override;
};
