// The favourites tab's web view under the offscreen platform, on pages the
// web server double serves on loopback: which calls reach the page, what
// they carry, and what the page may not do. The pages record each call they
// receive by posting its name and arguments, as JSON, back to the server.

#include <ostream>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "client/browser/CFavoriteHtmlView.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/ScriptedPrompt.h"
#include "tests/client/browser/FavoritePageFixture.h"
#include "tests/servers/web/WebDouble.h"

namespace {

using favoritetest::kBoundMs;

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

class FavoriteHtmlView : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.started()) << server.error().toStdString();
        platform::setPrompt(&prompts);
        CQuarrowMessengerApp::Instance().SetAppName(QStringLiteral("Tessaly"));
        view.resize(400, 300);
        view.show();
    }
    void TearDown() override { platform::setPrompt(nullptr); }

    QString deskPage(const QByteArray& extraScript = QByteArray()) const {
        return favoritetest::pageAt(server, "/desk", favoritetest::deskHtml(extraScript));
    }
    // Navigates and waits until the page's functions are read.
    bool open(const QString& address) {
        QSignalSpy ended(&view, &CFavoriteHtmlView::PageLoadEnded);
        view.NavigateUrl(address);
        return favoritetest::waitForReadyLoad(ended);
    }
    QList<QJsonArray> calls() const { return favoritetest::recordedCalls(server); }
    bool waitForCalls(qsizetype count) const {
        return QTest::qWaitFor([&] { return calls().size() >= count; }, kBoundMs);
    }

    QTemporaryDir root;
    webdouble::WebDouble server{root.path()};
    platform::ScriptedPrompt prompts;
    CFavoriteHtmlView view;
};

TEST_F(FavoriteHtmlView, CallsBeforeThePageIsReadAreRefusedAndNeverRunLater) {
    EXPECT_FALSE(view.CallScript(QStringLiteral("CountSet"), {u8("before"), u8("load")}));
    QSignalSpy ended(&view, &CFavoriteHtmlView::PageLoadEnded);
    view.NavigateUrl(deskPage());
    EXPECT_TRUE(view.DeclaredScriptFunctions().isEmpty());
    EXPECT_FALSE(view.CallScript(QStringLiteral("CountSet"), {u8("while"), u8("loading")}));
    ASSERT_TRUE(favoritetest::waitForReadyLoad(ended));

    ASSERT_TRUE(view.CallScript(QStringLiteral("CountSet"), {u8("3"), u8("1")}));
    ASSERT_TRUE(waitForCalls(1));
    ASSERT_TRUE(view.CallScript(QStringLiteral("CountSet"), {u8("4"), u8("2")}));
    ASSERT_TRUE(waitForCalls(2));
    // Each call is recorded before the next is made: had a refused one been
    // kept, it would have run first.
    EXPECT_EQ(calls(), (QList<QJsonArray>{QJsonArray{"CountSet", "3", "1"},
                                          QJsonArray{"CountSet", "4", "2"}}));
    EXPECT_TRUE(prompts.requests().isEmpty());
}

