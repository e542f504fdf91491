// The web double's own behaviour, seen through raw requests: what it serves,
// what it refuses and what it records, so that a fault in the double is not
// mistaken for one in the client.
#include <iterator>
#include <memory>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/servers/web/WebDouble.h"

namespace webdouble {
namespace {

constexpr int kBoundMs = 20000;

struct RawAnswer {
    QByteArray head;  // status line and headers
    QByteArray body;  // everything after the empty line, until the double closed
    bool closed = false;

    QByteArray header(const QByteArray& name) const {
        for (const QByteArray& line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).compare(name, Qt::CaseInsensitive) == 0)
                return line.mid(colon + 1).trimmed();
        }
        return QByteArray();
    }
};

class WebDoubleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(QDir(folder_.path()).mkdir("root"));
        root_ = folder_.filePath("root");
        write(folder_.filePath("outside.txt"), "secret");
        write(root_ + "/inside.txt", "inside");
        write(root_ + "/big.bin", QByteArray(2000, 'x'));
        ASSERT_TRUE(QFile::link(folder_.filePath("outside.txt"), root_ + "/link.txt"));
        server_ = std::make_unique<WebDouble>(root_);
        ASSERT_TRUE(server_->started()) << server_->error().toStdString();
    }

    static void write(const QString& path, const QByteArray& content) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    RawAnswer exchange(const QByteArray& request) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server_->port());
        RawAnswer answer;
        if (!socket.waitForConnected(kBoundMs))
            return answer;
        socket.write(request);
        QByteArray bytes;
        const QDeadlineTimer deadline(kBoundMs);
        while (!deadline.hasExpired()) {
            if (socket.waitForReadyRead(100))
                bytes += socket.readAll();
            if (socket.state() == QAbstractSocket::UnconnectedState) {
                bytes += socket.readAll();
                answer.closed = true;
                break;
            }
        }
        const qsizetype end = bytes.indexOf("\r\n\r\n");
        answer.head = end < 0 ? bytes : bytes.left(end);
        answer.body = end < 0 ? QByteArray() : bytes.mid(end + 4);
        return answer;
    }

    RawAnswer get(const QByteArray& target, const QByteArray& extraHeaders = {}) {
        return exchange("GET " + target + " HTTP/1.1\r\nHost: t\r\n" + extraHeaders + "\r\n");
    }

    QTemporaryDir folder_;
    QString root_;
    std::unique_ptr<WebDouble> server_;
};

TEST_F(WebDoubleTest, ServesFilesBelowTheRootOnly) {
    struct Case {
        const char* target;
        const char* status;
        QByteArray body;  // empty: not compared
    };
    const Case cases[] = {
        {"/inside.txt", "200", "inside"},      {"/../outside.txt", "404", {}},
        {"/%2e%2e/outside.txt", "404", {}},    {"/link.txt", "404", {}},
        {"/missing.txt", "404", {}},           {"/", "404", {}},
        {"/inside.txt?status=503", "503", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const RawAnswer answer = get(c.target);
        EXPECT_TRUE(answer.head.startsWith(QByteArray("HTTP/1.1 ") + c.status))
            << answer.head.constData();
        EXPECT_FALSE(answer.body.contains("secret"));
        if (!c.body.isEmpty()) {
            EXPECT_EQ(answer.body, c.body);
        }
    }
}

// A browser takes a file announced as anything but a page for a download and
// never shows it, so served pages must be announced as such.
TEST_F(WebDoubleTest, AnnouncesServedPagesAsHtmlAndOtherFilesAsBytes) {
    write(root_ + "/desk.html", "<title>d</title>");
    write(root_ + "/old.HTM", "<title>o</title>");
    struct Case {
        const char* target;
        QByteArray type;
    };
    const Case cases[] = {
        {"/desk.html", "text/html"},
        {"/old.HTM", "text/html"},
        {"/desk.html?gzip=1", "text/html"},
        {"/inside.txt", "application/octet-stream"},
        {"/big.bin", "application/octet-stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const RawAnswer answer = get(c.target);
        EXPECT_TRUE(answer.head.startsWith("HTTP/1.1 200")) << answer.head.constData();
        EXPECT_EQ(answer.header("Content-Type"), c.type);
    }
}

TEST_F(WebDoubleTest, PostAnswersWithTheFileAndRecordsTheRequestAsSent) {
    const QByteArray body("a=1&\x00\xff\r\nb", 10);
    const RawAnswer answer = exchange(
        "POST /inside.txt?x=1 HTTP/1.1\r\nHost: t\r\nX-B: 2\r\n"
        "X-A: 1\r\nContent-Length: 10\r\n\r\n" +
        body);
    EXPECT_TRUE(answer.head.startsWith("HTTP/1.1 200"));
    EXPECT_EQ(answer.body, "inside");
    const QList<RecordedRequest> requests = server_->requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].requestLine, "POST /inside.txt?x=1 HTTP/1.1");
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/inside.txt?x=1");
    const QList<QByteArray> headers = {"Host: t", "X-B: 2", "X-A: 1", "Content-Length: 10"};
    EXPECT_EQ(requests[0].headers, headers);
    EXPECT_EQ(requests[0].body, body);
}

