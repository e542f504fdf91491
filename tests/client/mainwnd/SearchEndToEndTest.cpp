// The user search as the program runs it: the main frame with its view and
// search tab logged in as kimmj against the local messenger server. A
// search from the main view's search box goes to the server, the server's
// rows and end come back over the link, and the search worker fills the
// tab's list while the window goes on answering.
#include <algorithm>
#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "client/contacts/CSearchUserListCtrl.h"
#include "client/contacts/CSearchUserView.h"
#include "client/mainwnd/CLoginView.h"
#include "client/mainwnd/CMainFrame.h"
#include "client/mainwnd/CMainView.h"
#include "core/CDBEmulator.h"
#include "core/CEnviromentInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientMessages.h"
#include "platform/Cp949Codec.h"
#include "platform/MessageDispatcher.h"
#include "platform/MessageTarget.h"
#include "platform/WindowMessages.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/servers/messenger/MessengerServer.h"
#include "tests/servers/messenger/OrganisationGenerator.h"

using namespace platform;

namespace {

constexpr int kWaitMs = 20000;
const QString kUser = QStringLiteral("kimmj");
const QString kNoUserText = QStringLiteral("검색 조건에 맞는 사용자가 존재하지 않습니다.");

// A window of this program that searched for nothing.
class EndRecorder : public MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t, std::intptr_t) override {
        if (message == UM_SEARCH_USER_DONE)
            ++ends;
        return 0;
    }
    int ends = 0;
};

class SearchEndToEndTest : public clienttest::MainFrameServerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpMainFrameServer());
        CEnviromentInfo_::SetConfigFilePath(configPath);
        ASSERT_NO_FATAL_FAILURE(makeFrame());
    }
    void TearDown() override {
        delete frame.data();
        CEnviromentInfo_::SetConfigFilePath(QString());
        TearDownMainFrameServer();
    }

    int state() const { return CQuarrowMessengerApp::Instance().GetLoginState(); }
    CMainView& mainView() { return *frame->GetMainView(); }
    CSearchUserView& tab() { return mainView().SearchUserView(); }
    CSearchUserListCtrl& list() { return tab().ResultList(); }

    void logIn(int waitMs = kWaitMs) {
        ASSERT_NO_FATAL_FAILURE(logInThroughPage(kUser, waitMs));
        session = server->sessionOfUser(kUser);
    }
    // As the user types into the main view's search box and presses the
    // search button.
    void searchFromMainView(int key, const QString& word) {
        mainView().SearchKeyCombo().setCurrentIndex(key);
        mainView().SearchWordEdit().setText(word);
        ASSERT_TRUE(mainView().HandleCommand(CMainView::kCommandSearch));
    }
    // The searches the server has from the client so far: a request sent
    // through the link now arrives after every one sent before.
    QByteArrayList searchesSoFar() {
        const QByteArray marker = "UDT\tkimmj\tmarker" + QByteArray::number(++markers) + "\f";
        EXPECT_TRUE(agent.Send(QString::fromLatin1(marker)));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return server->packetsReceived(session, {"UDT"}).contains(marker); }, kWaitMs));
        return server->packetsReceived(session, {"USEARCH"});
    }
    QByteArray searchPacket(int kind, const QString& word) {
        return "USEARCH\t" + QByteArray::number(kind) + '\t' + Cp949Codec::encode(word) + '\t' +
               tab().handle().toText().toLatin1() + '\f';
    }
    // The ids in the list, sorted.
    QStringList rowIds() {
        QStringList ids;
        for (int row = 0; row < list().GetItemCount(); ++row)
            ids.append(list().GetItemText(row, CSearchUserListCtrl::IdColumn));
        ids.sort();
        return ids;
    }
    bool waitForRows(const QStringList& ids, int waitMs = kWaitMs) {
        return QTest::qWaitFor([&] { return rowIds() == ids && !tab().IsSearching(); }, waitMs);
    }
    // Every packet the server sent before a presence change of this one has
    // been handled once the directory shows it.
    void presenceRoundTrip(int presence) {
        ASSERT_TRUE(server->pushPresence(QStringLiteral("leesy"), presence));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return CDBEmulator::Instance().GetKnownUserState("leesy") == presence; },
            kWaitMs));
    }
    QStringList promptTexts() const {
        QStringList texts;
        for (const PromptRequest& request : prompts.requests())
            texts.append(request.text);
        return texts;
    }

    int session = -1;
    int markers = 0;
};