// The browser's own functions are never callable, whatever the server names;
// nor are the page's values that are not functions, nor a name in another
// letter case.
TEST_F(FavoriteHtmlView, OnlyFunctionsOfThePagesOwnScriptsAreDeclared) {
    ASSERT_TRUE(open(deskPage()));
    const QStringList declared = view.DeclaredScriptFunctions();
    for (const char* own : {"CountSet", "openBoard", "record", "broken"})
        EXPECT_TRUE(declared.contains(QString::fromLatin1(own))) << own;
    for (const char* refused : {"eval", "alert", "open", "fetch", "setTimeout", "Function",
                                "Object", "XMLHttpRequest", "notAFunction", "countset",
                                "missing"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(declared.contains(QString::fromLatin1(refused)));
        EXPECT_FALSE(view.CallScript(QString::fromLatin1(refused), {u8("record('x')")}));
    }
    ASSERT_TRUE(view.CallScript(QStringLiteral("openBoard"), {u8("last")}));
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_EQ(calls(), QList<QJsonArray>{(QJsonArray{"openBoard", "last"})});
}

struct ArgumentsCase {
    const char* label;
    QStringList arguments;
};

void PrintTo(const ArgumentsCase& value, std::ostream* out) {
    *out << value.label;
}

// Texts as the server's notices carry them reach the function unchanged, in
// the order given, and none of them runs as script.
TEST_F(FavoriteHtmlView, ArgumentsReachThePageUnchangedAndInOrder) {
    const ArgumentsCase cases[] = {
        {"None", {}},
        {"OneEmpty", {QString()}},
        {"Quotes", {u8("a\"b"), u8("'c'"), u8("`${d}`")}},
        {"Backslashes", {u8("\\"), u8("a\\\""), u8("\\u0041\\n")}},
        {"LineBreaks", {u8("one\ntwo"), u8("\r\n"), u8("\u2028\u2029"), u8("\t")}},
        {"Korean", {u8("안녕하세요"), u8("김철수 팀장"), u8("결재 3건")}},
        {"ScriptInText",
         {u8("\");record(\"injected"), u8("</script><script>record('x')</script>"),
          u8("'+record('y')+'")}},
        {"Many", {u8("1"), u8("2"), u8("3"), u8("4"), u8("5"), u8("6"), u8("7")}},
    };
    ASSERT_TRUE(open(deskPage()));
    QList<QJsonArray> expected;
    for (const ArgumentsCase& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(view.CallScript(QStringLiteral("openBoard"), c.arguments));
        QJsonArray call{"openBoard"};
        for (const QString& argument : c.arguments)
            call.append(argument);
        expected.append(call);
        ASSERT_TRUE(waitForCalls(expected.size()));
    }
    EXPECT_EQ(calls(), expected);
    EXPECT_TRUE(prompts.requests().isEmpty());
}

// The desk page as an organisation's web server holds it: a file, not an
// answer made for the request.
TEST_F(FavoriteHtmlView, ADeskPageServedAsAFileLoadsAndTakesCalls) {
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("desk")));
    QFile page(root.filePath(QStringLiteral("desk/index.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(favoritetest::deskHtml());
    page.close();
    ASSERT_TRUE(open(server.url(QStringLiteral("/desk/index.html"))));
    EXPECT_EQ(view.title(), QStringLiteral("desk"));
    ASSERT_TRUE(view.CallScript(QStringLiteral("CountSet"), {u8("3"), u8("5건")}));
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_EQ(calls(), QList<QJsonArray>{(QJsonArray{"CountSet", "3", u8("5건")})});
}

// The page declares a function named after how often it was loaded in this
// tab, so the list read after the first load and the one read after the
// reload differ.
TEST_F(FavoriteHtmlView, AReloadDeclaresTheFunctionsOfTheReloadedPage) {
    const QByteArray counted =
        "var loads = Number(sessionStorage.getItem('loads') || 0) + 1;"
        "sessionStorage.setItem('loads', loads);"
        "window['load' + loads] = function () { record('load' + loads); };";
    ASSERT_TRUE(open(deskPage(counted)));
    EXPECT_TRUE(view.IsScriptDeclared(QStringLiteral("load1")));

    QSignalSpy ended(&view, &CFavoriteHtmlView::PageLoadEnded);
    view.reload();
    ASSERT_TRUE(favoritetest::waitForReadyLoad(ended));
    EXPECT_TRUE(view.IsScriptDeclared(QStringLiteral("load2")));
    EXPECT_FALSE(view.CallScript(QStringLiteral("load1"), {}));
    ASSERT_TRUE(view.CallScript(QStringLiteral("load2"), {}));
    ASSERT_TRUE(waitForCalls(1));

    // Another page without the counters: its own functions only.
    ASSERT_TRUE(open(favoritetest::pageAt(
        server, "/other", "<script>function other() {}</script><body>other</body>")));
    EXPECT_EQ(view.DeclaredScriptFunctions(), QStringList{QStringLiteral("other")});
    EXPECT_FALSE(view.CallScript(QStringLiteral("CountSet"), {u8("1"), u8("2")}));
    EXPECT_EQ(calls(), QList<QJsonArray>{QJsonArray{"load2"}});
}

TEST_F(FavoriteHtmlView, ACallThatThrowsShowsThePagesTextForTheError) {
    ASSERT_TRUE(open(deskPage()));
    ASSERT_TRUE(view.CallScript(QStringLiteral("CountSet"), {u8("1"), u8("2")}));
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_TRUE(prompts.requests().isEmpty()) << "a call that returns shows nothing";

    ASSERT_TRUE(view.CallScript(QStringLiteral("broken"), {u8("고장")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts.requests().isEmpty(); }, kBoundMs));
    const platform::PromptRequest box = prompts.lastRequest();
    EXPECT_EQ(box.caption, u8("Tessaly"));
    EXPECT_EQ(box.text, u8("Error: 고장 났습니다"));
    EXPECT_EQ(box.icon, platform::PromptIcon::Error);
    EXPECT_EQ(prompts.requests().size(), 1);
}

// A script, a local file or an inline page never reaches the engine; the
// page held before is gone, and with it its functions.
TEST_F(FavoriteHtmlView, OnlyWebAddressesAreLoaded) {
    for (const char* address :
         {"javascript:function CountSet(){}", "file:///etc/passwd",
          "data:text/html,<script>function CountSet(){}</script>", "ftp://127.0.0.1/", ""}) {
        SCOPED_TRACE(address);
        ASSERT_TRUE(open(deskPage()));
        QSignalSpy ended(&view, &CFavoriteHtmlView::PageLoadEnded);
        view.NavigateUrl(QString::fromLatin1(address));
        EXPECT_FALSE(view.IsScriptDeclared(QStringLiteral("CountSet")));
        ASSERT_TRUE(favoritetest::waitForReadyLoad(ended));
        EXPECT_TRUE(view.DeclaredScriptFunctions().isEmpty());
        EXPECT_FALSE(view.CallScript(QStringLiteral("CountSet"), {u8("1"), u8("2")}));
        EXPECT_NE(view.url().scheme(), QStringLiteral("file"));
    }
    EXPECT_TRUE(calls().isEmpty());
}

bool aMenuIsShown() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMenu*>(widget) != nullptr && widget->isVisible())
            return true;
    }
    return false;
}

// The page sees the right click (it records it), the engine shows no menu.
TEST_F(FavoriteHtmlView, ARightClickOpensNoContextMenu) {
    ASSERT_TRUE(open(deskPage(
        "document.addEventListener('contextmenu', function () { record('contextmenu'); });")));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, kBoundMs));
    QWidget* page = view.focusProxy();
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page, Qt::RightButton, {}, QPoint(200, 150));
    ASSERT_TRUE(waitForCalls(1)) << "the right click never reached the page";
    // One more exchange with the page, after which a menu the engine asked
    // for would be up.
    bool answered = false;
    view.page()->runJavaScript(QStringLiteral("1"), [&](const QVariant&) { answered = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, kBoundMs));
    EXPECT_FALSE(aMenuIsShown());
    EXPECT_EQ(calls(), QList<QJsonArray>{QJsonArray{"contextmenu"}});
}

}  // namespace
