#include <atomic>
#include <thread>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "platform/HttpClient.h"
#include "tests/platform/TestThreads.h"
#include "tests/servers/web/WebDouble.h"

namespace platform {
namespace {

using webdouble::RecordedRequest;
using webdouble::WebDouble;

// The double sends bodies in blocks of this size.
constexpr qsizetype kBlock = 512;

QByteArray pattern(qsizetype size) {
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + (i * 7) % 26);
    return bytes;
}

// The double's "/hello.txt" arrived whole, or the exchange failed and says why.
void ExpectHelloOrAFailure(const HttpResult& result, const QByteArray& body, bool arrived) {
    EXPECT_EQ(result.transferred, arrived) << result.error.toStdString();
    if (arrived) {
        EXPECT_EQ(result.status, 200);
        EXPECT_EQ(body, "hello\n");
    } else {
        EXPECT_FALSE(result.error.isEmpty());
    }
}

// Answers "/hop/N" with a redirect to "/hop/N-1", and "/hop/0" with one to
// `last`. Its server lives on a thread of its own, as the client blocks; the
// members other than connections_ belong to that thread.
class Redirector {
public:
    Redirector() {
        owner_.run([this] {
            server_ = new QTcpServer;
            server_->listen(QHostAddress::LocalHost);
            port_ = server_->serverPort();
            QObject::connect(server_, &QTcpServer::newConnection, server_,
                             [this] { takeConnections(); });
        });
    }
    ~Redirector() {
        owner_.run([this] { delete server_; });
    }
    void setLast(const QByteArray& last) {
        owner_.run([this, last] { last_ = last; });
    }
    int connections() const { return connections_; }
    quint16 port() const { return port_; }
    QString url(int hops) const {
        return QStringLiteral("http://127.0.0.1:%1/hop/%2").arg(port_).arg(hops);
    }

private:
    void takeConnections() {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            ++connections_;
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [this, socket] { answer(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }
    void answer(QTcpSocket* socket) {
        const QByteArray request = socket->peek(socket->bytesAvailable());
        if (!request.contains("\r\n\r\n"))
            return;
        socket->readAll();
        const QByteArray target = request.split(' ').value(1);
        const int hops = target.mid(target.lastIndexOf('/') + 1).toInt();
        const QByteArray location = hops > 0 ? url(hops - 1).toUtf8() : last_;
        socket->write("HTTP/1.1 302 Found\r\nLocation: " + location +
                      "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    }

    QByteArray last_;
    std::atomic<int> connections_ = 0;
    test::OwnerThread owner_;
    QTcpServer* server_ = nullptr;
    quint16 port_ = 0;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        put("hello.txt", "hello\n");
        put("big.bin", pattern(64 * 1024));
        put("text.txt", QByteArray("a line of text that packs well\n").repeated(300));
        put("two-blocks.bin", pattern(2 * kBlock));
        put("sub/deep.txt", "deep");
        server_ = std::make_unique<WebDouble>(root_.path());
        ASSERT_TRUE(server_->started()) << server_->error().toStdString();
    }

    void put(const QString& name, const QByteArray& content) {
        const QString path = root_.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    HttpRequest get(const QString& pathAndQuery) const {
        HttpRequest request;
        request.url = server_->url(pathAndQuery);
        return request;
    }

    QTemporaryDir root_;
    std::unique_ptr<WebDouble> server_;
};

struct StatusCase {
    const char* path;
    int status;
    QByteArray body;  // empty: not compared
};

TEST_F(HttpClientTest, GetReportsTheStatusAndBodyOfEveryAnswer) {
    const StatusCase cases[] = {
        {"/hello.txt", 200, "hello\n"},     {"/sub/deep.txt", 200, "deep"},
        {"/missing.txt", 404, {}},          {"/hello.txt?status=404", 404, {}},
        {"/hello.txt?status=500", 500, {}},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.path);
        QByteArray body = "left from before";
        const HttpResult result = HttpClient::fetch(get(c.path), body);
        EXPECT_TRUE(result.transferred) << result.error.toStdString();
        EXPECT_EQ(result.status, c.status);
        EXPECT_FALSE(result.cancelled);
        EXPECT_EQ(result.contentLength, body.size());
        if (!c.body.isEmpty())
            EXPECT_EQ(body, c.body);
        else
            EXPECT_TRUE(body.contains("<html>"));
    }
}

TEST_F(HttpClientTest, PostSendsTheBodyAndTheCallersHeadersInOrderOnce) {
    HttpRequest request = get("/hello.txt?list=1");
    request.method = HttpRequest::Method::Post;
    // Large enough that libcurl would ask for "100-continue" by itself.
    request.body = pattern(2 * 1024 * 1024);
    request.headers = {"X-First: 1", "Accept: text/plain", "Content-Type: text/x-test",
                       "Host: name.example", "X-Last: 2"};
    QByteArray body;
    const HttpResult result = HttpClient::fetch(request, body);
    ASSERT_TRUE(result.transferred) << result.error.toStdString();
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(body, "hello\n");

    const QList<RecordedRequest> requests = server_->requests();
    ASSERT_EQ(requests.size(), 1);
    const RecordedRequest& sent = requests.front();
    EXPECT_EQ(sent.requestLine, "POST /hello.txt?list=1 HTTP/1.1");
    EXPECT_EQ(sent.body, request.body);
    QList<QByteArray> callers;
    for (const QByteArray& header : sent.headers) {
        if (header.startsWith("Expect"))
            ADD_FAILURE() << header.toStdString();
        const QByteArray name = header.left(header.indexOf(':'));
        for (const QByteArray& own : request.headers) {
            if (own.startsWith(name + ':'))
                callers.append(header);
        }
    }
    EXPECT_EQ(callers, request.headers);
}

TEST_F(HttpClientTest, NoCacheAddsBothCacheHeaders) {
    HttpRequest request = get("/hello.txt");
    request.noCache = true;
    QByteArray body;
    ASSERT_TRUE(HttpClient::fetch(request, body).transferred);
    const QList<RecordedRequest> requests = server_->requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.front().header("Cache-Control"), "no-cache");
    EXPECT_EQ(requests.front().header("Pragma"), "no-cache");
}

TEST_F(HttpClientTest, AcceptEncodingAsksForGzipAndDecodesTheAnswer) {
    HttpRequest request = get("/text.txt?gzip=1");
    request.acceptEncoding = true;
    QByteArray body;
    const HttpResult result = HttpClient::fetch(request, body);
    ASSERT_TRUE(result.transferred) << result.error.toStdString();
    QFile original(root_.filePath("text.txt"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(body, original.readAll());
    // The announced length is the one of the compressed body.
    EXPECT_GT(result.contentLength, 0);
    EXPECT_LT(result.contentLength, body.size());
    ASSERT_EQ(server_->requests().size(), 1);
    EXPECT_EQ(server_->requests().front().header("Accept-Encoding"), "gzip, deflate");
}

TEST_F(HttpClientTest, StreamDeliversTheBodyBlockByBlock) {
    QByteArray received;
    int blocks = 0;
    const HttpResult result =
        HttpClient::stream(get("/big.bin"), [&](const char* data, qsizetype size) {
            received.append(data, size);
            ++blocks;
            return true;
        });
    ASSERT_TRUE(result.transferred) << result.error.toStdString();
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(received, pattern(64 * 1024));
    EXPECT_GT(blocks, 0);
}

enum class StopBy { Sink, Flag };

TEST_F(HttpClientTest, StreamStopsWhenTheSinkOrTheCancelFlagSaysSo) {
    for (StopBy stop : {StopBy::Sink, StopBy::Flag}) {
        SCOPED_TRACE(stop == StopBy::Sink ? "sink" : "flag");
        std::atomic<bool> cancel = false;
        qsizetype received = 0;
        // 128 blocks at 50 ms each: the whole body would take more than 6 s.
        const HttpResult result = HttpClient::stream(
            get("/big.bin?slow=50"),
            [&](const char*, qsizetype size) {
                received += size;
                if (stop == StopBy::Sink)
                    return false;
                cancel = true;
                return true;
            },
            &cancel);
        EXPECT_FALSE(result.transferred);
        EXPECT_TRUE(result.cancelled);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_EQ(result.status, 200);
        EXPECT_GT(received, 0);
        EXPECT_LT(received, 64 * 1024);
    }
}

TEST_F(HttpClientTest, CancelFlagSetBeforeTheStartEndsTheExchange) {
    const std::atomic<bool> cancel = true;
    QElapsedTimer clock;
    clock.start();
    const HttpResult result = HttpClient::stream(
        get("/two-blocks.bin?slow=5000"), [](const char*, qsizetype) { return true; }, &cancel);
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.transferred);
    EXPECT_LT(clock.elapsed(), 4000);
}

struct IdleCase {
    const char* path;
    int idleTimeoutMs;
    bool transferred;
};

TEST_F(HttpClientTest, IdleTimeOutEndsOnlyASilentReply) {
    const IdleCase cases[] = {
        // The first block would come after 8 s.
        {"/two-blocks.bin?slow=8000", 300, false},
        // Bytes keep coming more often than the time-out: the reply completes.
        {"/two-blocks.bin?slow=100", 3000, true},
        {"/two-blocks.bin?slow=100", 0, true},
    };
    for (const IdleCase& c : cases) {
        SCOPED_TRACE(c.path);
        SCOPED_TRACE(c.idleTimeoutMs);
        HttpRequest request = get(c.path);
        request.idleTimeoutMs = c.idleTimeoutMs;
        QElapsedTimer clock;
        clock.start();
        QByteArray body;
        const HttpResult result = HttpClient::fetch(request, body);
        EXPECT_EQ(result.transferred, c.transferred) << result.error.toStdString();
        EXPECT_FALSE(result.cancelled);
        if (!c.transferred) {
            EXPECT_LT(clock.elapsed(), 6000);
            EXPECT_TRUE(result.error.contains(QString::number(c.idleTimeoutMs)))
                << result.error.toStdString();
        } else {
            EXPECT_EQ(body, pattern(2 * kBlock));
        }
    }
}

TEST_F(HttpClientTest, TruncatedReplyIsNotTransferred) {
    QByteArray body;
    const HttpResult result = HttpClient::fetch(get("/two-blocks.bin?truncate=100"), body);
    EXPECT_FALSE(result.transferred);
    EXPECT_FALSE(result.cancelled);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.contentLength, 2 * kBlock);
    EXPECT_EQ(body.size(), 100);
}

TEST_F(HttpClientTest, RefusedConnectionHasNoStatusAndATextError) {
    // The double is stopped, so its port is free and nothing listens there.
    const QString url = server_->url("/hello.txt");
    server_.reset();
    HttpRequest request;
    request.url = url;
    request.connectTimeoutMs = 2000;
    QByteArray body;
    const HttpResult result = HttpClient::fetch(request, body);
    EXPECT_FALSE(result.transferred);
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(result.error.isEmpty());
}

TEST_F(HttpClientTest, HttpsRefusesACertificateNoAuthorityVouchesFor) {
    WebDouble secure(root_.path(), WebDouble::Scheme::Https);
    ASSERT_TRUE(secure.started()) << secure.error().toStdString();
    const QString url = secure.url("/hello.txt");
    ASSERT_TRUE(url.startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(HttpClient::isAcceptedUrl(url));
    for (const HttpRequest::Method method : {HttpRequest::Method::Get, HttpRequest::Method::Post}) {
        HttpRequest request;
        request.url = url;
        request.method = method;
        request.body = "a=1";
        request.idleTimeoutMs = 10000;
        QByteArray body;
        const HttpResult result = HttpClient::fetch(request, body);
        EXPECT_FALSE(result.transferred);
        EXPECT_EQ(result.status, 0);
        EXPECT_TRUE(body.isEmpty());
        // The handshake was made and the certificate judged, not the scheme refused.
        EXPECT_TRUE(result.error.contains(QStringLiteral("certificate"), Qt::CaseInsensitive))
            << result.error.toStdString();
    }
    EXPECT_TRUE(secure.requests().isEmpty());
}

TEST_F(HttpClientTest, RefusedAddressesMakeNoConnection) {
    const QString port = QString::number(server_->port());
    // A port cut to 16 bits would reach the double.
    const QString wrapped = QString::number(server_->port() + 65536);
    const QString urls[] = {
        "ftp://127.0.0.1:" + port + "/hello.txt",
        "file:///etc/hostname",
        "127.0.0.1:" + port + "/hello.txt",
        "http://127.0.0.1:" + wrapped + "/hello.txt",
        "http://127.0.0.1:0/hello.txt",
        "http://127.0.0.1:" + port + "0000000000/hello.txt",
        "http://127.0.0.1:8o/hello.txt",
        "http:///hello.txt",
        "http://:" + port + "/hello.txt",
    };
    for (const QString& url : urls) {
        SCOPED_TRACE(url.toStdString());
        QString error;
        EXPECT_FALSE(HttpClient::isAcceptedUrl(url, &error));
        EXPECT_FALSE(error.isEmpty());
        HttpRequest request;
        request.url = url;
        QByteArray body;
        const HttpResult result = HttpClient::fetch(request, body);
        EXPECT_FALSE(result.transferred);
        EXPECT_EQ(result.status, 0);
        EXPECT_FALSE(result.error.isEmpty());
    }
    EXPECT_TRUE(server_->requests().isEmpty());
}

TEST_F(HttpClientTest, RedirectsAreFollowedFiveTimesToHttpOnly) {
    Redirector toDouble;
    toDouble.setLast(server_->url("/hello.txt").toUtf8());
    // An ftp client would connect to the redirector a second time.
    Redirector toFtp;
    toFtp.setLast(QStringLiteral("ftp://127.0.0.1:%1/x").arg(toFtp.port()).toUtf8());
    struct Case {
        QString url;
        bool transferred;
    };
    const Case cases[] = {
        {toDouble.url(0), true},
        {toDouble.url(HttpClient::kMaxRedirects - 1), true},
        {toDouble.url(HttpClient::kMaxRedirects), false},
        {toFtp.url(0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        HttpRequest request;
        request.url = c.url;
        request.idleTimeoutMs = 3000;
        QByteArray body;
        ExpectHelloOrAFailure(HttpClient::fetch(request, body), body, c.transferred);
    }
    // Only the redirects that were followed reached the double.
    EXPECT_EQ(server_->requests().size(), 2);
    EXPECT_EQ(toFtp.connections(), 1);
}

TEST_F(HttpClientTest, ARedirectedPostStaysAPostWithItsBody) {
    // The caller's own Content-Length must stay true at the new address: a
    // request that turned into a GET without the body would leave the server
    // waiting for bytes that never come.
    Redirector redirector;
    redirector.setLast(server_->url("/hello.txt").toUtf8());
    HttpRequest request;
    request.method = HttpRequest::Method::Post;
    request.url = redirector.url(1);
    request.body = "a=1";
    request.headers = {"Content-Length: 3", "Content-Type: application/x-www-form-urlencoded"};
    request.idleTimeoutMs = 10000;
    QByteArray body;
    const HttpResult result = HttpClient::fetch(request, body);
    EXPECT_TRUE(result.transferred) << result.error.toStdString();
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(body, "hello\n");
    const QList<RecordedRequest> requests = server_->requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/hello.txt");
    EXPECT_EQ(requests[0].body, "a=1");
    EXPECT_EQ(requests[0].header("Content-Length"), "3");
}

TEST_F(HttpClientTest, MaxRedirectsLimitsTheRedirectsFollowedAndZeroFollowsNone) {
    Redirector redirector;
    redirector.setLast(server_->url("/hello.txt").toUtf8());
    struct Case {
        int maxRedirects;
        int hops;  // redirects before the double
        bool reachesTheDouble;
    };
    const Case cases[] = {
        {0, 0, false},
        {1, 0, true},
        {1, 1, false},
        {2, 1, true},
    };
    int connections = 0;
    int requests = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxRedirects << " " << c.hops);
        HttpRequest request;
        request.method = HttpRequest::Method::Post;
        request.url = redirector.url(c.hops);
        request.maxRedirects = c.maxRedirects;
        request.idleTimeoutMs = 10000;
        QByteArray body;
        const HttpResult result = HttpClient::fetch(request, body);
        connections += std::min(c.hops + 1, c.maxRedirects + 1);
        requests += c.reachesTheDouble;
        if (c.maxRedirects == 0) {
            // The redirect itself is the answer.
            EXPECT_TRUE(result.transferred) << result.error.toStdString();
            EXPECT_EQ(result.status, 302);
        } else if (c.reachesTheDouble) {
            EXPECT_EQ(result.status, 200);
            EXPECT_EQ(body, "hello\n");
        } else {
            EXPECT_FALSE(result.transferred);
        }
        EXPECT_EQ(redirector.connections(), connections);
        EXPECT_EQ(server_->requests().size(), requests);
    }
}

// Once a request is on https, a redirect never takes it back to http: the
// answer a caller trusted to a checked server must not come from one that
// anybody on the way can play. Upgrades and redirects within one scheme
// are followed.
TEST_F(HttpClientTest, RedirectsNeverLeaveHttpsForHttp) {
    WebDouble secure(root_.path(), WebDouble::Scheme::Https);
    ASSERT_TRUE(secure.started()) << secure.error().toStdString();
    const auto via = [](const WebDouble& server, const QString& location) {
        return server.url(QStringLiteral("/go?location=") +
                          QString::fromLatin1(QUrl::toPercentEncoding(location)));
    };
    const QString plainFile = server_->url("/hello.txt");
    const QString secureFile = secure.url("/hello.txt");
    struct Case {
        const char* name;
        QString url;
        bool followed;
        int plainRequests;   // what reached the http double
        int secureRequests;  // and the https one
    };
    const Case cases[] = {
        {"https to http", via(secure, plainFile), false, 0, 1},
        {"https to https", via(secure, secureFile), true, 0, 2},
        {"http to http", via(*server_, plainFile), true, 2, 0},
        {"http to https", via(*server_, secureFile), true, 1, 1},
        {"http to https to http", via(*server_, via(secure, plainFile)), false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype plainBefore = server_->requests().size();
        const qsizetype secureBefore = secure.requests().size();
        for (const HttpRequest::Method method :
             {HttpRequest::Method::Get, HttpRequest::Method::Post}) {
            HttpRequest request;
            request.url = c.url;
            request.method = method;
            request.body = "a=1";
            request.caFile = WebDouble::certificatePath();
            request.idleTimeoutMs = 10000;
            QByteArray body;
            const HttpResult result = HttpClient::fetch(request, body);
            ExpectHelloOrAFailure(result, body, c.followed);
            if (!c.followed) {
                EXPECT_TRUE(body.isEmpty());
                EXPECT_TRUE(result.error.contains(QStringLiteral("https")))
                    << result.error.toStdString();
            }
        }
        EXPECT_EQ(server_->requests().size() - plainBefore, 2 * c.plainRequests);
        EXPECT_EQ(secure.requests().size() - secureBefore, 2 * c.secureRequests);
    }
}

TEST(HttpClientUrlTest, AcceptsHttpAndHttpsAddresses) {
    const char* urls[] = {
        "http://example.com/list", "HTTPS://example.com:443/list?a=1", "http://example.com",
        "http://127.0.0.1:65535/", "http://user@example.com:8080/p",   "http://[::1]:8080/p",
    };
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        QString error;
        EXPECT_TRUE(HttpClient::isAcceptedUrl(url, &error)) << error.toStdString();
    }
}

TEST_F(HttpClientTest, TheProxyFromTheEnvironmentCarriesTheRequest) {
    const QByteArray saved = qgetenv("http_proxy");
    const bool hadProxy = qEnvironmentVariableIsSet("http_proxy");
    qputenv("http_proxy", server_->url("/").toUtf8());
    QByteArray body;
    HttpRequest request;
    request.url = "http://proxied.invalid/hello.txt";
    const HttpResult result = HttpClient::fetch(request, body);
    if (hadProxy)
        qputenv("http_proxy", saved);
    else
        qunsetenv("http_proxy");

    ASSERT_TRUE(result.transferred) << result.error.toStdString();
    EXPECT_EQ(body, "hello\n");
    ASSERT_EQ(server_->requests().size(), 1);
    EXPECT_EQ(server_->requests().front().requestLine,
              "GET http://proxied.invalid/hello.txt HTTP/1.1");
}

TEST_F(HttpClientTest, ThreadsFetchAtTheSameTime) {
    constexpr int kThreads = 8;
    std::atomic<int> done = 0;
    std::atomic<int> good = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&] {
            QByteArray body;
            const HttpResult result = HttpClient::fetch(get("/hello.txt"), body);
            if (result.transferred && result.status == 200 && body == "hello\n")
                ++good;
            ++done;
        });
    }
    const bool finished = test::pollUntil([&] { return done == kThreads; });
    for (std::thread& thread : threads)
        test::joinFinished(thread, finished);
    EXPECT_EQ(good, kThreads);
}

}  // namespace
}  // namespace platform
