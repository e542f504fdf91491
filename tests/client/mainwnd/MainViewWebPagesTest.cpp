// The main view's web pages and its favourites menu, under the offscreen
// platform: what each operation asks of the browser windows (address,
// place, body), the addresses that are never opened, and the favourites
// menu shown for real with its choices carried out.

#include <ostream>

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "client/mainwnd/BrowserWindows.h"
#include "client/mainwnd/CMainView.h"
#include "client/mainwnd/ClientMenus.h"
#include "client/popups/CFavoriteAddDlg.h"
#include "client/popups/CFavoriteAgent.h"
#include "client/popups/CFavoriteEditorDlg.h"
#include "core/CDBEmulator.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/Cp949Codec.h"
#include "platform/ScriptedPrompt.h"
#include "tests/client/mainwnd/RecordingMainViewHost.h"
#include "tests/client/popups/FavoriteFolder.h"
#include "tests/client/popups/ModalDriver.h"
#include "tests/skin/RecordingUrlOpener.h"

namespace {

class RecordingBrowserWindows final : public BrowserWindows {
public:
    bool Open(const BrowserWindowRequest& request) override {
        opened.append(request);
        return true;
    }
    QList<BrowserWindowRequest> opened;
};

void configure(const QString& key, const QString& value) {
    CDBEmulator::Instance().AddConfigurationInfo(key + u':' + value);
}

QSize screenSize() {
    return QGuiApplication::primaryScreen()->geometry().size();
}

class MainViewWebPages : public testing::Test {
protected:
    MainViewWebPages() {
        CDBEmulator::Instance().Clear();
        ClientCollaborators collaborators;
        collaborators.browserWindows = &browsers;
        view.SetCollaborators(collaborators);
    }
    ~MainViewWebPages() override {
        CDBEmulator::Instance().Clear();
        CMyInfo_::SetUserId(QString());
    }