TEST_F(WebDoubleTest, TruncateAnnouncesTheWholeLengthAndCloses) {
    const RawAnswer answer = get("/big.bin?truncate=700");
    EXPECT_EQ(answer.header("Content-Length"), "2000");
    EXPECT_TRUE(answer.closed);
    EXPECT_EQ(answer.body, QByteArray(700, 'x'));
}

TEST_F(WebDoubleTest, GzipOnlyWhenTheRequestAcceptsIt) {
    const RawAnswer plain = get("/big.bin?gzip=1");
    EXPECT_TRUE(plain.header("Content-Encoding").isNull());
    EXPECT_EQ(plain.body, QByteArray(2000, 'x'));

    const RawAnswer packed = get("/big.bin?gzip=1", "Accept-Encoding: gzip, deflate\r\n");
    EXPECT_EQ(packed.header("Content-Encoding"), "gzip");
    EXPECT_EQ(packed.header("Content-Length"), QByteArray::number(packed.body.size()));
    EXPECT_TRUE(packed.body.startsWith("\x1f\x8b"));
}

TEST_F(WebDoubleTest, MarkerLeadsAnHtmlPage) {
    const RawAnswer answer = get("/missing.txt?marker=NOT-THERE");
    EXPECT_TRUE(answer.head.startsWith("HTTP/1.1 200"));
    EXPECT_TRUE(answer.body.startsWith("NOT-THERE\n<html>"));
}

TEST_F(WebDoubleTest, LocationInTheQueryAnswersARedirect) {
    const RawAnswer answer = get("/inside.txt?location=http%3A%2F%2F127.0.0.1%3A9%2Fnext");
    EXPECT_TRUE(answer.head.startsWith("HTTP/1.1 302")) << answer.head.constData();
    EXPECT_EQ(answer.header("Location"), "http://127.0.0.1:9/next");
}

TEST_F(WebDoubleTest, AnswersByPathIgnoreTheQuery) {
    PathAnswers answers;
    answers.statusFor.insert("/call", 500);
    answers.statusFor.insert("/inside.txt", 404);
    answers.redirectFor.insert("/transfer", "http://127.0.0.1:9/elsewhere?a=1");
    server_ = std::make_unique<WebDouble>(root_, WebDouble::Scheme::Http, answers);
    ASSERT_TRUE(server_->started()) << server_->error().toStdString();
    struct Case {
        const char* target;
        const char* status;
        const char* location;  // null: none expected
    };
    const Case cases[] = {
        {"/call?to=1&from=2", "500", nullptr},
        {"/call", "500", nullptr},
        {"/call/more", "404", nullptr},
        {"/inside.txt", "404", nullptr},
        {"/transfer?to=1", "302", "http://127.0.0.1:9/elsewhere?a=1"},
        {"/transfer?status=200", "302", "http://127.0.0.1:9/elsewhere?a=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const RawAnswer answer = exchange(QByteArray("POST ") + c.target +
                                          " HTTP/1.1\r\nHost: t\r\nContent-Length: 0\r\n\r\n");
        EXPECT_TRUE(answer.head.startsWith(QByteArray("HTTP/1.1 ") + c.status))
            << answer.head.constData();
        EXPECT_EQ(answer.header("Location"), c.location ? QByteArray(c.location) : QByteArray());
    }
    EXPECT_EQ(server_->requests().size(), static_cast<qsizetype>(std::size(cases)));
}

}  // namespace
}  // namespace webdouble
