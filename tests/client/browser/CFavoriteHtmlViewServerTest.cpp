// The favourites tab in the whole main frame against the local messenger
// server and the web server double: login completion loads the server's
// "DeskURL" into the tab, and the server's "CountSet" notice reaches the
// page's function with its two values.

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "client/browser/CFavoriteHtmlView.h"
#include "client/mainwnd/CMainView.h"
#include "tests/client/browser/FavoritePageFixture.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/servers/web/WebDouble.h"

namespace {

using favoritetest::kBoundMs;

class FavoriteHtmlViewServerTest : public clienttest::MainFrameServerTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(web.started()) << web.error().toStdString();
        ASSERT_NO_FATAL_FAILURE(SetUpMainFrameServer());
        ClientCollaborators parts;
        parts.favoritePage = &page;
        ASSERT_NO_FATAL_FAILURE(makeFrame(nullptr, &parts));
    }
    void TearDown() override {
        delete frame.data();
        TearDownMainFrameServer();
    }

    QTemporaryDir webRoot;
    webdouble::WebDouble web{webRoot.path()};
    // The program's page outlives its frame.
    CFavoriteHtmlView page;
};

TEST_F(FavoriteHtmlViewServerTest, TheDeskPageLoadsAtLoginAndTakesTheServersCountSet) {
    const QString desk = favoritetest::pageAt(web, "/desk", favoritetest::deskHtml());
    ASSERT_TRUE(server->setConfigValue(QStringLiteral("DeskURL"), desk));
    QSignalSpy ended(&page, &CFavoriteHtmlView::PageLoadEnded);
    ASSERT_NO_FATAL_FAILURE(logInThroughPage(QStringLiteral("kimmj")));
    EXPECT_EQ(frame->GetMainView()->TabPage(3), &page);
    ASSERT_TRUE(favoritetest::waitForReadyLoad(ended));
    EXPECT_EQ(page.url(), QUrl(desk));

    const int session = server->sessionOfUser(QStringLiteral("kimmj"));
    ASSERT_TRUE(server->sendSystem(
        session, {QStringLiteral("CountSet"), QStringLiteral("12"), QString::fromUtf8("7건")}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !favoritetest::recordedCalls(web).isEmpty(); }, kBoundMs));
    EXPECT_EQ(favoritetest::recordedCalls(web),
              QList<QJsonArray>{(QJsonArray{"CountSet", "12", QString::fromUtf8("7건")})});
}

}  // namespace
