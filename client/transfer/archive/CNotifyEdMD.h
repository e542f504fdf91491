#pragma once
// An alert from another system kept in the archive ("ed" items): the common
// record and, after it, the alert's texts. Alerts are neither printed nor
// saved.
// User-interface thread (or the daemon thread for the expiry check); one
// thread at a time.

#include <QByteArray>
#include <QString>

#include "client/transfer/archive/CRecordMD.h"
#include "client/transfer/archive/_tagNotifyEdMD.h"

class CNotifyEdMD : public CRecordMD {
public:
    // Loads the file; IsLoaded tells whether it could.
    explicit CNotifyEdMD(const QString& path);

    // A new alert item for a path ending in "ed" (any case), else null.
    static IMD* CreateFromFile(const QString& path);
    // The same for the kind of path as CMDFile::KindOfPath gives it.
    static IMD* CreateOfKind(int kind, const QString& path);

    // Reads the alert's texts from the text after the common record into
    // record: an optional TAB, five texts ended by LF, the body and the link
    // ended by FF, then the category ended by FF, or nothing for the general
    // category. False, record untouched, when a terminator is missing.
    static bool ReadTrailer(const QByteArray& trailer, _tagNotifyEdMD& record);

    bool IsSavable() const override;
    bool IsTextKind() const override;
    // An alert has no reserved time.
    QString GetReservedTimeText() const override;
    // The alert's body, empty when not loaded.
    QString GetBody() const override;
    void Load(QTextEdit* control) override;

    virtual QString GetAlertText1() const;
    virtual QString GetCategory() const;
    virtual QString GetAlertText2() const;
    virtual QString GetSenderId() const;
    virtual QString GetSenderName() const;
    virtual QString GetSentTime() const;
    virtual QString GetAlertBody() const;
    virtual QString GetLink() const;

protected:
    const _tagMessengerData& Record() const override;

private:
    _tagNotifyEdMD m_record;
};
