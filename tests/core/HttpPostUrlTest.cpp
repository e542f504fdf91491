#include <memory>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/HttpPostUrl.h"
#include "platform/Cp949Codec.h"
#include "tests/servers/web/WebDouble.h"

namespace {

using webdouble::RecordedRequest;
using webdouble::WebDouble;

constexpr int kConnectTimeoutMs = 3000;

class HttpPostUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        put("list.txt", "download:http://h/a.txt\t.\t1.0\n");
        server_ = std::make_unique<WebDouble>(root_.path());
        ASSERT_TRUE(server_->started()) << server_->error().toStdString();
    }

    void put(const QString& name, const QByteArray& content) {
        QFile file(root_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    bool post(const QString& pathAndQuery, const QString& formData, QString& response) {
        return HttpPostUrl(server_->url(pathAndQuery), formData, response, "ansi",
                           kConnectTimeoutMs);
    }

    RecordedRequest onlyRequest() const {
        const QList<RecordedRequest> requests = server_->requests();
        EXPECT_EQ(requests.size(), 1);
        return requests.isEmpty() ? RecordedRequest() : requests.front();
    }

    QTemporaryDir root_;
    std::unique_ptr<WebDouble> server_;
};

TEST_F(HttpPostUrlTest, SendsTheFormHeadersInOrderAndTheQueryWithTheForm) {
    QString response;
    ASSERT_TRUE(post("/list.txt?user=kim&ver=3", "id=7", response));
    const RecordedRequest sent = onlyRequest();
    EXPECT_EQ(sent.requestLine, "POST /list.txt?user=kim&ver=3 HTTP/1.1");
    const QList<QByteArray> expected = {
        "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
        "application/vnd.ms-excel, application/msword, application/vnd.ms-powerpoint, */*",
        "Accept-Language: en-us",
        "Accept-Encoding: gzip, deflate",
        "User-Agent: Mozilla/4.0",
        "Content-Length: 19",
        "Host: 127.0.0.1",
        "Content-Type: application/x-www-form-urlencoded",
    };
    EXPECT_EQ(sent.headers, expected);
    EXPECT_EQ(sent.body, "user=kim&ver=3&id=7");
}

TEST_F(HttpPostUrlTest, EmptyFormAndNoQueryPostsOneBlank) {
    QString response;
    ASSERT_TRUE(post("/list.txt", "", response));
    const RecordedRequest sent = onlyRequest();
    EXPECT_EQ(sent.body, " ");
    EXPECT_EQ(sent.header("Content-Length"), "1");
}

TEST_F(HttpPostUrlTest, KoreanFormTravelsInCodePage949WithItsByteLength) {
    const QString form = QStringLiteral("name=홍길동");
    QString response;
    ASSERT_TRUE(post("/list.txt", form, response));
    const RecordedRequest sent = onlyRequest();
    const QByteArray bytes = platform::Cp949Codec::encode(form);
    EXPECT_EQ(sent.body, bytes);
    EXPECT_EQ(sent.header("Content-Length"), QByteArray::number(bytes.size()));
}

struct AnswerCase {
    const char* name;
    QByteArray file;
    const char* query;
    QString response;
};

TEST_F(HttpPostUrlTest, AnswerComesBackAsItsNonEmptyLinesEachEndedByCrLf) {
    const AnswerCase cases[] = {
        {"lf.txt", "one\ntwo\n", "", "one\r\ntwo\r\n"},
        {"blank.txt", "\r\n\none\r\n\r\n\n  \ntwo\n\n", "", "one\r\n  \r\ntwo\r\n"},
        {"unended.txt", "one\r\ntwo", "", "one\r\ntwo\r\n"},
        {"only-blank.txt", "\r\n\n\r\n", "", ""},
        {"gzip.txt", QByteArray("download:x\t.\t1\n\n").repeated(50), "?gzip=1",
         QString("download:x\t.\t1\r\n").repeated(50)},
        {"korean.txt", platform::Cp949Codec::encode(QStringLiteral("업데이트 없음\n")), "",
         QStringLiteral("업데이트 없음\r\n")},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.name, c.file);
        QString response = "left from before";
        ASSERT_TRUE(post(QString("/") + c.name + c.query, "", response));
        EXPECT_EQ(response, c.response);
    }
}