    QTemporaryDir data;
    RecordingMainViewHost host;
    CMainView view{host, data.filePath(QStringLiteral("Messenger.Config"))};
    RecordingBrowserWindows browsers;
};

struct CentredCase {
    const char* label;
    int widthLessThanScreen;
    int heightLessThanScreen;
};

void PrintTo(const CentredCase& value, std::ostream* out) {
    *out << value.label;
}

class CentredWebPage : public MainViewWebPages, public testing::WithParamInterface<CentredCase> {};

TEST_P(CentredWebPage, IsCentredRoundingTowardZero) {
    const CentredCase& c = GetParam();
    const QSize screen = screenSize();
    const int width = screen.width() - c.widthLessThanScreen;
    const int height = screen.height() - c.heightLessThanScreen;

    view.OpenWebPage(QStringLiteral("http://pages.example/alert?id=7"), width, height, true, false);

    ASSERT_EQ(browsers.opened.size(), 1);
    const BrowserWindowRequest& request = browsers.opened.front();
    EXPECT_EQ(request.url, QUrl(QStringLiteral("http://pages.example/alert?id=7")));
    // Division of an odd difference rounds toward zero, also below zero.
    EXPECT_EQ(request.geometry,
              QRect(c.widthLessThanScreen / 2, c.heightLessThanScreen / 2, width, height));
    EXPECT_FALSE(request.maximised);
    EXPECT_FALSE(request.keepOwnPosition);
    EXPECT_FALSE(request.postData.has_value());
    EXPECT_TRUE(request.barsOff);
    EXPECT_FALSE(request.resizable);
    EXPECT_TRUE(request.topmost);
    EXPECT_TRUE(request.refresh);
    EXPECT_FALSE(request.visible);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CentredWebPage,
                         testing::Values(CentredCase{"EvenMargins", 200, 100},
                                         CentredCase{"OddMargins", 201, 101},
                                         CentredCase{"WiderThanTheScreen", -3, -5}),
                         [](const testing::TestParamInfo<CentredCase>& info) {
                             return info.param.label;
                         });

TEST_F(MainViewWebPages, ASizeOfZeroOpensAMaximisedWindow) {
    view.OpenWebPage(QStringLiteral("https://pages.example/"), 0, 0, false, true);
    view.OpenWebPage(QStringLiteral("https://pages.example/"), 0, 10, false, true);

    ASSERT_EQ(browsers.opened.size(), 2);
    EXPECT_TRUE(browsers.opened[0].maximised);
    EXPECT_FALSE(browsers.opened[1].maximised);
}

TEST_F(MainViewWebPages, AddressesThatAreNotWebPagesAreNeverOpened) {
    configure(QStringLiteral("USE_SMS"), QStringLiteral("Y"));
    for (const char* address : {"javascript:alert(document.cookie)", "file:///etc/passwd",
                                "data:text/html,<script>x</script>", "ftp://files.example/a",
                                "mailto:kim@example.com", "pages.example/no-scheme", ""}) {
        const QString text = QString::fromLatin1(address);
        view.OpenWebPage(text, 300, 200, false, true);
        view.OpenWebPageAt(text, 1, 2, 300, 200, false);
        view.OpenHomePage(text, QStringLiteral("a=1"), false, 300, 200, false, true);
        view.OpenHomePageAt(text, QStringLiteral("a=1"), true, 1, 2, 300, 200, false);
        configure(QStringLiteral("HOME"), text);
        view.OnHome();
        configure(QStringLiteral("SMS_URL"), text);
        view.OpenSmsPage(1, {QStringLiteral("kim")});
        EXPECT_TRUE(browsers.opened.isEmpty()) << address;
    }
}

TEST_F(MainViewWebPages, HomePagesPostTheirTextInCodePage949) {
    view.OpenHomePage(QString(), QStringLiteral("a=1"), false, 300, 200, false, true);
    EXPECT_TRUE(browsers.opened.isEmpty()) << "an empty address does nothing";

    view.OpenHomePage(QStringLiteral("http://portal.example/sso"), QStringLiteral("name=김&id=kim"),
                      false, 640, 480, true, false);
    view.OpenHomePage(QStringLiteral("http://portal.example/sso"), QString(), true, 640, 480, false,
                      true);
    view.OpenHomePageCommand(QStringLiteral("http://portal.example/sso"), QStringLiteral("x"), 320,
                             240, false);
    view.OpenHomePageAt(QStringLiteral("http://portal.example/sso"), QStringLiteral("y"), false, 5,
                        6, 320, 240, true);

    ASSERT_EQ(browsers.opened.size(), 4);
    const BrowserWindowRequest& posted = browsers.opened[0];
    ASSERT_TRUE(posted.postData.has_value());
    EXPECT_EQ(*posted.postData,
              "name=" + platform::Cp949Codec::encode(QStringLiteral("김")) + "&id=kim");
    EXPECT_TRUE(posted.keepOwnPosition);
    EXPECT_EQ(posted.geometry.size(), QSize(640, 480));
    EXPECT_FALSE(posted.maximised);
    EXPECT_FALSE(posted.visible);
    EXPECT_TRUE(posted.refresh);
    EXPECT_TRUE(posted.topmost);
    EXPECT_FALSE(posted.barsOff);

    EXPECT_FALSE(browsers.opened[1].postData.has_value()) << "an empty text asks with a GET";
    EXPECT_TRUE(browsers.opened[1].maximised);

    EXPECT_TRUE(browsers.opened[2].visible);
    EXPECT_FALSE(browsers.opened[2].maximised);
    EXPECT_EQ(browsers.opened[2].geometry.size(), QSize(320, 240));

    EXPECT_EQ(browsers.opened[3].geometry, QRect(5, 6, 320, 240));
    EXPECT_FALSE(browsers.opened[3].keepOwnPosition);
    EXPECT_TRUE(browsers.opened[3].visible);
}

TEST_F(MainViewWebPages, AlertLinksWithoutATextAskForThePageWithAGet) {
    view.OpenHomePageCommand(QStringLiteral("http://intra.example/notice?id=3"), QString(), 640,
                             480, false);
    view.OpenHomePageAt(QStringLiteral("http://intra.example/notice?id=4"), QString(), false, 5, 6,
                        320, 240, false);

    ASSERT_EQ(browsers.opened.size(), 2);
    for (const BrowserWindowRequest& request : browsers.opened)
        EXPECT_FALSE(request.postData.has_value()) << request.url.toString().toStdString();
}

TEST_F(MainViewWebPages, TheHomeButtonOpensHomeOnlyWhenItIsSet) {
    EXPECT_TRUE(view.HandleCommand(CMainView::kCommandHome));
    configure(QStringLiteral("HOME"), QString());
    EXPECT_TRUE(view.HandleCommand(CMainView::kCommandHome));
    EXPECT_TRUE(browsers.opened.isEmpty());

    configure(QStringLiteral("HOME"), QStringLiteral("http://intra.example/home"));
    EXPECT_TRUE(view.HandleCommand(CMainView::kCommandHome));

    ASSERT_EQ(browsers.opened.size(), 1);
    const BrowserWindowRequest& home = browsers.opened.front();
    EXPECT_EQ(home.url, QUrl(QStringLiteral("http://intra.example/home")));
    EXPECT_FALSE(home.postData.has_value());
    EXPECT_EQ(home.geometry.size(), QSize(800, 600));
    EXPECT_TRUE(home.keepOwnPosition);
    EXPECT_TRUE(home.visible);
    EXPECT_TRUE(home.topmost);
}

TEST_F(MainViewWebPages, WithoutBrowserWindowsNothingIsOpened) {
    view.SetCollaborators(ClientCollaborators{});
    configure(QStringLiteral("HOME"), QStringLiteral("http://intra.example/home"));
    view.OnHome();
    view.OpenWebPage(QStringLiteral("http://pages.example/"), 10, 10, false, true);
    EXPECT_TRUE(browsers.opened.isEmpty());
}

struct SmsCase {
    const char* label;
    QString useSms;
    QString smsUrl;
    QStringList recipients;
    int type;
    // The address opened; empty when nothing is opened.
    QByteArray opened;
};

void PrintTo(const SmsCase& value, std::ostream* out) {
    *out << value.label;
}

class SmsPage : public MainViewWebPages, public testing::WithParamInterface<SmsCase> {};

const QString kSmsTemplate = QStringLiteral(
    "http://sms.example/send?from=<SENDER_ID>&to=<RECEIVER_ID>&type=<TYPE>&again=<RECEIVER_ID>");

TEST_P(SmsPage, FillsTheTemplateWithEncodedValues) {
    const SmsCase& c = GetParam();
    CMyInfo_::SetUserId(QStringLiteral("me+you"));
    configure(QStringLiteral("USE_SMS"), c.useSms);
    configure(QStringLiteral("SMS_URL"), c.smsUrl);
    configure(QStringLiteral("SMS_WIDTH"), QStringLiteral("420"));
    configure(QStringLiteral("SMS_HEIGT"), QStringLiteral("360"));

    view.OpenSmsPage(c.type, c.recipients);

    if (c.opened.isEmpty()) {
        EXPECT_TRUE(browsers.opened.isEmpty());
        return;
    }
    ASSERT_EQ(browsers.opened.size(), 1);
    const BrowserWindowRequest& request = browsers.opened.front();
    EXPECT_EQ(request.url.toEncoded(), c.opened);
    EXPECT_EQ(request.geometry.size(), QSize(420, 360));
    EXPECT_TRUE(request.barsOff);
    EXPECT_TRUE(request.visible);
    EXPECT_FALSE(request.refresh);
    if (c.smsUrl == kSmsTemplate) {
        // Every value stays one field of the query, whatever it holds.
        const QUrlQuery query(request.url);
        EXPECT_EQ(query.queryItems().size(), 4);
        EXPECT_EQ(query.queryItemValue(QStringLiteral("to"), QUrl::FullyDecoded),
                  c.recipients.isEmpty() ? QString() : c.recipients.front());
        EXPECT_EQ(query.queryItemValue(QStringLiteral("from"), QUrl::FullyDecoded),
                  QStringLiteral("me+you"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Recipients, SmsPage,
    testing::Values(
        SmsCase{"Off", QStringLiteral("N"), kSmsTemplate, {QStringLiteral("kim")}, 1, {}},
        SmsCase{"NoRecipient",
                QStringLiteral("Y"),
                kSmsTemplate,
                {},
                1,
                "http://sms.example/send?from=me%2Byou&to=&type=1&again="},
        SmsCase{"OneRecipient",
                QStringLiteral("Y"),
                kSmsTemplate,
                {QStringLiteral("kim")},
                1,
                "http://sms.example/send?from=me%2Byou&to=kim&type=1&again=kim"},
        SmsCase{"OnlyTheFirstOfTwo",
                QStringLiteral("Y"),
                kSmsTemplate,
                {QStringLiteral("lee"), QStringLiteral("park")},
                2,
                "http://sms.example/send?from=me%2Byou&to=lee&type=2&again=lee"},
        SmsCase{"EncodedValues",
                QStringLiteral("Y"),
                kSmsTemplate,
                {QStringLiteral("a&b=c d#e")},
                1,
                "http://sms.example/send?from=me%2Byou&to=a%26b%3Dc%20d%23e&type=1&again="
                "a%26b%3Dc%20d%23e"},
        SmsCase{"NoPlaceholders",
                QStringLiteral("Y"),
                QStringLiteral("http://sms.example/a?b=1&c=2&d=3"),
                {QStringLiteral("kim")},
                1,
                "http://sms.example/a?b=1&c=2&d=3"}),
    [](const testing::TestParamInfo<SmsCase>& info) { return info.param.label; });

// The favourites menu, on a favourites file of the test's own.
class FavoriteMenu : public MainViewWebPages {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        registerClientMenus();
        platform::setPrompt(&prompt);
    }
    void TearDown() override { platform::setPrompt(nullptr); }

    // Shows the menu for real and chooses the item with the text.
    bool chooseFromMenu(const QString& text) {
        bool chosen = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions()) {
                if (action->text() == text) {
                    chosen = true;
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            menu->close();
        });
        // Should the menu not open, the timer finds no popup and nothing is chosen.
        EXPECT_TRUE(view.HandleCommand(CMainView::kCommandFavorite));
        return chosen;
    }

    FavoriteFolder folder;
    platform::ScriptedPrompt prompt;
    RecordingUrlOpener opener;
};

const QByteArray kFixture =
    "Portal\thttps://portal.example/\r\n"
    "\thttp://no-title.example/\r\n"
    "Script\tjavascript:alert(1)\r\n"
    "no tab\r\n"
    "Empty address\t\r\n"
    "Local\tfile:///etc/passwd\r\n"
    "Mail\thttp://mail.example/?a=1&b=2\r\n";

TEST_F(FavoriteMenu, ListsTheCommandsThenTheFavouritesNumberedInFileOrder) {
    ASSERT_TRUE(folder.writeFavorites(kFixture));
    QList<_tagFavoriteItem> favorites;
    CFavoriteAgent().GetItems(favorites);
    QStringList titles;
    for (const _tagFavoriteItem& favorite : favorites)
        titles.append(favorite.m_strTitle);

    EXPECT_EQ(describeMenuItems(favoriteMenuItems(titles)),
              (QStringList{QStringLiteral("32900 즐겨찾기 추가(&A)"),
                           QStringLiteral("32901 즐겨찾기 구성(&E)"), QStringLiteral("-"),
                           QStringLiteral("1 Portal"), QStringLiteral("2 Script"),
                           QStringLiteral("3 Local"), QStringLiteral("4 Mail")}));
    EXPECT_EQ(describeMenuItems(favoriteMenuItems({})),
              (QStringList{QStringLiteral("32900 즐겨찾기 추가(&A)"),
                           QStringLiteral("32901 즐겨찾기 구성(&E)"), QStringLiteral("-")}));
}

TEST_F(FavoriteMenu, AChosenFavouriteOpensInTheDesktopBrowser) {
    ASSERT_TRUE(folder.writeFavorites(kFixture));

    ASSERT_TRUE(chooseFromMenu(QStringLiteral("Mail")));

    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(QStringLiteral("http://mail.example/?a=1&b=2"))});
    EXPECT_TRUE(browsers.opened.isEmpty()) << "favourites are not the server's pages";
}

