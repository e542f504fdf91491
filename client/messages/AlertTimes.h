#pragma once
// An alert's send time as the server gives it (seconds since 1970, decimal
// text) shown in local time: whole in the alert window, short in the alert
// list. A text that does not begin with a decimal number counts as 0.
// Pure functions of the text and the time zone; thread-safe.

#include <QDateTime>
#include <QString>

inline QDateTime AlertSendTime(const QString& secondsText) {
    qsizetype digits = 0;
    while (digits < secondsText.size() && digits < 18 && secondsText[digits] >= u'0' &&
           secondsText[digits] <= u'9')
        ++digits;
    const qint64 seconds = digits == 0 ? 0 : secondsText.left(digits).toLongLong();
    return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
}

inline QString AlertSendTimeText(const QString& secondsText) {
    return AlertSendTime(secondsText).toString(QStringLiteral("yyyy년 MM월 dd일 HH:mm:ss"));
}

inline QString AlertSendTimeShortText(const QString& secondsText) {
    return AlertSendTime(secondsText).toString(QStringLiteral("MM월 dd일 HH시 mm분"));
}
