#include "client/messages/WebActivityLog.h"

#include <QThreadPool>

#include "core/HttpPostUrl.h"
#include "platform/Cp949Codec.h"

namespace {

constexpr int kPostTimeoutMs = 3000;

QString Encoded(const QString& value) {
    return QString::fromLatin1(platform::Cp949Codec::encode(value).toPercentEncoding());
}

}  // namespace

QString WebActivityLog::FormText(const QString& logFlag, bool end, const QString& userId,
                                 const QString& departmentId, const QStringList& recipientIds) {
    QString recipients;
    for (const QString& id : recipientIds) {
        if (!id.isEmpty())
            recipients += Encoded(id) + u'@';
    }
    return QStringLiteral(
               "mode=update&log_flag=%1&se_flag=%2&user_id=%3&orgn_id=%4&recv_user_id=%5")
        .arg(Encoded(logFlag), end ? QStringLiteral("end") : QStringLiteral("start"),
             Encoded(userId), Encoded(departmentId), recipients);
}

void WebActivityLog::Post(const QString& address, const QString& form) {
    if (address.isEmpty())
        return;
    QThreadPool::globalInstance()->start([address, form] {
        QString answer;
        HttpPostUrl(address, form, answer, QStringLiteral("ansi"), kPostTimeoutMs);
    });
}
