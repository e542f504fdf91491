#include "tests/servers/web/WebDouble.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace webdouble {

namespace {

// Long enough for python to start on a machine busy with other tests.
constexpr int kStartBoundMs = 20000;
constexpr int kStopBoundMs = 5000;

QByteArray latin1(const QJsonValue& value) {
    return value.toString().toLatin1();
}

RecordedRequest parseRecord(const QJsonObject& object) {
    RecordedRequest request;
    request.requestLine = latin1(object.value(QStringLiteral("requestLine")));
    request.method = latin1(object.value(QStringLiteral("method")));
    request.path = latin1(object.value(QStringLiteral("path")));
    for (const QJsonValue& header : object.value(QStringLiteral("headers")).toArray())
        request.headers.append(latin1(header));
    request.body = latin1(object.value(QStringLiteral("body")));
    return request;
}

}  // namespace

QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const QByteArray& line : headers) {
        const qsizetype colon = line.indexOf(':');
        if (colon >= 0 && line.left(colon).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

QString WebDouble::certificatePath() {
    return QStringLiteral(TESSALY_WEB_DOUBLE_CERTIFICATE);
}

WebDouble::WebDouble(const QString& rootFolder, Scheme scheme, const PathAnswers& answers)
    : scheme_(scheme) {
    if (!workFolder_.isValid()) {
        error_ = QStringLiteral("no temporary folder for the web double");
        return;
    }
    const QString portFile = workPath(QStringLiteral("port"));
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(workPath(QStringLiteral("stderr.txt")));
    QStringList arguments = {QStringLiteral(TESSALY_WEB_DOUBLE_SCRIPT),
                             QStringLiteral("--root"),
                             rootFolder,
                             QStringLiteral("--port-file"),
                             portFile,
                             QStringLiteral("--record"),
                             workPath(QStringLiteral("record.jsonl"))};
    if (scheme_ == Scheme::Https)
        arguments << QStringLiteral("--tls") << certificatePath();
    for (auto status = answers.statusFor.cbegin(); status != answers.statusFor.cend(); ++status)
        arguments << QStringLiteral("--status-for")
                  << status.key() + u'=' + QString::number(status.value());
    for (auto redirect = answers.redirectFor.cbegin(); redirect != answers.redirectFor.cend();
         ++redirect)
        arguments << QStringLiteral("--redirect-for") << redirect.key() + u'=' + redirect.value();
    process_.start(QStringLiteral("python3"), arguments);
    if (!process_.waitForStarted(kStartBoundMs)) {
        error_ = QStringLiteral("python3 did not start: ") + process_.errorString();
        return;
    }
    const QDeadlineTimer deadline(kStartBoundMs);
    while (!deadline.hasExpired()) {
        QFile file(portFile);
        if (file.open(QIODevice::ReadOnly)) {
            bool ok = false;
            const uint port = file.readAll().trimmed().toUInt(&ok);
            if (ok && port > 0 && port <= 65535) {
                port_ = static_cast<quint16>(port);
                return;
            }
        }
        if (process_.waitForFinished(10)) {
            QFile log(workPath(QStringLiteral("stderr.txt")));
            log.open(QIODevice::ReadOnly);
            error_ =
                QStringLiteral("the web double ended: ") + QString::fromLocal8Bit(log.readAll());
            return;
        }
    }
    error_ = QStringLiteral("the web double wrote no port in time");
}

WebDouble::~WebDouble() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(kStopBoundMs);
    }
}

QString WebDouble::url(const QString& pathAndQuery) const {
    const QString path = pathAndQuery.startsWith(u'/') ? pathAndQuery : u'/' + pathAndQuery;
    const QString scheme =
        scheme_ == Scheme::Https ? QStringLiteral("https") : QStringLiteral("http");
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(port_).arg(path);
}

QList<RecordedRequest> WebDouble::requests() const {
    QList<RecordedRequest> requests;
    QFile record(workPath(QStringLiteral("record.jsonl")));
    if (!record.open(QIODevice::ReadOnly))
        return requests;
    while (!record.atEnd()) {
        const QByteArray line = record.readLine();
        // A line still being written has no end yet.
        if (!line.endsWith('\n'))
            break;
        requests.append(parseRecord(QJsonDocument::fromJson(line).object()));
    }
    return requests;
}

QString WebDouble::workPath(const QString& name) const {
    return workFolder_.filePath(name);
}

}  // namespace webdouble
