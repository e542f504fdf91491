// The main view skinned from the default skin, shown under the offscreen
// platform: what it draws and places, its commands and presence display, and
// a login against the local server that ends in the view's login completion.
#include <algorithm>
#include <memory>

#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "client/contacts/CSearchUserView.h"
#include "client/contacts/CSelectUserDialog.h"
#include "client/mainwnd/CMainView.h"
#include "client/mainwnd/LoginPageController.h"
#include "client/mainwnd/LoginPagePasswordStore.h"
#include "client/mainwnd/LoginPageView.h"
#include "client/mainwnd/TrayTip.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CIniReader.h"
#include "core/CIniWriter.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CUserConfigurationAgent.h"
#include "core/ClientMessages.h"
#include "core/ClientServices.h"
#include "core/LinkPacketHandler.h"
#include "core/ServerPacket.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "platform/ScriptedPrompt.h"
#include "platform/TimerSource.h"
#include "platform/WindowMessages.h"
#include "platform/ui/WindowAdapter.h"
#include "skin/CSkinManager.h"
#include "tests/client/mainwnd/ClientTestDoubles.h"
#include "tests/client/mainwnd/NoticeDoubles.h"
#include "tests/client/mainwnd/RecordingMainViewHost.h"
#include "tests/servers/messenger/MessengerServer.h"
#include "tests/servers/messenger/OrganisationFile.h"

using namespace platform;
using messengerserver::MessengerServer;