TEST_F(HttpPostUrlTest, FailureLeavesTheResponseUntouched) {
    const char* paths[] = {
        "/list.txt?status=404",
        "/list.txt?status=500",
        "/missing.txt",
        // The announced length is not reached.
        "/list.txt?truncate=5",
    };
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        QString response = "left from before";
        EXPECT_FALSE(post(path, "", response));
        EXPECT_EQ(response, "left from before");
    }
}

TEST_F(HttpPostUrlTest, NoServerListeningIsFalse) {
    const QString url = server_->url("/list.txt");
    server_.reset();
    QString response = "left from before";
    EXPECT_FALSE(HttpPostUrl(url, "", response, "ansi", kConnectTimeoutMs));
    EXPECT_EQ(response, "left from before");
}

TEST_F(HttpPostUrlTest, RefusedAddressesMakeNoConnection) {
    const QString hostPort = QStringLiteral("127.0.0.1:%1").arg(server_->port());
    const QString urls[] = {
        "http://" + hostPort,
        "http://" + hostPort + "?a=1",
        // Cut to 16 bits this port would reach the double.
        QStringLiteral("http://127.0.0.1:%1/list.txt").arg(server_->port() + 65536),
        "http://127.0.0.1:0/list.txt",
        "ftp://" + hostPort + "/list.txt",
        "//" + hostPort + "/list.txt",
    };
    for (const QString& url : urls) {
        SCOPED_TRACE(url.toStdString());
        QString response = "left from before";
        EXPECT_FALSE(HttpPostUrl(url, "a=1", response, "ansi", kConnectTimeoutMs));
        EXPECT_EQ(response, "left from before");
    }
    EXPECT_TRUE(server_->requests().isEmpty());
}

struct AddressCase {
    const char* url;
    const char* scheme;  // null: refused
    const char* host;
    quint16 port;
    const char* path;
};

TEST(SplitHttpPostAddressTest, SplitsHostPortAndPathOrRefuses) {
    const AddressCase cases[] = {
        {"http://update.example/list.jsp", "http", "update.example", 80, "/list.jsp"},
        {"HTTP://update.example:8080/a/list.jsp?x=1&y=2", "http", "update.example", 8080,
         "/a/list.jsp?x=1&y=2"},
        {"https://update.example/list", "https", "update.example", 443, "/list"},
        {"HTTPS://update.example:8443/", "https", "update.example", 8443, "/"},
        {"http://h:65535/p", "http", "h", 65535, "/p"},
        {"http://h:65536/p", nullptr, nullptr, 0, nullptr},
        {"http://h:65616/p", nullptr, nullptr, 0, nullptr},
        {"http://h:0/p", nullptr, nullptr, 0, nullptr},
        {"http://h:8o/p", nullptr, nullptr, 0, nullptr},
        {"http://h", nullptr, nullptr, 0, nullptr},
        {"http://h?a=1", nullptr, nullptr, 0, nullptr},
        {"http:///p", nullptr, nullptr, 0, nullptr},
        {"ftp://h/p", nullptr, nullptr, 0, nullptr},
        {"h/p", nullptr, nullptr, 0, nullptr},
        {"", nullptr, nullptr, 0, nullptr},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.url);
        const std::optional<HttpPostAddress> address = SplitHttpPostAddress(c.url);
        ASSERT_EQ(address.has_value(), c.scheme != nullptr);
        if (!address)
            continue;
        EXPECT_EQ(address->scheme, c.scheme);
        EXPECT_EQ(address->host, c.host);
        EXPECT_EQ(address->port, c.port);
        EXPECT_EQ(address->path, c.path);
    }
}

struct BodyCase {
    const char* url;
    const char* form;
    QByteArray body;
};

TEST(HttpPostBodyTest, JoinsQueryAndFormWithOneAmpersand) {
    const BodyCase cases[] = {
        {"http://h/p?a=1", "b=2", "a=1&b=2"},  {"http://h/p?a=1&", "b=2", "a=1&b=2"},
        {"http://h/p?a=1", "&b=2", "a=1&b=2"}, {"http://h/p?a=1", "", "a=1&"},
        {"http://h/p?a=1&", "", "a=1&"},       {"http://h/p?a=1?c=3", "b=2", "a=1?c=3&b=2"},
        {"http://h/p", "b=2", "b=2"},          {"http://h/p", "", " "},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(std::string(c.url) + " + " + c.form);
        EXPECT_EQ(HttpPostBody(c.url, c.form), c.body);
    }
}

}  // namespace
