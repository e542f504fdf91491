#pragma once
// A sent SMS kept in the archive ("ssms" items, written by Windows clients;
// this client only reads them). The record text is enciphered with the text
// cipher as a whole; after the common record come the owner's user id and
// the SMS text. An item belongs to the user whose id it carries and loads
// only for that user. Neither printed nor saved.
//
// The cipher uses the suite's one shared key (TextCipherKey), so it keeps
// the item from being read as plain text but hides nothing from anyone who
// has a client.
// User-interface thread (or the daemon thread for the expiry check); one
// thread at a time.

#include <QByteArray>
#include <QString>

#include "client/transfer/archive/CRecordMD.h"
#include "client/transfer/archive/_tagSendSmsMD.h"

class CSendSmsMD : public CRecordMD {
public:
    // Loads the file; IsLoaded tells whether it could.
    explicit CSendSmsMD(const QString& path);

    // A new SMS item for a path ending in "ssms" (any case), else null.
    static IMD* CreateFromFile(const QString& path);
    // The same for the kind of path as CMDFile::KindOfPath gives it.
    static IMD* CreateOfKind(int kind, const QString& path);

    // Reads the owner id and the SMS text from the deciphered text after the
    // common record: an optional TAB, the id up to the first LF, the text up
    // to the next FF. False, both untouched, when either is missing.
    static bool ReadTrailer(const QByteArray& trailer, QString& ownerId, QString& smsInfo);

    bool IsSavable() const override;
    bool IsTextKind() const override;
    // An SMS item gives no names: names is left as handed in.
    void GetPeerNames(QStringList& names) const override;
    void Load(QTextEdit* control) override;

    QString GetOwnerId() const;
    QString GetSmsInfo() const;

protected:
    const _tagMessengerData& Record() const override;

private:
    _tagSendSmsMD m_record;
};