TEST_F(SearchEndToEndTest, TheMainViewsSearchBoxSearchesByNameAndByDepartment) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_EQ(mainView().TabPage(2), &tab());
    ASSERT_EQ(tab().SearchKeyCombo().count(), 2);

    searchFromMainView(0, QStringLiteral("정도"));
    EXPECT_TRUE(mainView().TabButton(2).IsSelected());
    EXPECT_TRUE(tab().isVisible());
    EXPECT_TRUE(mainView().SearchWordEdit().text().isEmpty());
    EXPECT_EQ(tab().SearchWordEdit().text(), QStringLiteral("정도"));
    ASSERT_TRUE(waitForRows({"jungdh"}));
    EXPECT_EQ(searchesSoFar(), QByteArrayList{searchPacket(0, QStringLiteral("정도"))});
    const int row = list().FindUserRow(QStringLiteral("jungdh"));
    ASSERT_GE(row, 0);
    EXPECT_TRUE(list()
                    .GetItemText(row, CSearchUserListCtrl::NameColumn)
                    .startsWith(QStringLiteral("정도현")));
    EXPECT_EQ(list().GetItemText(row, CSearchUserListCtrl::DepartmentColumn),
              QStringLiteral("메신저개발팀"));
    EXPECT_EQ(list().GetRowPresence(row), 1);

    // By department; the tab is in front already.
    searchFromMainView(1, QStringLiteral("서버파트"));
    ASSERT_TRUE(waitForRows({"chosw", "kanghn"}));
    EXPECT_EQ(searchesSoFar(), (QByteArrayList{searchPacket(0, QStringLiteral("정도")),
                                               searchPacket(1, QStringLiteral("서버파트"))}));
    EXPECT_TRUE(prompts.requests().isEmpty());

    // The tab's own word, with a TAB and a form feed typed in.
    tab().SearchKeyCombo().setCurrentIndex(0);
    tab().SearchWordEdit().setText(QStringLiteral("\t조수\t원\f"));
    tab().SearchButton().click();
    ASSERT_TRUE(waitForRows({"chosw"}));
    EXPECT_EQ(searchesSoFar().last(), searchPacket(0, QStringLiteral("조수원")));
}

TEST_F(SearchEndToEndTest, ASearchThatFindsNobodySaysSo) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    searchFromMainView(0, QStringLiteral("없는사람"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return promptTexts() == QStringList{kNoUserText}; }, kWaitMs))
        << promptTexts().join(u'|').toStdString();
    EXPECT_EQ(prompts.requests()[0].icon, PromptIcon::Error);
    EXPECT_EQ(prompts.requests()[0].caption, QStringLiteral("Tessaly"));
    EXPECT_EQ(list().GetItemCount(), 0);
    EXPECT_FALSE(tab().IsSearching());
}

TEST_F(SearchEndToEndTest, AWithheldEndTimesOutAndTheNextSearchGoesOut) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    server->setSearchEndWithheld(true, session);
    searchFromMainView(0, QStringLiteral("정도"));
    ASSERT_TRUE(tab().IsSearching());
    ASSERT_EQ(searchesSoFar().size(), 1);
    // Refused while the server searches.
    searchFromMainView(0, QStringLiteral("정도"));
    EXPECT_EQ(promptTexts(),
              QStringList{QStringLiteral("현재 검색을 진행중입니다. 잠시만 기다려 주세요.")});
    EXPECT_EQ(searchesSoFar().size(), 1);

    timers.advance(CSearchUserView::kSearchEndTimeoutMs);
    EXPECT_FALSE(tab().IsSearching());
    EXPECT_TRUE(tab().SearchWordEdit().isEnabled());

    server->setSearchEndWithheld(false, session);
    searchFromMainView(1, QStringLiteral("서버파트"));
    ASSERT_TRUE(waitForRows({"chosw", "kanghn"}));
    EXPECT_EQ(searchesSoFar(), (QByteArrayList{searchPacket(0, QStringLiteral("정도")),
                                               searchPacket(1, QStringLiteral("서버파트"))}));

    // The first search's end, late: nobody waits for it.
    ASSERT_TRUE(server->sendSearchEnd(session));
    ASSERT_NO_FATAL_FAILURE(presenceRoundTrip(3));
    EXPECT_FALSE(tab().IsSearching());
    EXPECT_EQ(rowIds(), (QStringList{"chosw", "kanghn"}));
    EXPECT_EQ(prompts.requests().size(), 1);
}

