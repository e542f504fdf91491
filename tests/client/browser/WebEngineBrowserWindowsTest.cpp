// The outside browser windows over the web engine, under the offscreen
// platform: what each window asks the server for, how it is placed, and a
// page really opened against the web server double.

#include <ostream>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include "client/browser/BrowserWindow.h"
#include "client/browser/WebEngineBrowserWindows.h"
#include "tests/servers/web/WebDouble.h"

namespace {

// Long enough for a machine busy with other test processes.
constexpr int kBoundMs = 60000;

BrowserWindowRequest requestFor(const QString& address) {
    BrowserWindowRequest request;
    request.url = QUrl(address);
    return request;
}

struct HttpRequestCase {
    const char* label;
    std::optional<QByteArray> postData;
    bool refresh;
    QWebEngineHttpRequest::Method method;
    QByteArray body;
    bool noCache;
};

void PrintTo(const HttpRequestCase& value, std::ostream* out) {
    *out << value.label;
}

class HttpRequestOfAWindow : public testing::TestWithParam<HttpRequestCase> {};

TEST_P(HttpRequestOfAWindow, CarriesTheFormContentTypeAndTheBody) {
    const HttpRequestCase& c = GetParam();
    BrowserWindowRequest request = requestFor(QStringLiteral("http://127.0.0.1/page"));
    request.postData = c.postData;
    request.refresh = c.refresh;

    const QWebEngineHttpRequest http = BrowserWindow::HttpRequestOf(request);

    EXPECT_EQ(http.url(), request.url);
    EXPECT_EQ(http.method(), c.method);
    EXPECT_EQ(http.postData(), c.body);
    EXPECT_EQ(http.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(http.hasHeader("Cache-Control"), c.noCache);
    EXPECT_EQ(http.hasHeader("Pragma"), c.noCache);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, HttpRequestOfAWindow,
    testing::Values(
        HttpRequestCase{"Get", std::nullopt, false, QWebEngineHttpRequest::Get, {}, false},
        HttpRequestCase{"Post", QByteArray("a=1&b=%ED"), false, QWebEngineHttpRequest::Post,
                        "a=1&b=%ED", false},
        HttpRequestCase{"EmptyPost", QByteArray(), false, QWebEngineHttpRequest::Post, {}, false},
        HttpRequestCase{"RefreshedGet", std::nullopt, true, QWebEngineHttpRequest::Get, {}, true}),
    [](const testing::TestParamInfo<HttpRequestCase>& info) { return info.param.label; });

class BrowserWindows : public testing::Test {
protected:
    WebEngineBrowserWindows windows;
};

TEST_F(BrowserWindows, RefusesAddressesThatAreNotWebPages) {
    for (const char* address : {"javascript:alert(1)", "file:///etc/passwd", "data:text/html,x",
                                "ftp://127.0.0.1/x", ""}) {
        EXPECT_FALSE(windows.Open(requestFor(QString::fromLatin1(address)))) << address;
    }
    EXPECT_TRUE(windows.OpenWindows().isEmpty());
}

TEST_F(BrowserWindows, PlacesAFixedWindowWithoutBarsOnTop) {
    BrowserWindowRequest request = requestFor(QStringLiteral("http://127.0.0.1:1/page"));
    request.geometry = QRect(30, 40, 320, 240);
    request.barsOff = true;
    request.resizable = false;
    ASSERT_TRUE(windows.Open(request));

    ASSERT_EQ(windows.OpenWindows().size(), 1);
    BrowserWindow& window = *windows.OpenWindows().front();
    EXPECT_TRUE(window.isVisible());
    // The position is the outer window's, as the page asked; the size is the page's.
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(30, 40));
    EXPECT_EQ(window.size(), QSize(320, 240));
    EXPECT_EQ(window.minimumSize(), QSize(320, 240));
    EXPECT_EQ(window.maximumSize(), QSize(320, 240));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(window.HasBars());
    EXPECT_TRUE(window.findChildren<QLineEdit*>().isEmpty());
}

TEST_F(BrowserWindows, KeepsItsOwnPlaceWithBarsAndMaximisesOnRequest) {
    BrowserWindowRequest sized = requestFor(QStringLiteral("http://127.0.0.1:1/a"));
    sized.geometry = QRect(0, 0, 400, 300);
    sized.keepOwnPosition = true;
    sized.topmost = false;
    BrowserWindowRequest maximised = requestFor(QStringLiteral("http://127.0.0.1:1/b"));
    maximised.maximised = true;
    maximised.resizable = false;
    BrowserWindowRequest hidden = requestFor(QStringLiteral("http://127.0.0.1:1/c"));
    hidden.visible = false;
    ASSERT_TRUE(windows.Open(sized));
    ASSERT_TRUE(windows.Open(maximised));
    ASSERT_TRUE(windows.Open(hidden));

    const QList<BrowserWindow*> open = windows.OpenWindows();
    ASSERT_EQ(open.size(), 3);
    EXPECT_EQ(open[0]->size(), QSize(400, 300));
    EXPECT_TRUE(open[0]->HasBars());
    EXPECT_FALSE(open[0]->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(open[0]->isVisible());
    EXPECT_TRUE(open[1]->isMaximized());
    EXPECT_FALSE(open[2]->isVisible());
}

TEST_F(BrowserWindows, AClosedWindowGoesAway) {
    ASSERT_TRUE(windows.Open(requestFor(QStringLiteral("http://127.0.0.1:1/a"))));
    QPointer<BrowserWindow> window = windows.OpenWindows().front();
    window->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, kBoundMs));
    EXPECT_TRUE(windows.OpenWindows().isEmpty());
}

