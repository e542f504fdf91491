#pragma once
// The start and end notices of a sending, posted as a form to the web page
// that the server configuration "UPDATE" names. Each value is
// percent-encoded (code page 949 bytes), so an id holding "&" or "=" adds
// no field; the recipients are joined as "id@id@...@". The post runs on a
// worker of Qt's global pool; its answer and result are not used.
//
// Thread-safe.

#include <QString>
#include <QStringList>

class WebActivityLog {
public:
    WebActivityLog() = delete;

    // "mode=update&log_flag=<flag>&se_flag=<start|end>&user_id=..&orgn_id=..
    // &recv_user_id=.."
    static QString FormText(const QString& logFlag, bool end, const QString& userId,
                            const QString& departmentId, const QStringList& recipientIds);
    // Posts form to address off the calling thread; nothing for an empty
    // address.
    static void Post(const QString& address, const QString& form);
};