TEST_F(SearchEndToEndTest, LogoutAndALostConnectionEndTheSearch) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    server->setSearchEndWithheld(true, session);
    searchFromMainView(0, QStringLiteral("정도"));
    ASSERT_TRUE(tab().IsSearching());

    sendMessage(frame->GetWindowHandle(), WM_COMMAND, ID_LOGOUT, 0);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state() == CQuarrowMessengerApp::kLoggedOut; }, kWaitMs));
    EXPECT_FALSE(tab().IsSearching());
    EXPECT_EQ(tab().SearchKeyCombo().count(), 0);
    EXPECT_EQ(list().GetItemCount(), 0);

    // Logged in again, the tab searches at once.
    ASSERT_NO_FATAL_FAILURE(logIn());
    EXPECT_EQ(tab().SearchKeyCombo().count(), 2);
    server->setSearchEndWithheld(true, session);
    searchFromMainView(0, QStringLiteral("정도"));
    ASSERT_TRUE(tab().IsSearching());
    EXPECT_EQ(searchesSoFar(), QByteArrayList{searchPacket(0, QStringLiteral("정도"))});
    EXPECT_TRUE(prompts.requests().isEmpty());

    // The server goes away mid-search.
    ASSERT_TRUE(server->close(session));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state() == CQuarrowMessengerApp::kLoggedOut; }, kWaitMs));
    EXPECT_FALSE(tab().IsSearching());
    EXPECT_TRUE(tab().SearchWordEdit().isEnabled());
}

TEST_F(SearchEndToEndTest, AnEndNamingAnotherWindowReachesNoWindow) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    EndRecorder stranger;
    const WindowRegistration registration = MessageDispatcher::instance().registerTarget(stranger);
    for (const WindowHandle window :
         {registration.handle(), frame->GetWindowHandle(), mainView().handle(), tab().handle()})
        ASSERT_TRUE(server->sendPacket(session, {"OrganizationSearchEnd", window.toText()}));
    ASSERT_NO_FATAL_FAILURE(presenceRoundTrip(2));
    EXPECT_EQ(stranger.ends, 0);
    EXPECT_FALSE(tab().IsSearching());
    EXPECT_EQ(list().GetItemCount(), 0);
    EXPECT_TRUE(prompts.requests().isEmpty()) << "no search was handed to the worker";

    // A search's own end, named by the server for another window, does
    // not end it.
    server->setSearchEndWithheld(true, session);
    searchFromMainView(0, QStringLiteral("정도"));
    ASSERT_TRUE(
        server->sendPacket(session, {"OrganizationSearchEnd", registration.handle().toText()}));
    ASSERT_NO_FATAL_FAILURE(presenceRoundTrip(3));
    EXPECT_EQ(stranger.ends, 0);
    EXPECT_TRUE(tab().IsSearching());
    ASSERT_TRUE(server->sendSearchEnd(session));
    ASSERT_TRUE(waitForRows({"jungdh"}));
}

// A large organisation: the worker fills the list with thousands of rows
// while a timer on the user-interface thread keeps ticking.
TEST_F(SearchEndToEndTest, TheWindowKeepsAnsweringWhileTheWorkerFillsTheList) {
    constexpr int kUsers = 5000;
    constexpr int kDepartments = 100;
    constexpr int kLoginWaitMs = 120000;
    // No tick may wait this long; a list filled on this thread would hold
    // it for all its rows at once.
    constexpr qint64 kLatestTickMs = 1000;
    const QString word = QStringLiteral("검색대상");
    server = std::make_unique<messengerserver::MessengerServer>(
        messengerserver::OrganisationGenerator::generate(kUsers, kDepartments, word));
    ASSERT_TRUE(server->listen(0));
    setting("MessengerServerInfo", "PORT", QString::number(server->port()));
    CLoginView& page = *frame->GetLoginView();
    page.setUserId(messengerserver::OrganisationGenerator::userId(1));
    page.setPassword(messengerserver::OrganisationGenerator::kPassword);
    page.Login(false);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state() == CQuarrowMessengerApp::kLoggedIn; }, kLoginWaitMs));
    std::vector<_tagTreeData> everyone;
    CDBEmulator::Instance().SearchOrganization(0, word, everyone);
    ASSERT_GT(everyone.size(), std::size_t(kUsers / 2));

    QElapsedTimer sinceTick;
    qint64 latest = 0;
    int ticks = 0;
    QTimer ping;
    ping.setInterval(5);
    QObject::connect(&ping, &QTimer::timeout, [&] {
        latest = std::max(latest, sinceTick.restart());
        ++ticks;
    });
    searchFromMainView(0, word);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tab().IsSearching(); }, kLoginWaitMs));
    sinceTick.start();
    ping.start();
    QElapsedTimer filling;
    filling.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list().GetItemCount() == int(everyone.size()); },
                                kLoginWaitMs))
        << list().GetItemCount();
    ping.stop();
    RecordProperty("fill_ms", int(filling.elapsed()));
    RecordProperty("latest_tick_ms", int(latest));
    EXPECT_GT(ticks, 0);
    EXPECT_LT(latest, kLatestTickMs) << "filled in " << filling.elapsed() << " ms";
    EXPECT_TRUE(prompts.requests().isEmpty());
}

}  // namespace
