#pragma once
// One stored item of the message archive, whatever its kind: windows that
// show, print or save an item, and the expiry check, use only this.
//
// Not thread-safe: an object is used by the thread that created it (the
// user-interface thread, or the daemon thread for the expiry check).

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class IPrinter;
class QTextEdit;

class IMD {
public:
    virtual ~IMD() = default;

    virtual bool Print(IPrinter* printer) = 0;
    // Saves the item to target (".doc": the tail, ".txt": the body); result
    // is the text to show the user.
    virtual bool SaveAs(const QString& target, QString& result) = 0;
    virtual bool IsSavable() const = 0;
    virtual bool IsTextKind() const = 0;
    virtual bool IsLoaded() const = 0;
    virtual int GetKind() const = 0;
    // The file name without folder and extension.
    virtual QString GetFileTitle() const = 0;
    virtual QString GetFilePath() const = 0;
    virtual qint64 GetTextLength() const = 0;
    virtual qint64 GetFileLength() const = 0;
    // (id, name) pairs.
    virtual void GetPeers(QList<QPair<QString, QString>>& peers) const = 0;
    virtual void GetPeerNames(QStringList& names) const = 0;
    virtual void GetPeerIds(QStringList& ids) const = 0;
    virtual QString GetTimeText() const = 0;
    virtual QString GetReservedTimeText() const = 0;
    virtual QString GetTitle() const = 0;
    virtual QString GetBody() const = 0;
    virtual bool HasAttachments() const = 0;
    virtual bool IsReadConfirmRequested() const = 0;
    // Reads the item's file; a kind with rich text puts it into control when
    // one is given. The outcome is read through IsLoaded.
    virtual void Load(QTextEdit* control) = 0;
    virtual void SetFilePath(const QString& path) = 0;
    virtual void SetLoaded(bool loaded) = 0;
    // The stretch of the item's file that a ".doc" save copies.
    virtual void GetPayloadRange(qint64& offset, qint64& length) const = 0;
};