namespace {

constexpr int kWaitMs = 20000;
const QSize kViewSize(292, 526);
const QColor kBackground(236, 241, 248);

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

enum PresenceIcon { kOnline, kPhone, kMeeting, kAbsent, kOther, kOffline };

QByteArray defaultSkinBytes() {
    CSkinManager probe;
    QString error;
    if (!probe.Open(QStringLiteral("01"), QStringLiteral("Messenger.xml"), error))
        return {};
    QFile file(probe.GetSkinImageFilePath() + QStringLiteral("Messenger.xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The default skin with one property_ex element's attributes replaced.
SkinDocumentPtr skinWith(const QByteArray& name, const QByteArray& attributes) {
    QByteArray bytes = defaultSkinBytes();
    const QByteArray start = "<property_ex name=\"" + name + "\"";
    const qsizetype at = bytes.indexOf(start);
    if (at < 0)
        return {};
    const qsizetype end = bytes.indexOf("/>", at);
    bytes.replace(at, end - at, start + ' ' + attributes);
    return CSkinManager::LoadDocument(bytes);
}

// The default skin with the presence change area's offsets replaced.
SkinDocumentPtr skinWithChangeArea(const QByteArray& leftTop, const QByteArray& rightBottom) {
    QByteArray bytes = defaultSkinBytes();
    for (const auto& [name, attributes] :
         {std::pair{QByteArray("mvmp_my_state_arrow_change_offset_lt"), leftTop},
          std::pair{QByteArray("mvmp_my_state_arrow_change_offset_rb"), rightBottom}}) {
        const QByteArray start = "<property_ex name=\"" + name + "\"";
        const qsizetype at = bytes.indexOf(start);
        if (at < 0)
            return {};
        bytes.replace(at, bytes.indexOf("/>", at) - at, start + ' ' + attributes);
    }
    return CSkinManager::LoadDocument(bytes);
}

class MainViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        setClock(&clock);
        MessageDispatcher::instance().setTimerSource(&timers);
        setPrompt(&prompts);
        QString error;
        ASSERT_TRUE(manager.Open(QStringLiteral("01"), QStringLiteral("Messenger.xml"), error))
            << error.toStdString();
        view = std::make_unique<CMainView>(host, configPath);
        ASSERT_TRUE(view->InitializeSkin(QStringLiteral("01"), error, &manager, false))
            << error.toStdString();
        view->OnSkinInitialUpdate();
        view->resize(kViewSize);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override {
        view.reset();
        setPrompt(nullptr);
        MessageDispatcher::instance().setTimerSource(nullptr);
        setClock(nullptr);
        CDBEmulator::Instance().Clear();
        CMyInfo_::ClearAtLogout();
        CMyInfo_::SetMyState(0);
        CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
    }

    void setting(const char* section, const char* key, const QString& value) {
        CIniWriter(configPath).WriteString(section, key, value);
    }
    void sendViewEvent(std::uintptr_t event, const void* payload) {
        sendMessage(view->handle(), UM_NOTIFY_PACKET_WHISPER_INFO, event,
                    reinterpret_cast<std::intptr_t>(payload));
    }
    QImage picture() { return view->grab().toImage(); }
    // kimmj online in the directory, his names told by the server's "Status".
    void showOwnUserOnline() {
        CMyInfo_::SetUserId(QStringLiteral("kimmj"));
        CDBEmulator::Instance().AddOrganization(QStringLiteral("kimmj"), QStringLiteral("D110"),
                                                {}, QStringLiteral("1"), text("김민준:kimmj#팀장"));
        const QString status = text("김민준:kimmj#팀장");
        sendViewEvent(1, &status);
    }

    QTemporaryDir data;
    QString configPath = data.filePath(QStringLiteral("Messenger.Config"));
    // Login exchanges happen at 08:58:03 on tick 1000 until a test moves time.
    ManualClock clock{QDateTime(QDate(2026, 1, 1), QTime(8, 58, 3)), 1000};
    ManualTimerSource timers{clock};
    ScriptedPrompt prompts;
    CSkinManager manager;
    RecordingMainViewHost host;
    // Outlives the view, as the program's page does.
    clienttest::RecordingFavoritePage favoritePage;
    std::unique_ptr<CMainView> view;
};

}  // namespace

TEST_F(MainViewFixture, TheDefaultSkinPlacesTheTabsPagesAndSearchBox) {
    for (int i = 0; i < CMainView::kTabCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(view->TabButton(i).geometry(), QRect(10 + 56 * i, 124, 56, 24));
        EXPECT_EQ(view->TabPage(i)->geometry(),
                  QRect(10, 148, kViewSize.width() - 20, kViewSize.height() - 160));
        EXPECT_FALSE(view->TabPage(i)->isVisible()) << "pages wait for a tab to be selected";
    }
    ASSERT_EQ(view->SearchKeyCombo().count(), 2);
    EXPECT_EQ(view->SearchKeyCombo().itemText(0), text("이름"));
    EXPECT_EQ(view->SearchKeyCombo().itemData(0).toInt(), 0);
    EXPECT_EQ(view->SearchKeyCombo().itemText(1), text("부서"));
    EXPECT_EQ(view->SearchKeyCombo().itemData(1).toInt(), 1);
    EXPECT_EQ(view->SearchKeyCombo().currentIndex(), 0);
    EXPECT_EQ(view->ControlFont().families().value(0), text("굴림체"));
    EXPECT_EQ(view->ControlFont().pixelSize(), 12);
    EXPECT_EQ(view->SearchWordEdit().font(), view->ControlFont());
    // The word stretches to 4 pixels left of the search button.
    EXPECT_EQ(view->SearchWordEdit().geometry(), QRect(140, 93, kViewSize.width() - 180, 22));
    // The action buttons stand in one row, 30 pixels apart.
    EXPECT_EQ(view->ActionButton(8).geometry(), QRect(12 + 30 * 8, 62, 26, 24));
    EXPECT_EQ(view->NameLineText(), QString());
    EXPECT_EQ(view->VisiblePresenceIcon(), kOffline) << "the skin shows the offline icon first";
}

TEST_F(MainViewFixture, ThePictureShowsTheBackgroundEdgesAndThePresenceIcon) {
    const QRect icon(14, 16, 16, 16);
    const auto iconPixels = [&](const QImage& image) { return image.copy(icon); };
    const QImage offline = picture();
    ASSERT_EQ(offline.size(), kViewSize);
    EXPECT_EQ(offline.pixelColor(150, 140 + 200), kBackground) << "the page area is unpainted";
    EXPECT_NE(offline.pixelColor(2, 2), kBackground) << "the top left edge picture";
    EXPECT_NE(offline.pixelColor(kViewSize.width() - 3, kViewSize.height() - 3), kBackground)
        << "the bottom right edge picture";

    view->ShowMyState(1, false);
    const QImage online = picture();
    EXPECT_NE(iconPixels(online), iconPixels(offline));
    const QColor middle = online.pixelColor(icon.center());
    EXPECT_GT(middle.green(), middle.red()) << "the online person is green";

    view->ShowMyState(6, false);
    const QImage none = picture();
    for (int y = icon.top(); y <= icon.bottom(); ++y) {
        for (int x = icon.left(); x <= icon.right(); ++x)
            ASSERT_EQ(none.pixelColor(x, y), kBackground) << x << "," << y;
    }
}

TEST_F(MainViewFixture, TheNameLineIsDrawn) {
    const QRect nameLine(34, 14, 190, 18);
    const QImage before = picture().copy(nameLine);
    view->SetMyInfo(text("김민준:kimmj"));
    const QImage after = picture().copy(nameLine);
    EXPECT_NE(before, after);
}

TEST_F(MainViewFixture, OnlyASavedSortMethodIsWritten) {
    const struct {
        int method;
        bool save;
        int stored;
    } cases[] = {{3, true, 3}, {5, false, 3}, {0, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        view->SetUserSortMethod(c.method, c.save);
        EXPECT_EQ(CIniReader(configPath).GetInt("MessengerAppInfo", "USER_SORT_METHOD", -1),
                  c.stored);
    }
}

TEST_F(MainViewFixture, EachPresenceStateShowsItsOwnIconAndOthersNone) {
    const struct {
        int state;
        int icon;
    } cases[] = {{0, kOffline}, {1, kOnline}, {2, kAbsent}, {3, kMeeting}, {4, kPhone},
                 {5, kOther},   {6, -1},      {7, -1},      {-1, -1},      {1, kOnline}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        view->ShowMyState(c.state, false);
        EXPECT_EQ(view->VisiblePresenceIcon(), c.icon);
    }
    EXPECT_EQ(CMyInfo_::GetMyState(), 0) << "without notify the own state is not stored";
    view->ShowMyState(3, true);
    EXPECT_EQ(CMyInfo_::GetMyState(), 3);
}

TEST_F(MainViewFixture, MyInfoSplitsNamesAtHashAndColon) {
    const struct {
        const char* text;
        const char* display;
        const char* display2;
        const char* detail;
        const char* detail2;
    } cases[] = {
        {"김민준:kimmj#팀장:01#인사팀", "김민준", "kimmj", "팀장", "01"},
        {"김민준:kimmj", "김민준", "kimmj", "", ""},
        {"김민준#팀장", "김민준", "", "팀장", ""},
        {"김민준", "김민준", "", "", ""},
        {":kimmj#:01", "", "kimmj", "", "01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString status = text(c.text);
        sendViewEvent(1, &status);
        EXPECT_EQ(CMyInfo_::GetDisplayName(), text(c.display));
        EXPECT_EQ(CMyInfo_::GetDisplayName2(), text(c.display2));
        EXPECT_EQ(CMyInfo_::GetDetailName(), text(c.detail));
        EXPECT_EQ(CMyInfo_::GetDetailName2(), text(c.detail2));
        EXPECT_EQ(view->NameLineText(), text(c.display) + text(" (오프라인)"));
    }
}

TEST_F(MainViewFixture, StatusEventsOfTheOwnUserUpdateIconTrayAndNameLine) {
    showOwnUserOnline();
    ASSERT_EQ(view->NameLineText(), text("김민준 (온라인)"));

    // The directory takes the state before the view hears of it.
    CDBEmulator::Instance().SetUserState(QStringLiteral("kimmj"), 3, QString());
    const _tagServerPacket own{QStringLiteral("Icon"),
                               kMessengerServerSocketKind,
                               {QStringLiteral("kimmj"), QStringLiteral("3")}};
    sendViewEvent(3, &own);
    EXPECT_EQ(view->VisiblePresenceIcon(), kMeeting);
    EXPECT_EQ(host.trayStates, std::vector<int>{3});
    EXPECT_EQ(view->NameLineText(), text("김민준 (회의 중)"));
    EXPECT_EQ(CMyInfo_::GetMyState(), 0) << "a change the server reports is not sent back";

    const _tagServerPacket other{QStringLiteral("Icon"),
                                 kMessengerServerSocketKind,
                                 {QStringLiteral("leesy"), QStringLiteral("2")}};
    sendViewEvent(3, &other);
    EXPECT_EQ(view->VisiblePresenceIcon(), kMeeting);
    EXPECT_EQ(host.trayStates, std::vector<int>{3});

    const _tagServerPacket nick{QStringLiteral("NickName"),
                                kMessengerServerSocketKind,
                                {QStringLiteral("kimmj"), text("늘 웃자")}};
    sendViewEvent(16, &nick);
    EXPECT_EQ(view->NickNameLineText(), text("늘 웃자"));
    const _tagServerPacket otherNick{QStringLiteral("NickName"),
                                     kMessengerServerSocketKind,
                                     {QStringLiteral("leesy"), text("다른 사람")}};
    sendViewEvent(16, &otherNick);
    EXPECT_EQ(view->NickNameLineText(), text("늘 웃자"));
    view->SetNickName(QString());
    EXPECT_EQ(view->NickNameLineText(), text("대화명을입력하세요"));
    sendViewEvent(3, nullptr);  // a packet event without its packet does nothing
    EXPECT_EQ(host.trayStates.size(), 1u);
}

// The presence menu sends these commands; the own presence chosen there
// shows at once, as one the server reports does.
TEST_F(MainViewFixture, APresenceChosenHereShowsInTheTrayTipTheNameLineAndTheDirectory) {
    showOwnUserOnline();
    const QString app = CQuarrowMessengerApp::Instance().GetAppName();
    const struct {
        std::uintptr_t command;
        int state;
        const char* tip;
        const char* nameLine;
    } cases[] = {
        {CMainView::kCommandStateAway, 2, " - 자리 비움", "김민준 (자리 비움)"},
        {CMainView::kCommandStateMeeting, 3, " - 회의 중", "김민준 (회의 중)"},
        {CMainView::kCommandStatePhone, 4, " - 통화 중", "김민준 (통화 중)"},
        {CMainView::kCommandStateOther, 5, " - 다른 용무중", "김민준 (다른 용무중)"},
        {CMainView::kCommandStateOnline, 1, " - 온라인", "김민준 (온라인)"},
        {CMainView::kCommandStateOffline, 0, " - 오프라인 표시", "김민준 (오프라인)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip);
        ASSERT_EQ(sendMessage(view->handle(), WM_COMMAND, c.command, 0), 1);
        ASSERT_FALSE(host.trayStates.empty());
        EXPECT_EQ(trayTipText(app, host.trayStates.back()), app + text(c.tip));
        EXPECT_EQ(view->NameLineText(), text(c.nameLine));
        EXPECT_EQ(CDBEmulator::Instance().GetKnownUserState(QStringLiteral("kimmj")), c.state);
        EXPECT_EQ(CMyInfo_::GetMyState(), c.state);
    }
    EXPECT_EQ(host.trayStates, (std::vector<int>{2, 3, 4, 5, 1, 0}));
}

TEST_F(MainViewFixture, OfflineAsksOnlyWhenAnotherProgramsWindowIsOpen) {
    setting("OtherAppCaptionInfo", "CHAT_CLIENT_CAPTION_TEXT", text("무트홀 회의실"));
    setting("OtherAppCaptionInfo", "VIDEO_CHAT_CAPTION_TEXT", text("비스트렐 화상회의"));
    setting("OtherAppCaptionInfo", "WHITEBOARD_CAPTION_TEXT", text("화이트보드"));
    const struct {
        const char* name;
        const char* openCaption;
        std::optional<PromptAnswer> answer;
        bool changed;
    } cases[] = {
        {"no window: no question", nullptr, std::nullopt, true},
        {"No keeps everything", "비스트렐 화상회의", PromptAnswer::No, false},
        {"Yes closes", "무트홀 회의실", PromptAnswer::Yes, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host = RecordingMainViewHost();
        view->ShowMyState(1, true);
        const auto asked = prompts.requests().size();
        if (c.openCaption)
            host.openCaptions.insert(text(c.openCaption).toLower());
        if (c.answer)
            prompts.queueAnswer(*c.answer);
        EXPECT_TRUE(view->HandleCommand(CMainView::kCommandStateOffline));
        const QList<PromptRequest> requests = prompts.requests();
        ASSERT_EQ(requests.size(), asked + (c.answer ? 1 : 0));
        if (c.answer) {
            EXPECT_EQ(requests.last().text,
                      text("오프라인 표시 상태로 변경하는 경우 열려있는 대화창 및 회의실, "
                           "화상회의실이 닫힙니다."));
            EXPECT_EQ(requests.last().buttons, PromptButtons::YesNo);
            EXPECT_EQ(requests.last().icon, PromptIcon::Information);
            EXPECT_EQ(requests.last().caption, CQuarrowMessengerApp::Instance().GetAppName());
        }
        EXPECT_EQ(CMyInfo_::GetMyState(), c.changed ? 0 : 1);
        EXPECT_EQ(view->VisiblePresenceIcon(), c.changed ? kOffline : kOnline);
        const std::vector<int> trayStates = c.changed ? std::vector<int>{0} : std::vector<int>{};
        EXPECT_EQ(host.trayStates, trayStates);
        if (c.changed) {
            EXPECT_EQ(view->NameLineText(), text(" (오프라인)"));
        }
        const bool closes = c.answer == PromptAnswer::Yes;
        const QStringList allCaptions = {text("무트홀 회의실"), text("비스트렐 화상회의"),
                                         text("화이트보드")};
        EXPECT_EQ(host.closedCaptions, closes ? allCaptions : QStringList());
        EXPECT_EQ(host.openCaptions.isEmpty(), c.openCaption == nullptr || closes);
    }
}

TEST_F(MainViewFixture, TheChangeAreaCountsNegativeOffsetsFromTheFarEdges) {
    const int w = kViewSize.width();
    const int h = kViewSize.height();
    const struct {
        const char* name;
        QByteArray leftTop;
        QByteArray rightBottom;
        QRect area;
    } cases[] = {
        {"margins", "x=\"12\" y=\"12\"", "x=\"70\" y=\"20\"",
         QRect(QPoint(12, 12), QPoint(w - 71, h - 21))},
        {"negative left and top", "x=\"-60\" y=\"-40\"", "x=\"10\" y=\"10\"",
         QRect(QPoint(w - 60, h - 40), QPoint(w - 11, h - 11))},
        {"negative right and bottom", "x=\"12\" y=\"12\"", "x=\"-80\" y=\"-32\"",
         QRect(QPoint(12, 12), QPoint(79, 31))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        ASSERT_TRUE(
            view->ReadSkinViewWndInfo(skinWithChangeArea(c.leftTop, c.rightBottom), "01", error))
            << error.toStdString();
        EXPECT_EQ(view->MyStateChangeArea(), c.area);

        host.stateMenus.clear();
        QTest::mouseMove(view.get(), c.area.center());
        EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, c.area.center());
        ASSERT_EQ(host.stateMenus.size(), 1u) << "a release inside opens the presence menu";
        EXPECT_EQ(host.stateMenus[0], view->mapToGlobal(QPoint(14 + 8, 34 + 7)))
            << "at the arrow button's centre";
        QTest::mouseMove(view.get(), c.area.topLeft() - QPoint(1, 1));
        EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, c.area.topLeft() - QPoint(1, 1));
        EXPECT_EQ(host.stateMenus.size(), 1u);
    }
}

TEST_F(MainViewFixture, AChangeAreaWithCrossedEdgesTakesNoClicks) {
    QString error;
    // Left 200, right 80: no point lies between them.
    ASSERT_TRUE(view->ReadSkinViewWndInfo(
        skinWithChangeArea("x=\"200\" y=\"12\"", "x=\"-80\" y=\"-32\""), "01", error));
    EXPECT_TRUE(view->MyStateChangeArea().isEmpty());
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(100, 20));
    EXPECT_TRUE(host.stateMenus.empty());
}

TEST_F(MainViewFixture, AnUnusedChangeAreaTakesNoClicks) {
    for (const QByteArray& flag : {QByteArray("value=\"false\""), QByteArray("valu=\"true\"")}) {
        SCOPED_TRACE(flag.constData());
        QString error;
        SkinDocumentPtr document = skinWith("mvmp_use_my_state_change_area", flag);
        ASSERT_TRUE(view->ReadSkinViewWndInfo(document, "01", error)) << error.toStdString();
        EXPECT_TRUE(view->MyStateChangeArea().isEmpty());
        QTest::mouseMove(view.get(), QPoint(20, 20));
        EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(20, 20));
        EXPECT_TRUE(host.stateMenus.empty());
    }
}

TEST_F(MainViewFixture, SkinValuesThatTheViewNeedsAreRequired) {
    for (const char* name : {"mvmp_tab_page_offset_lt", "mvmp_tab_page_offset_rb"}) {
        SCOPED_TRACE(name);
        QString error;
        SkinDocumentPtr document = skinWith(name, "a=\"1\"");
        ASSERT_TRUE(document);
        EXPECT_FALSE(view->ReadSkinViewWndInfo(document, "01", error));
        EXPECT_EQ(error, text("스킨 파일을 읽을 수 없습니다(분석 오류[CMainView])."));
    }
    QString error;
    CSkinManager closed;
    EXPECT_FALSE(view->InitializeSkin("01", error, &closed, false));
    EXPECT_EQ(error, text("스킨 파일을 읽을 수 없습니다(분석 오류[0x0003])."));
}

TEST_F(MainViewFixture, TheInitialTabComesFromTheSkinAndAnUnknownNameSelectsTheBuddyTab) {
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
    const struct {
        const char* name;
        int tab;
    } cases[] = {{"tb_group_list", 1},  {"tb_user_search", 2}, {"tb_favorite_html_view", 3},
                 {"tb_plugin_page", 0}, {"tb_user_search", 2}, {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        SkinDocumentPtr document =
            skinWith("mvmp_initial_selected_tab_button", QByteArray("value=\"") + c.name + '"');
        ASSERT_TRUE(view->ReadSkinViewWndInfo(document, "01", error)) << error.toStdString();
        view->OnSkinInitialUpdate();
        for (int i = 0; i < CMainView::kTabCount; ++i) {
            EXPECT_EQ(view->TabButton(i).IsSelected(), i == c.tab) << i;
            EXPECT_EQ(view->TabPage(i)->isVisible(), i == c.tab) << i;
        }
        EXPECT_EQ(view->IsTabEndPictureShown(0), c.tab != 3);
        EXPECT_EQ(view->IsTabEndPictureShown(1), c.tab == 3) << "the last tab meets the strip end";
    }
}

TEST_F(MainViewFixture, SearchWithoutAWordWarnsAndWithOneSelectsTheSearchTab) {
    view->TabButton(1).click();
    ASSERT_TRUE(view->TabButton(1).IsSelected());
    EXPECT_TRUE(view->HandleCommand(CMainView::kCommandSearch));
    ASSERT_EQ(prompts.requests().size(), 1);
    EXPECT_EQ(prompts.requests()[0].text,
              text("검색어가 입력되지 않았습니다. 검색어를 입력하여 주세요."));
    EXPECT_EQ(prompts.requests()[0].icon, PromptIcon::Warning);
    EXPECT_TRUE(view->TabButton(1).IsSelected()) << "the pages stay as they were";
    EXPECT_FALSE(view->TabPage(2)->isVisible());

    for (const bool byEnter : {false, true}) {
        SCOPED_TRACE(byEnter);
        view->TabButton(0).click();
        view->SearchWordEdit().setText(text("김민준"));
        if (byEnter)
            QTest::keyClick(&view->SearchWordEdit(), Qt::Key_Return);
        else
            EXPECT_TRUE(view->HandleCommand(CMainView::kCommandSearch));
        EXPECT_TRUE(view->TabButton(2).IsSelected());
        EXPECT_TRUE(view->TabPage(2)->isVisible());
        EXPECT_TRUE(view->SearchWordEdit().text().isEmpty());
    }
    EXPECT_EQ(prompts.requests().size(), 1);
    // The search page takes the word and the key's item.
    CSearchUserView& page = view->SearchUserView();
    EXPECT_EQ(view->TabPage(2), &page);
    EXPECT_EQ(page.SearchWordEdit().text(), text("김민준"));
    page.ResetColumns();  // as at login completion
    view->SearchKeyCombo().setCurrentIndex(1);
    view->SearchWordEdit().setText(text("인사팀"));
    EXPECT_TRUE(view->HandleCommand(CMainView::kCommandSearch));
    EXPECT_EQ(page.SearchWordEdit().text(), text("인사팀"));
    EXPECT_EQ(page.SearchKeyCombo().currentIndex(), 1);
}

TEST_F(MainViewFixture, PresenceAndPhoneChangesReachTheSearchPage) {
    CDBEmulator::Instance().AddOrganization("kim", "D01", "", "1", text("김철수"), "1", "12", "");
    CSearchUserListCtrl& list = view->SearchUserView().ResultList();
    SearchUserRow row;
    row.id = QStringLiteral("kim");
    row.displayName = text("김철수");
    row.image = 1;
    row.presence = 1;
    ASSERT_EQ(list.AppendUserRow(row), 0);
    view->UpdateUserStatus(QStringLiteral("kim"), QStringLiteral("3"), text("회의 중"));
    EXPECT_EQ(list.GetRowPresence(0), 3);
    view->SetUserPhoneState(QStringLiteral("kim"), 3);
    EXPECT_EQ(list.GetItemText(0, CSearchUserListCtrl::PhoneColumn), text("통화중"));
}

// A top-level window of this program that counts the presence notices.
class TitledWindow : public QWidget, public MessageTarget {
public:
    explicit TitledWindow(const QString& title) { setWindowTitle(title); }
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t, std::intptr_t) override {
        if (message == UM_USER_STATUS_CHANGED)
            ++notices;
        return 0;
    }
    int notices = 0;
    WindowAdapter adapter{*this, *this, QStringLiteral("TitledWindow")};
};

TEST_F(MainViewFixture, PresenceChangesReachTheWindowsTitledAsPickersWhilePickersLive) {
    CDBEmulator::Instance().AddOrganization("kim", "D01", "", "1", text("김철수"), "1", "12", "");
    TitledWindow picker(text("사용자 선택 >> 대화창"));
    TitledWindow hidden(text("사용자 선택_HIDE"));
    TitledWindow other(text("대화 사용자 선택"));
    QWidget owner;
    TitledWindow child(text("사용자 선택"));
    child.setParent(&owner);  // not a top-level window
    const auto notify = [&] {
        view->UpdateUserStatus(QStringLiteral("kim"), QStringLiteral("3"), text("회의 중"));
        QCoreApplication::processEvents();
    };
    ASSERT_EQ(CSelectUserDialog::LivePickerCount(), 0);
    notify();
    EXPECT_EQ(picker.notices, 0) << "no picker lives";
    {
        CSelectUserDialog live(WindowHandle(), QString(), 0, false);
        ASSERT_EQ(CSelectUserDialog::LivePickerCount(), 1);
        notify();
        EXPECT_EQ(picker.notices, 1);
        EXPECT_EQ(hidden.notices, 1);
        EXPECT_EQ(other.notices, 0);
        EXPECT_EQ(child.notices, 0);
    }
    notify();
    EXPECT_EQ(picker.notices, 1);
}

TEST_F(MainViewFixture, ForwardingCommandsReachTheFrame) {
    EXPECT_TRUE(view->HandleCommand(CMainView::kCommandSystemMenu));
    EXPECT_EQ(host.systemMenus, 1);
    EXPECT_EQ(sendMessage(view->handle(), WM_COMMAND, CMainView::kCommandSkinChange, 0), 1);
    ASSERT_EQ(host.skinWindows.size(), 1u);
    EXPECT_EQ(host.skinWindows[0].size(), QSize(22, 20));
    EXPECT_EQ(host.skinWindows[0].topLeft(),
              view->mapToGlobal(QPoint(kViewSize.width() - 32 - 22, 14)));

    EXPECT_TRUE(view->HandleCommand(CMainView::kCommandMyStateArrow));
    ASSERT_EQ(host.stateMenus.size(), 1u);
    // The arrow button is 16 by 14 at (14, 34): its centre rounds toward zero.
    EXPECT_EQ(host.stateMenus[0], view->mapToGlobal(QPoint(14 + 8, 34 + 7)));
    EXPECT_FALSE(view->HandleCommand(ID_LOGOUT)) << "frame commands stay with the frame";
    EXPECT_EQ(sendMessage(view->handle(), WM_COMMAND, ID_LOGOUT, 0), 0);
}

// Each program button, clicked, asks the frame for its program; the same
// command sent to the view's handle does too.
TEST_F(MainViewFixture, SiblingProgramButtonsReachTheFrame) {
    const struct {
        int button;
        std::uintptr_t command;
        const char* call;
    } cases[] = {
        {3, CMainView::kCommandOpenMessageBox, "openMessageBox"},
        {4, CMainView::kCommandStartMoothall, "startMoothall"},
        {5, CMainView::kCommandStartVistrel, "startVistrel"},
        {6, CMainView::kCommandNewStickleNote, "newStickleNote"},
        {8, CMainView::kCommandStartDialwick, "startDialwick"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        host.siblingCalls.clear();
        CSkinBitmapButton& button = view->ActionButton(c.button);
        ASSERT_TRUE(button.isVisible());
        QTest::mouseClick(&button, Qt::LeftButton);
        const std::string call(c.call);
        EXPECT_EQ(host.siblingCalls.join(u',').toStdString(), call);
        EXPECT_EQ(sendMessage(view->handle(), WM_COMMAND, c.command, 0), 1);
        EXPECT_EQ(host.siblingCalls.join(u',').toStdString(), call + ',' + call);
    }
}

// The view in a client that logs in against the local server.
// The program's favourites page replaces the empty fourth page, placed and
// hidden as the others, shown by its tab, and given back when the view goes.
TEST_F(MainViewFixture, TheFavouritesPageIsTheFourthTabsPage) {
    const QRect pages = view->TabPage(0)->geometry();
    ClientCollaborators collaborators;
    collaborators.favoritePage = &favoritePage;
    view->SetCollaborators(collaborators);
    QWidget& page = favoritePage.widget;
    ASSERT_EQ(view->TabPage(3), &page);
    EXPECT_EQ(page.parentWidget(), view.get());
    EXPECT_EQ(page.geometry(), pages);
    EXPECT_FALSE(page.isVisible());

    view->TabButton(0).click();
    view->TabButton(3).click();
    EXPECT_TRUE(page.isVisible());
    EXPECT_FALSE(view->TabPage(0)->isVisible());
    view->resize(kViewSize + QSize(40, 30));
    EXPECT_EQ(page.size(), pages.size() + QSize(40, 30));
    view->TabButton(0).click();
    EXPECT_FALSE(page.isVisible());

    view->SetCollaborators(collaborators);
    EXPECT_EQ(view->TabPage(3), &page) << "handed again, the same page stays";
    view.reset();
    EXPECT_EQ(page.parentWidget(), nullptr) << "the page outlives the view";
}

class MainViewLoginTest : public MainViewFixture {
protected:
    void SetUp() override {
        MainViewFixture::SetUp();
        if (HasFatalFailure())
            return;
        Folders::setProgramFolderOverride(data.path());
        QString error;
        auto organisation = messengerserver::OrganisationFile::read(SAMPLE_ORGANISATION, &error);
        ASSERT_TRUE(organisation) << error.toStdString();
        server = std::make_unique<MessengerServer>(std::move(*organisation));
        ASSERT_TRUE(server->listen(0));
        CDBEmulator::Instance().Clear();
        controller = std::make_unique<LoginPageController>(page, passwords, configPath);
        windows.view = view->handle();
        windows.login = controller->handle();
        ClientServices::install(&windows);
        agent.SetIncomingPacketHandler(&handler);
        setting("MessengerServerInfo", "SERVER", QStringLiteral("127.0.0.1"));
        setting("MessengerServerInfo", "PORT", QString::number(server->port()));
    }
    void TearDown() override {
        controller.reset();
        agent.Stop();
        agent.SetIncomingPacketHandler(nullptr);
        ClientServices::install(static_cast<MainWindowServices*>(nullptr));
        server.reset();
        Folders::setProgramFolderOverride(QString());
        MainViewFixture::TearDown();
    }

    // Logs in and waits for the view's login completion.
    bool logIn() {
        controller->login(false);
        return QTest::qWaitFor(
                   [&] {
                       return CQuarrowMessengerApp::Instance().GetLoginState() ==
                                  CQuarrowMessengerApp::kLoggedIn &&
                              host.idleTimerStarts > 0;
                   },
                   kWaitMs) &&
               (session = server->sessionOfUser(QStringLiteral("kimmj"))) >= 0;
    }
    QByteArray received() const { return server->received(session); }
    // The sample organisation's departments and the users in them (a user of
    // a department outside the organisation's tree is not counted), from its
    // file.
    static QByteArray expectedDirectoryLine() {
        QFile file(QStringLiteral(SAMPLE_ORGANISATION));
        if (!file.open(QIODevice::ReadOnly))
            return "no sample organisation";
        QSet<QByteArray> departments;
        QByteArrayList userDepartments;
        QByteArray section;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QByteArrayList fields = line.split('\t');
            if (line.startsWith('['))
                section = line.trimmed();
            else if (fields.size() < 2 || line.startsWith(';'))
                continue;
            else if (section == "[departments]")
                departments.insert(fields[0]);
            else if (section == "[users]")
                userDepartments.append(fields[1]);
        }
        const auto users =
            std::count_if(userDepartments.begin(), userDepartments.end(),
                          [&](const QByteArray& id) { return departments.contains(id); });
        return "Login completed: " + QByteArray::number(users) + " users in " +
               QByteArray::number(departments.size()) + " departments.";
    }
    // Waits for the bytes the view sent after `from` bytes had arrived.
    bool waitForSentAfter(qsizetype from, const QByteArray& bytes) {
        return QTest::qWaitFor([&] { return received().mid(from) == bytes; }, kWaitMs);
    }

    std::unique_ptr<MessengerServer> server;
    clienttest::FixedLoginPage page;
    clienttest::MemoryPasswordStore passwords;
    clienttest::ClientWindows windows;
    CClientSocketIOAgent& agent = CClientSocketIOAgent::Instance();
    LinkPacketHandler handler{agent};
    std::unique_ptr<LoginPageController> controller;
    int session = -1;
};

TEST_F(MainViewLoginTest, LoginCompletionShowsOnlineStartsTheServicesAndSendsNoState) {
    CIniWriter(configPath).WriteInt("MessengerAppInfo", "USER_SORT_METHOD", 2);
    view->ShowMyState(0, false);
    const QString logPath = data.filePath(QStringLiteral("view.log"));
    CLogFile::Instance().Open(logPath, false);
    const bool loggedIn = logIn();
    CLogFile::Instance().Close();
    ASSERT_TRUE(loggedIn) << page.boxes.join(u'|').toStdString();
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logText = log.readAll();
    EXPECT_TRUE(logText.contains(expectedDirectoryLine())) << logText.right(400).constData();
    EXPECT_EQ(host.trayStates, std::vector<int>{1});
    EXPECT_EQ(host.siblingCalls.join(u',').toStdString(), "startStickle");
    EXPECT_EQ(view->VisiblePresenceIcon(), kOnline);
    EXPECT_EQ(CMyInfo_::GetMyState(), 1);
    EXPECT_EQ(host.idleTimerStarts, 1);
    EXPECT_FALSE(view->ActionButton(8).isVisible()) << "the call agent button is hidden";
    EXPECT_TRUE(view->ActionButton(7).isVisible());
    EXPECT_TRUE(view->TabButton(0).IsSelected());
    EXPECT_TRUE(view->TabPage(0)->isVisible());
    EXPECT_EQ(view->NickNameLineText(), text("대화명을입력하세요")) << "kimmj has no nickname";
    EXPECT_EQ(view->UserFilterButton().IsSelected(),
              CUserConfigurationAgent::Instance().GetListFilter());
    EXPECT_EQ(CIniReader(configPath).GetInt("MessengerAppInfo", "USER_SORT_METHOD", -1), 2)
        << "the stored sort method is read, not written";
    const qsizetype before = received().size();
    EXPECT_TRUE(view->HandleCommand(CMainView::kCommandStateOnline));
    ASSERT_TRUE(waitForSentAfter(before, "Icon\t1\f")) << received().mid(before).constData();
    EXPECT_FALSE(received().left(before).contains("Icon\t")) << "completion sends no state";
}

// Login completion points the favourites page at the server's "DeskURL".
TEST_F(MainViewLoginTest, LoginCompletionNavigatesTheFavouritesPageToTheDeskAddress) {
    const QString desk = QStringLiteral("http://127.0.0.1:9/desk?team=%ED%8C%80");
    ASSERT_TRUE(server->setConfigValue(QStringLiteral("DeskURL"), desk));
    ClientCollaborators collaborators;
    collaborators.favoritePage = &favoritePage;
    view->SetCollaborators(collaborators);
    ASSERT_TRUE(logIn());
    EXPECT_EQ(favoritePage.navigated, QStringList{desk});
}

TEST_F(MainViewLoginTest, PresenceCommandsSendTheirStates) {
    ASSERT_TRUE(logIn());
    const struct {
        std::uintptr_t command;
        QByteArray packet;
        int icon;
    } cases[] = {
        {CMainView::kCommandStateAway, "Icon\t2\f", kAbsent},
        {CMainView::kCommandStateMeeting, "Icon\t3\f", kMeeting},
        {CMainView::kCommandStatePhone, "Icon\t4\f", kPhone},
        {CMainView::kCommandStateOther, "Icon\t5\f", kOther},
        {CMainView::kCommandStateOnline, "Icon\t1\f", kOnline},
        {CMainView::kCommandStateOffline, "Icon\t0\f", kOffline},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.packet.constData());
        const qsizetype before = received().size();
        sendMessage(view->handle(), WM_COMMAND, c.command, 0);
        EXPECT_TRUE(waitForSentAfter(before, c.packet)) << received().mid(before).constData();
        EXPECT_EQ(view->VisiblePresenceIcon(), c.icon);
    }
    EXPECT_EQ(host.trayStates, (std::vector<int>{1, 2, 3, 4, 5, 1, 0}))
        << "the tray follows every presence chosen";
}

TEST_F(MainViewLoginTest, TheServersReportOfTheOwnStateChangesTheViewAndSendsNothing) {
    ASSERT_TRUE(logIn());
    ASSERT_TRUE(server->sendPacket(session, {QStringLiteral("Status"), text("김민준:kimmj#팀장")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->NameLineText().startsWith(u' '); }, kWaitMs));
    const qsizetype before = received().size();
    ASSERT_TRUE(server->sendPacket(
        session, {QStringLiteral("Icon"), QStringLiteral("kimmj"), QStringLiteral("4")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->VisiblePresenceIcon() == kPhone; }, kWaitMs));
    EXPECT_EQ(host.trayStates.back(), 4);
    EXPECT_EQ(view->NameLineText(), text("김민준 (통화 중)"));
    // What the client sends next is the first thing it sends since.
    view->HandleCommand(CMainView::kCommandStateMeeting);
    EXPECT_TRUE(waitForSentAfter(before, "Icon\t3\f")) << received().mid(before).constData();
}

TEST_F(MainViewLoginTest, KeepAliveWaitsForSevenQuietMinutesAndASeenExchange) {
    ASSERT_TRUE(logIn());
    for (int minute = 1; minute < 7; ++minute) {
        timers.advance(60000);
        QTest::qWait(20);
        ASSERT_FALSE(received().contains("Con\t")) << "minute " << minute;
    }
    const qsizetype before = received().size();
    timers.advance(60000);
    ASSERT_EQ(clock.now().time(), QTime(9, 5, 3));
    EXPECT_TRUE(waitForSentAfter(before, "Con\t953\f")) << received().mid(before).constData();
    EXPECT_EQ(received().count("Con\t"), 1) << "none went out before the seventh minute";
}

TEST_F(MainViewLoginTest, KeepAliveIsNotSentWhileTheLastExchangeTimeIsZero) {
    clock.setTickCount(0);
    ASSERT_TRUE(logIn());
    ASSERT_EQ(agent.GetLastIOTime(), 0u);
    for (int minute = 1; minute <= 10; ++minute) {
        timers.advance(60000);
        QTest::qWait(10);
    }
    EXPECT_FALSE(received().contains("Con\t")) << received().right(80).constData();
}
