#pragma once
// Sends a form POST to a web server and returns the answer's text: the note
// and file windows post their activity records with it, and the update
// checks fetch the update list with it. Nothing is ever shown: every failure
// (a refused address, no connection, a time-out, a status other than 200, a
// broken answer) is a false result.
// Thread-safe; blocks the calling thread for the whole exchange.

#include <optional>

#include <QByteArray>
#include <QString>

#include "platform/HttpClient.h"

// `url`: "http://" or "https://" (any letter case), the host, an optional ":"
// and port (else 80, or 443 for https), the path, an optional "?" and query.
// The body is the query, "&" and `formData` (see HttpPostBody). On status 200
// `response` becomes the answer's non-empty lines, each followed by "\r\n";
// otherwise it is left as it was. The answer may come compressed; it is
// decoded. `encode` is taken for the callers' sake and changes nothing.
// A server that goes silent fails the exchange after `idleTimeoutMs` without
// a byte.
bool HttpPostUrl(const QString& url, const QString& formData, QString& response,
                 const QString& encode, int connectTimeoutMs,
                 int idleTimeoutMs = platform::kSilentServerTimeoutMs);

// The pieces of a form-post address: the host runs from the end of the
// scheme to the next "/", and a ":" inside it that is neither its first nor
// its last character starts the port; the path runs from that "/" to the end,
// query included. nullopt for another scheme, an empty host or path, or a
// port that is not a number from 1 to 65535.
struct HttpPostAddress {
    QString scheme;  // "http" or "https", in lower case
    QString host;
    quint16 port = 0;
    QString path;
};
std::optional<HttpPostAddress> SplitHttpPostAddress(const QString& url);

// The bytes posted for `formData` to `url`: when the address has a "?", the
// text after it, then "&" unless that text already ends with "&" or the form
// data begins with "&", then the form data; otherwise the form data alone.
// An empty body is a single blank.
QByteArray HttpPostBody(const QString& url, const QString& formData);
