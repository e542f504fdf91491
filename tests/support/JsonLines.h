#pragma once
// The records of a log that a stand-in program writes, one JSON object a
// line: those holding a key, in the order written. A missing file holds
// none.

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace testsupport {

inline QList<QJsonObject> jsonRecordsWith(const QString& path, const char* key) {
    QList<QJsonObject> found;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return found;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QJsonObject record = QJsonDocument::fromJson(line).object();
        if (record.contains(QLatin1String(key)))
            found.append(record);
    }
    return found;
}

}  // namespace testsupport
