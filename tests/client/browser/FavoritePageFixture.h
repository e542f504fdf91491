#pragma once
// What the favourites page tests share: the desk page the web server double
// serves, whose functions record each call by posting its name and
// arguments as JSON to "/calls", and the wait for a load whose functions
// are read.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QSignalSpy>
#include <QString>
#include <QTest>
#include <QUrl>

#include "tests/servers/web/WebDouble.h"

namespace favoritetest {

// Long enough for a machine busy with other test processes.
constexpr int kBoundMs = 60000;

// The double's address of a page made of the html (the double answers it
// before a page of its own).
inline QString pageAt(const webdouble::WebDouble& server, const char* path,
                      const QByteArray& html) {
    return server.url(QString::fromLatin1(path) + QStringLiteral("?marker=") +
                      QString::fromLatin1(QUrl::toPercentEncoding(html)));
}

// "CountSet" and "openBoard" record their calls, "broken" throws an error
// with its argument and " 났습니다"; `extraScript` runs after them.
inline QByteArray deskHtml(const QByteArray& extraScript = QByteArray()) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>desk</title><script>"
           "function record() {"
           "  var request = new XMLHttpRequest();"
           "  request.open('POST', '/calls');"
           "  request.send(JSON.stringify(Array.prototype.slice.call(arguments)));"
           "}"
           "function CountSet(all, unread) { record('CountSet', all, unread); }"
           "function openBoard() {"
           "  record.apply(null, ['openBoard'].concat(Array.prototype.slice.call(arguments)));"
           "}"
           "function broken(what) { throw new Error(what + ' \\uB0AC\\uC2B5\\uB2C8\\uB2E4'); }"
           "var notAFunction = 1;" +
           extraScript + "</script></head><body>desk</body></html>";
}

// Waits for the next end of a load on the spy of PageLoadEnded; true when
// that load's functions were read.
inline bool waitForReadyLoad(QSignalSpy& ended) {
    return QTest::qWaitFor([&] { return !ended.isEmpty(); }, kBoundMs) &&
           ended.front().front().toBool();
}

// The calls the page recorded, in the order the server received them.
inline QList<QJsonArray> recordedCalls(const webdouble::WebDouble& server) {
    QList<QJsonArray> calls;
    for (const webdouble::RecordedRequest& request : server.requests()) {
        if (request.method == "POST" && request.path == "/calls")
            calls.append(QJsonDocument::fromJson(request.body).array());
    }
    return calls;
}

}  // namespace favoritetest
