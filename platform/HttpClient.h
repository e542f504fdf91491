#pragma once
// The suite's one HTTP client, on libcurl's easy interface: GET and POST over
// http and https (certificates checked), redirects followed (at most
// HttpRequest::maxRedirects, to http or https only, and never from https back
// to http), the proxy from the environment
// (http_proxy, https_proxy, no_proxy), connect and idle time-outs, cancel.
//
// Only the caller's headers are sent beside the ones libcurl needs for the
// request itself; a header the caller gives replaces libcurl's own of the same
// name, and "Expect: 100-continue" is never sent, so the server sees the
// caller's headers in the caller's order.
//
// Thread-safe: every call has a handle of its own and blocks the calling
// thread until the exchange has ended.

#include <atomic>
#include <functional>

#include <QByteArray>
#include <QList>
#include <QString>

namespace platform {

// How long the suite's requests wait for the next byte of an answer before
// they give up, so a server that goes silent never holds a window or an
// update for ever (the internet service of the Windows clients gives up
// after its receive time-out too).
constexpr int kSilentServerTimeoutMs = 60000;
constexpr int kDefaultMaxRedirects = 5;

struct HttpRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    QString url;                  // http:// or https:// only
    QList<QByteArray> headers;    // "Name: value", sent in this order
    QByteArray body;              // POST only
    bool acceptEncoding = false;  // send "Accept-Encoding: gzip, deflate" and decode
    bool noCache = false;         // "Cache-Control: no-cache" and "Pragma: no-cache"
    int connectTimeoutMs = 0;     // 0: libcurl's default
    // A PEM file of the authorities whose certificates are trusted, in place
    // of the system's; empty: the system's.
    QString caFile;
    // Give up when no byte arrives for this long; 0: never.
    int idleTimeoutMs = kSilentServerTimeoutMs;
    // Redirects followed at most; 0: none, the redirect itself is the answer.
    int maxRedirects = kDefaultMaxRedirects;
    // Called before the first byte of the final reply's body reaches the sink,
    // with its status and announced length (-1 when none), so a download can
    // show its progress; not called for an empty body.
    std::function<void(int status, qint64 contentLength)> onBodyStart;
};

struct HttpResult {
    bool transferred = false;   // the exchange completed (any status)
    int status = 0;             // HTTP status, 0 when none arrived
    qint64 contentLength = -1;  // announced length (of the body as sent), -1 when none
    QString error;              // a clear text when !transferred or cancelled
    bool cancelled = false;
};

class HttpClient {
public:
    static constexpr int kMaxRedirects = kDefaultMaxRedirects;

    // Whole body into memory (for short replies: update lists, form answers).
    static HttpResult fetch(const HttpRequest& request, QByteArray& body);
    // Streams the body to `sink` block by block as it arrives; sink returns false to stop
    // (the result is then cancelled). `cancel` (may be null) is checked while waiting.
    using Sink = std::function<bool(const char* data, qsizetype size)>;
    static HttpResult stream(const HttpRequest& request, const Sink& sink,
                             const std::atomic<bool>* cancel = nullptr);
    // The URL's checks alone (scheme, host, port <= 65535), with a clear error text.
    static bool isAcceptedUrl(const QString& url, QString* error = nullptr);
};

}  // namespace platform
