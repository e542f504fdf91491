#pragma once
// A received file item ("rfb"): the sender, the time, the note that came
// with the files and the list of files, whose bytes follow the record text
// back to back in list order. Loaded in its constructor; has no rich text.
// Its peer names and ids are the sender's only.
//
// Not thread-safe: used by the thread that created it.

#include <QList>
#include <QString>

#include "client/transfer/archive/CFileMD.h"
#include "client/transfer/archive/_tagReceiveFileMD.h"

class CReceiveFileMD : public CFileMD {
public:
    explicit CReceiveFileMD(const QString& path);

    void Load(QTextEdit* control) override;

    virtual void GetAttachments(QList<MDFieldEntry>& list) const;
    // The id of the first peer of that name (exact case); "" when none.
    virtual QString GetPeerIdByName(const QString& name) const;

    // Where the bytes of the file at index start in the item, counted in 64
    // bits so an item past 2 GiB still finds them; -1 for an index out of the
    // list, an item that did not load, or sizes that pass any file offset.
    qint64 GetAttachmentOffset(qsizetype index) const;

protected:
    const _tagMessengerData& Record() const override;
    bool AnswersForSenderOnly() const override;

private:
    _tagReceiveFileMD m_data;
};
