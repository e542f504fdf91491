#pragma once
// Runs the web server double (web_double.py) for a test: serves the files of
// a root folder on 127.0.0.1, answers form posts with them and records every
// request it receives. The process is stopped when the object goes.
// One test thread owns it.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace webdouble {

struct RecordedRequest {
    QByteArray requestLine;     // "POST /list?a=1 HTTP/1.1"
    QByteArray method;          // "GET", "POST"
    QByteArray path;            // as requested, query included
    QList<QByteArray> headers;  // "Name: value", in the order they came
    QByteArray body;

    // The value of the first header of that name (any letter case); null when none came.
    QByteArray header(const QByteArray& name) const;
};

// Fixed answers by path (the path alone, without the query, beginning with "/"):
// a status with a small page, or 302 Found with a Location.
struct PathAnswers {
    QMap<QString, int> statusFor;
    QMap<QString, QString> redirectFor;
};

class WebDouble {
public:
    enum class Scheme { Http, Https };
    // Starts the double on `rootFolder` and waits (bounded) until it listens; see started().
    // Https shows a self-signed certificate for 127.0.0.1 that no authority vouches for.
    explicit WebDouble(const QString& rootFolder, Scheme scheme = Scheme::Http,
                       const PathAnswers& answers = {});
    ~WebDouble();
    WebDouble(const WebDouble&) = delete;
    WebDouble& operator=(const WebDouble&) = delete;

    // The certificate (and key) the Https double shows, for a client told to trust it.
    static QString certificatePath();

    bool started() const { return port_ != 0; }
    // Why the double did not start; empty when it did.
    QString error() const { return error_; }
    quint16 port() const { return port_; }
    // "http://127.0.0.1:<port>" (or "https://...") followed by `pathAndQuery` (a "/" is put in
    // front when missing).
    QString url(const QString& pathAndQuery) const;
    // Every request received so far, in the order they came.
    QList<RecordedRequest> requests() const;

private:
    QString workPath(const QString& name) const;

    QTemporaryDir workFolder_;
    QProcess process_;
    Scheme scheme_;
    quint16 port_ = 0;
    QString error_;
};

}  // namespace webdouble