TEST_F(FavoriteMenu, FavouritesThatAreNotWebPagesAreNeverOpened) {
    ASSERT_TRUE(folder.writeFavorites(kFixture));

    ASSERT_TRUE(chooseFromMenu(QStringLiteral("Script")));
    ASSERT_TRUE(chooseFromMenu(QStringLiteral("Local")));

    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(FavoriteMenu, AddingSavesTheEntryAndSaysSo) {
    ASSERT_TRUE(folder.writeFavorites("Portal\thttps://portal.example/\r\n"));
    ModalDriver<CFavoriteAddDlg> driver([](CFavoriteAddDlg& entry) {
        entry.TitleEdit().setText(QStringLiteral("메일"));
        entry.UrlEdit().setText(QStringLiteral("http://mail.example/"));
        entry.accept();
    });

    ASSERT_TRUE(chooseFromMenu(QStringLiteral("즐겨찾기 추가(&A)")));

    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(folder.readFavorites(), "Portal\thttps://portal.example/\r\n" +
                                          platform::Cp949Codec::encode(QStringLiteral("메일")) +
                                          "\thttp://mail.example/\r\n");
    ASSERT_EQ(prompt.requests().size(), 1);
    EXPECT_EQ(prompt.requests().front().text, QStringLiteral("즐겨찾기가 추가되었습니다."));
    EXPECT_EQ(prompt.requests().front().icon, platform::PromptIcon::Information);
    EXPECT_EQ(prompt.requests().front().caption, CQuarrowMessengerApp::Instance().GetAppName());
}

TEST_F(FavoriteMenu, CancellingTheEntryAddsNothing) {
    ASSERT_TRUE(folder.writeFavorites("Portal\thttps://portal.example/\r\n"));
    ModalDriver<CFavoriteAddDlg> driver([](CFavoriteAddDlg& entry) { entry.reject(); });

    ASSERT_TRUE(chooseFromMenu(QStringLiteral("즐겨찾기 추가(&A)")));

    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(folder.readFavorites(), "Portal\thttps://portal.example/\r\n");
    EXPECT_TRUE(prompt.requests().isEmpty());
}

TEST_F(FavoriteMenu, TheEditorCommandOpensTheEditorOnTheFile) {
    ASSERT_TRUE(folder.writeFavorites("Portal\thttps://portal.example/\r\n"));
    int rows = -1;
    ModalDriver<CFavoriteEditorDlg> driver([&](CFavoriteEditorDlg& editor) {
        rows = editor.List().topLevelItemCount();
        editor.CloseButton().click();
    });

    ASSERT_TRUE(chooseFromMenu(QStringLiteral("즐겨찾기 구성(&E)")));

    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(FavoriteMenu, WithoutAFileOnlyTheTwoCommandsAreOffered) {
    QStringList shown;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                shown.append(action->isSeparator() ? QStringLiteral("-") : action->text());
            menu->close();
        }
    });
    EXPECT_TRUE(view.HandleCommand(CMainView::kCommandFavorite));

    EXPECT_EQ(shown, (QStringList{QStringLiteral("즐겨찾기 추가(&A)"),
                                  QStringLiteral("즐겨찾기 구성(&E)"), QStringLiteral("-")}));
    EXPECT_TRUE(opener.opened.isEmpty());
}

}  // namespace