// Stands in for the desktop's handler of one scheme: records what the
// program asks the desktop to open with it.
class DesktopSchemeRecorder : public QObject {
    Q_OBJECT
public:
    explicit DesktopSchemeRecorder(QString scheme) : m_scheme(std::move(scheme)) {
        QDesktopServices::setUrlHandler(m_scheme, this, "record");
    }
    ~DesktopSchemeRecorder() override { QDesktopServices::unsetUrlHandler(m_scheme); }

    QList<QUrl> opened;

public slots:
    void record(const QUrl& url) { opened.append(url); }

private:
    QString m_scheme;
};

// The double's address of a page made of the html (the double answers it
// before a page of its own).
QString pageAt(const webdouble::WebDouble& server, const char* path, const QByteArray& html) {
    return server.url(QString::fromLatin1(path) + QStringLiteral("?marker=") +
                      QString::fromLatin1(QUrl::toPercentEncoding(html)));
}

bool waitForLoad(BrowserWindow& window) {
    QSignalSpy loaded(&window.View(), &QWebEngineView::loadFinished);
    return QTest::qWaitFor([&] { return !loaded.isEmpty(); }, kBoundMs) &&
           loaded.front().front().toBool();
}

bool requested(const webdouble::WebDouble& server, const QByteArray& requestLine) {
    for (const webdouble::RecordedRequest& request : server.requests()) {
        if (request.requestLine == requestLine)
            return true;
    }
    return false;
}

TEST(BrowserWindowPage, AClickedLinkOfAnotherSchemeIsNotHandedToTheDesktop) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    webdouble::WebDouble server(root.path());
    ASSERT_TRUE(server.started()) << server.error().toStdString();
    DesktopSchemeRecorder desktop(QStringLiteral("tessaly-probe"));
    const QString after = pageAt(server, "/after", "<title>after</title>");
    // The upper half links to an address of a scheme the desktop has a
    // handler for, the lower half to a page of the server.
    const QByteArray links =
        "<title>links</title><body style=\"margin:0\">"
        "<a href=\"tessaly-probe:from-page\" style=\"display:block;height:200px\">"
        "probe</a><a href=\"" +
        after.toLatin1() + "\" style=\"display:block;height:200px\">after</a></body>";

    WebEngineBrowserWindows windows;
    BrowserWindowRequest request = requestFor(pageAt(server, "/links", links));
    request.geometry = QRect(0, 0, 400, 400);
    request.barsOff = true;
    ASSERT_TRUE(windows.Open(request));
    BrowserWindow& window = *windows.OpenWindows().front();
    ASSERT_TRUE(waitForLoad(window));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kBoundMs));
    QWidget* page = window.View().focusProxy();
    ASSERT_NE(page, nullptr);

    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(100, 100));
    // The second click shows the first was taken: its page is asked for after it.
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(100, 300));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return requested(
                server, "GET " + QUrl(after).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) +
                            " HTTP/1.1");
        },
        kBoundMs))
        << "the clicks never reached the page";
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.windowTitle() == u"after"; }, kBoundMs));

    EXPECT_TRUE(desktop.opened.isEmpty()) << desktop.opened.front().toString().toStdString();
}

TEST(BrowserWindowPage, APageThatClosesItsWindowClosesIt) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    webdouble::WebDouble server(root.path());
    ASSERT_TRUE(server.started()) << server.error().toStdString();

    WebEngineBrowserWindows windows;
    ASSERT_TRUE(windows.Open(requestFor(pageAt(server, "/sent", "<title>sent</title>"))));
    QPointer<BrowserWindow> window = windows.OpenWindows().front();
    ASSERT_TRUE(waitForLoad(*window));

    window->View().page()->runJavaScript(QStringLiteral("window.close();"));

    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, kBoundMs));
    EXPECT_TRUE(windows.OpenWindows().isEmpty());
}

TEST(BrowserWindowPage, PostsTheBodyWithTheFormContentTypeAndShowsThePage) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    webdouble::WebDouble server(root.path());
    ASSERT_TRUE(server.started()) << server.error().toStdString();

    WebEngineBrowserWindows windows;
    BrowserWindowRequest request = requestFor(
        server.url(QStringLiteral("/home?marker=%3Ctitle%3ETessaly%20home%3C/title%3E")));
    request.postData = QByteArray("id=kim&name=%EA%B9%80");
    request.geometry = QRect(10, 10, 500, 400);
    ASSERT_TRUE(windows.Open(request));
    BrowserWindow& window = *windows.OpenWindows().front();
    QSignalSpy loaded(&window.View(), &QWebEngineView::loadFinished);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests().isEmpty(); }, kBoundMs))
        << "the page was never asked for";
    const webdouble::RecordedRequest sent = server.requests().front();
    EXPECT_EQ(sent.requestLine, "POST /home?marker=%3Ctitle%3ETessaly%20home%3C/title%3E HTTP/1.1");
    EXPECT_EQ(sent.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(sent.body, "id=kim&name=%EA%B9%80");

    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, kBoundMs));
    EXPECT_TRUE(loaded.front().front().toBool());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.windowTitle() == u"Tessaly home"; }, kBoundMs));
}

}  // namespace

#include "WebEngineBrowserWindowsTest.moc"
