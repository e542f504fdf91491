#include "platform/HttpClient.h"

#include <curl/curl.h>
#include <memory>

#include <QElapsedTimer>
#include <QFile>
#include <QUrl>

namespace platform {

namespace {

constexpr int kMaxPort = 65535;

void initCurlOnce() {
    // A function-local static is initialised exactly once, even when threads race here.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)initialised;
}

struct CurlHandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlHandle = std::unique_ptr<CURL, CurlHandleDeleter>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

bool setError(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

// The port text of an authority: after the closing bracket of an IPv6
// literal, else after the last ":". Empty when none is given.
bool splitAuthority(const QString& authority, QString& host, QString& port) {
    const QString hostPort = authority.mid(authority.lastIndexOf(u'@') + 1);
    if (hostPort.startsWith(u'[')) {
        const qsizetype close = hostPort.indexOf(u']');
        if (close < 0)
            return false;
        host = hostPort.mid(1, close - 1);
        const QString rest = hostPort.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(u':'))
            return false;
        port = rest.mid(1);
        return true;
    }
    const qsizetype colon = hostPort.lastIndexOf(u':');
    host = colon < 0 ? hostPort : hostPort.left(colon);
    port = colon < 0 ? QString() : hostPort.mid(colon + 1);
    return true;
}

bool isAcceptedPort(const QString& port) {
    if (port.isEmpty())
        return true;
    if (port.size() > 5)
        return false;
    for (QChar c : port) {
        if (c < u'0' || c > u'9')
            return false;
    }
    const int value = port.toInt();
    return value >= 1 && value <= kMaxPort;
}

bool hasHeader(const QList<QByteArray>& headers, const QByteArray& name) {
    for (const QByteArray& header : headers) {
        const qsizetype colon = header.indexOf(':');
        const qsizetype semicolon = header.indexOf(';');
        qsizetype end = colon;
        if (end < 0 || (semicolon >= 0 && semicolon < end))
            end = semicolon;
        if (end >= 0 && header.left(end).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// What the callbacks of one transfer share with the calling thread (the only
// thread that touches it: libcurl calls back on the thread that performs).
struct Transfer {
    CURL* curl = nullptr;
    const HttpRequest* request = nullptr;
    bool bodyStarted = false;
    const HttpClient::Sink* sink = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    int idleTimeoutMs = 0;
    QElapsedTimer sinceLastByte;
    curl_off_t bytesSent = 0;
    bool stoppedBySink = false;
    bool cancelled = false;
    bool idleExpired = false;
    bool wentSecure = false;  // a request of this exchange went over https
    bool downgradeRefused = false;
};

size_t onBody(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const size_t bytes = size * count;
    transfer->sinceLastByte.restart();
    if (bytes == 0)
        return 0;
    if (!transfer->bodyStarted) {
        transfer->bodyStarted = true;
        if (transfer->request->onBodyStart) {
            long status = 0;
            curl_easy_getinfo(transfer->curl, CURLINFO_RESPONSE_CODE, &status);
            curl_off_t length = -1;
            if (curl_easy_getinfo(transfer->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) !=
                CURLE_OK)
                length = -1;
            transfer->request->onBodyStart(static_cast<int>(status), length);
        }
    }
    if (!(*transfer->sink)(data, static_cast<qsizetype>(bytes))) {
        transfer->stoppedBySink = true;
        return 0;  // less than offered: libcurl ends the transfer
    }
    return bytes;
}

size_t onHeader(char*, size_t size, size_t count, void* context) {
    static_cast<Transfer*>(context)->sinceLastByte.restart();
    return size * count;
}

int onProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent) {
    auto* transfer = static_cast<Transfer*>(context);
    if (transfer->cancel && transfer->cancel->load()) {
        transfer->cancelled = true;
        return 1;
    }
    if (sent != transfer->bytesSent) {
        transfer->bytesSent = sent;
        transfer->sinceLastByte.restart();
    }
    if (transfer->idleTimeoutMs > 0 &&
        transfer->sinceLastByte.hasExpired(transfer->idleTimeoutMs)) {
        transfer->idleExpired = true;
        return 1;
    }
    return 0;
}

// Before each request of the exchange goes out, the first one's and every
// redirect's: once a request went over https, none goes over http, so an
// answer that came from a checked server is never carried on by one that
// anybody on the way could play.
int onPrerequest(void* context, char*, char*, int, int) {
    auto* transfer = static_cast<Transfer*>(context);
    const char* scheme = nullptr;
    curl_easy_getinfo(transfer->curl, CURLINFO_SCHEME, &scheme);
    const bool secure =
        scheme != nullptr && QByteArrayView(scheme).compare("https", Qt::CaseInsensitive) == 0;
    if (transfer->wentSecure && !secure) {
        transfer->downgradeRefused = true;
        return CURL_PREREQFUNC_ABORT;
    }
    transfer->wentSecure = transfer->wentSecure || secure;
    return CURL_PREREQFUNC_OK;
}

HeaderList buildHeaders(const HttpRequest& request) {
    curl_slist* list = nullptr;
    auto append = [&list](const QByteArray& header) {
        if (curl_slist* longer = curl_slist_append(list, header.constData()))
            list = longer;
    };
    // libcurl would move a caller's Host header to the top of the request.
    // Its own one switched off first, the caller's goes out in its place in
    // the order; after a redirect to another host libcurl writes its own again.
    if (hasHeader(request.headers, "Host"))
        append("Host:");
    for (const QByteArray& header : request.headers)
        append(header);
    if (request.noCache && !hasHeader(request.headers, "Cache-Control"))
        append("Cache-Control: no-cache");
    if (request.noCache && !hasHeader(request.headers, "Pragma"))
        append("Pragma: no-cache");
    // An empty value removes the header libcurl would add for larger bodies.
    if (!hasHeader(request.headers, "Expect"))
        append("Expect:");
    return HeaderList(list);
}

QString transferError(CURLcode code, const char* detail, const Transfer& transfer) {
    if (transfer.cancelled || transfer.stoppedBySink)
        return QStringLiteral("the transfer was cancelled");
    if (transfer.idleExpired)
        return QStringLiteral("no data arrived for %1 ms").arg(transfer.idleTimeoutMs);
    if (transfer.downgradeRefused)
        return QStringLiteral("a redirect from https to http was refused");
    QString text = QString::fromUtf8(curl_easy_strerror(code));
    if (detail[0] != '\0')
        text += QStringLiteral(": ") + QString::fromUtf8(detail);
    return text;
}

HttpResult perform(const HttpRequest& request, const HttpClient::Sink& sink,
                   const std::atomic<bool>* cancel) {
    HttpResult result;
    if (!HttpClient::isAcceptedUrl(request.url, &result.error))
        return result;

    initCurlOnce();
    CurlHandle handle(curl_easy_init());
    if (!handle) {
        result.error = QStringLiteral("the HTTP library could not be started");
        return result;
    }
    CURL* curl = handle.get();

    Transfer transfer;
    transfer.curl = curl;
    transfer.request = &request;
    transfer.sink = &sink;
    transfer.cancel = cancel;
    transfer.idleTimeoutMs = request.idleTimeoutMs;
    char detail[CURL_ERROR_SIZE] = {};

    const QByteArray url = QUrl(request.url).toEncoded();
    HeaderList headers = buildHeaders(request);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    if (request.maxRedirects > 0) {
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(request.maxRedirects));
    }
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    if (request.method == HttpRequest::Method::Post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
        // A redirect repeats the same exchange at the new address. Turned
        // into a GET it would drop the body while the caller's Content-Length
        // still went out, and the server would wait for bytes never sent.
        curl_easy_setopt(curl, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    }
    if (request.acceptEncoding)
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    if (!request.caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, QFile::encodeName(request.caFile).constData());
    if (request.connectTimeoutMs > 0)
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(request.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, onPrerequest);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    transfer.sinceLastByte.start();
    const CURLcode code = curl_easy_perform(curl);

    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);
    curl_off_t length = -1;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
        result.contentLength = length;
    result.transferred = code == CURLE_OK;
    result.cancelled = transfer.cancelled || transfer.stoppedBySink;
    if (!result.transferred)
        result.error = transferError(code, detail, transfer);
    return result;
}

}  // namespace

HttpResult HttpClient::fetch(const HttpRequest& request, QByteArray& body) {
    body.clear();
    const Sink collect = [&body](const char* data, qsizetype size) {
        body.append(data, size);
        return true;
    };
    return perform(request, collect, nullptr);
}

HttpResult HttpClient::stream(const HttpRequest& request, const Sink& sink,
                              const std::atomic<bool>* cancel) {
    return perform(request, sink, cancel);
}

bool HttpClient::isAcceptedUrl(const QString& url, QString* error) {
    const qsizetype schemeEnd = url.indexOf(QStringLiteral("://"));
    const QString scheme = schemeEnd < 0 ? QString() : url.left(schemeEnd).toLower();
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))
        return setError(error,
                        QStringLiteral("only http and https addresses are accepted: %1").arg(url));

    const qsizetype authorityStart = schemeEnd + 3;
    qsizetype authorityEnd = url.size();
    for (QChar end : {u'/', u'?', u'#'}) {
        const qsizetype at = url.indexOf(end, authorityStart);
        if (at >= 0 && at < authorityEnd)
            authorityEnd = at;
    }
    QString host;
    QString port;
    if (!splitAuthority(url.mid(authorityStart, authorityEnd - authorityStart), host, port))
        return setError(error, QStringLiteral("the address has a malformed host: %1").arg(url));
    if (host.isEmpty())
        return setError(error, QStringLiteral("the address has no host: %1").arg(url));
    if (!isAcceptedPort(port))
        return setError(error, QStringLiteral("the port %1 is not a number from 1 to %2: %3")
                                   .arg(port)
                                   .arg(kMaxPort)
                                   .arg(url));
    const QUrl parsed(url);
    if (!parsed.isValid())
        return setError(
            error,
            QStringLiteral("the address is malformed (%1): %2").arg(parsed.errorString(), url));
    return true;
}

}  // namespace platform
