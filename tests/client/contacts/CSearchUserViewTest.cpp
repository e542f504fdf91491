// The search tab as the main view holds it, skinned from the default skin:
// its skin node and layout, the order of its refusals, the searching state
// and its ends, its commands, double-click, showing and keys. Searches go
// to the local messenger server over the client's real link; where a test
// needs the tab to stay searching, the server is silent.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "client/contacts/CSearchUserDaemon.h"
#include "client/contacts/CSearchUserListCtrl.h"
#include "client/contacts/CSearchUserView.h"
#include "client/contacts/ContactMenus.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CIniWriter.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientMessages.h"
#include "platform/Cp949Codec.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "platform/ScriptedPrompt.h"
#include "platform/WindowMessages.h"
#include "skin/CSkinManager.h"
#include "tests/client/contacts/BuddyTreeLoginTest.h"
#include "tests/client/contacts/RecordingFrameActions.h"

using namespace contact_command;
using platform::PromptIcon;

namespace {

constexpr int kWaitMs = 20000;
const QString kShortWordText =
    QStringLiteral("검색어는 최소 두 자 이상 입력하셔야 합니다. 다시 입력해 주세요.");
const QString kWorkerStoppedText = QStringLiteral("이전에 요청하신 검색 작업이 중지되었습니다.");
const QString kStillSearchingText =
    QStringLiteral("현재 검색을 진행중입니다. 잠시만 기다려 주세요.");
const QString kNoUserText = QStringLiteral("검색 조건에 맞는 사용자가 존재하지 않습니다.");
const QString kSearchingText = QStringLiteral("검색중입니다. 잠시 기다려 주십시오.");

// A directory search that holds the worker inside it until released, and
// counts the searches it was asked for.
class HeldSearch {
public:
    void operator()(int, const QString&, std::vector<_tagTreeData>&) {
        std::unique_lock lock(mutex_);
        ++calls_;
        changed_.notify_all();
        changed_.wait_for(lock, std::chrono::seconds(20), [this] { return !holding_; });
    }
    void hold() {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    void release() {
        std::lock_guard lock(mutex_);
        holding_ = false;
        changed_.notify_all();
    }
    int calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
    int calls_ = 0;
};

// Records the key presses (not of Ctrl itself) that reach the tab's parent.
class KeysReaching : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Control)
                keys.append(key);
        }
        return false;
    }
    QList<int> keys;
};

// Where the counts of the searches a test asks of the worker itself go.
class CountSink : public platform::MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t) override {
        if (message == UM_SEARCH_USER_RESULT)
            counts.append(int(wParam));
        return 0;
    }
    QList<int> counts;
};

class CSearchUserViewTest : public clienttest::BuddyTreeLoginTest {
protected:
    void SetUp() override {
        const QString programFolder = platform::Folders::programFolder();
        ASSERT_TRUE(data.isValid());
        ASSERT_TRUE(QFile::link(programFolder + QStringLiteral("Skins"),
                                data.filePath(QStringLiteral("Skins"))));
        ASSERT_NO_FATAL_FAILURE(SetUpBuddyLogin(platform::WindowHandle()));
        platform::setPrompt(&prompt);
        CQuarrowMessengerApp::Instance().SetAppName(QStringLiteral("Tessaly"));
        daemon = std::make_unique<CSearchUserDaemon>(
            [this](int kind, const QString& word, std::vector<_tagTreeData>& found) {
                held(kind, word, found);
                CDBEmulator::Instance().SearchOrganization(kind, word, found);
            });
        host.resize(272, 366);
        view = new CSearchUserView(configPath, &host);
        view->SetSearchDaemon(daemon.get());
        view->SetCommandTargets({&frame, nullptr, nullptr});
        QString error;
        ASSERT_TRUE(skin.Open(QStringLiteral("01"), QStringLiteral("Messenger.xml"), error))
            << error.toStdString();
        ASSERT_TRUE(view->InitializeSkin(QStringLiteral("01"), error, &skin, false))
            << error.toStdString();
        view->setGeometry(host.rect());
        view->ResetColumns();
        host.installEventFilter(&reaching);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    void TearDown() override {
        held.release();
        delete view.data();
        daemon->Stop();
        daemon.reset();
        platform::setPrompt(nullptr);
        TearDownLocalServer();
    }

    void logInSilently() {
        ASSERT_TRUE(logIn(QStringLiteral("kimmj")));
        session = server->sessionOfUser(QStringLiteral("kimmj"));
        ASSERT_GE(session, 0);
        server->setSilent(true, session);
    }
    // The "USEARCH" packets the server has from the client so far: a marker
    // sent through the link now arrives after everything sent before.
    QByteArrayList searchesSoFar() { return packetsSoFar("USEARCH"); }
    QByteArrayList packetsSoFar(const QByteArray& command) {
        const QByteArray marker = "UDT\tkimmj\tmarker" + QByteArray::number(++markers) + "\f";
        EXPECT_TRUE(agent.Send(QString::fromLatin1(marker)));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return server->packetsReceived(session, {"UDT"}).contains(marker); }, kWaitMs));
        return server->packetsReceived(session, {command});
    }
    QByteArray searchPacket(int kind, const QString& word) const {
        return "USEARCH\t" + QByteArray::number(kind) + '\t' + platform::Cp949Codec::encode(word) +
               '\t' + view->handle().toText().toLatin1() + '\f';
    }
    void search(const QString& word) {
        view->SearchWordEdit().setText(word);
        view->StartSearch();
    }
    QStringList promptTexts() const {
        QStringList texts;
        for (const platform::PromptRequest& request : prompt.requests())
            texts.append(request.text);
        return texts;
    }
    void addRow(const char* id, const char* name, int image, int presence) {
        SearchUserRow row;
        row.id = QString::fromLatin1(id);
        row.displayName = QString::fromUtf8(name);
        row.image = image;
        row.presence = presence;
        ASSERT_GE(view->ResultList().AppendUserRow(row), 0);
    }
    void selectRows(std::initializer_list<int> rows) {
        for (int row : rows)
            view->ResultList().SetRowSelected(row, true);
    }
    std::intptr_t command(std::uintptr_t id) {
        return platform::sendMessage(view->handle(), platform::WM_COMMAND, id, 0);
    }
    void setAppSetting(const char* key, const QString& value) {
        setting("MessengerAppInfo", key, value);
    }

    platform::ScriptedPrompt prompt;
    CountSink sink;
    platform::WindowRegistration sinkWindow =
        platform::MessageDispatcher::instance().registerTarget(sink);
    CSkinManager skin;
    HeldSearch held;
    std::unique_ptr<CSearchUserDaemon> daemon;
    clienttest::RecordingFrameActions frame;
    QWidget host;
    KeysReaching reaching;
    QPointer<CSearchUserView> view;
    int session = -1;
    int markers = 0;
};

// ---- skin ----------------------------------------------------------------

TEST_F(CSearchUserViewTest, TheDefaultSkinLaysOutTheTab) {
    EXPECT_TRUE(view->IsSkinApplied());
    EXPECT_TRUE(view->IsSkinInitialized());
    EXPECT_EQ(view->BackgroundColor(), QColor(255, 255, 255));
    EXPECT_EQ(view->SearchItemLabel().text(), QStringLiteral("검색항목"));
    EXPECT_EQ(view->SearchWordLabel().text(), QStringLiteral("검 색 어"));
    const CSearchUserListCtrl& list = view->ResultList();
    ASSERT_EQ(list.GetColumnCount(), 4);
    const QStringList captions{"이름", "아이디", "통화상태", "부서"};
    const int widths[] = {130, 0, 80, 140};
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(list.model()->headerData(column, Qt::Horizontal).toString(), captions[column]);
        EXPECT_EQ(list.columnWidth(column), widths[column]) << column;
    }
    QComboBox& key = view->SearchKeyCombo();
    ASSERT_EQ(key.count(), 2);
    EXPECT_EQ(key.itemText(0), QStringLiteral("이름"));
    EXPECT_EQ(key.itemData(0).toInt(), 0);
    EXPECT_EQ(key.itemText(1), QStringLiteral("부서"));
    EXPECT_EQ(key.itemData(1).toInt(), 1);
    // The list fills the tab under the band of key and word; the button
    // keeps to the right edge.
    EXPECT_EQ(list.geometry(), QRect(0, 60, 272, 306));
    EXPECT_EQ(view->SearchButton().geometry(), QRect(272 - 8 - 26, 30, 26, 24));
    EXPECT_EQ(view->SearchWordEdit().geometry(), QRect(64, 31, 272 - 64 - 40, 22));
    EXPECT_EQ(view->SearchKeyCombo().geometry(), QRect(64, 5, 80, 22));
    EXPECT_FALSE(view->SearchingLabel().isVisible());
}

// Each column with a width shows its caption in the header as the tab
// opens, the last one too, although the columns reach past the list's edge.
TEST_F(CSearchUserViewTest, EveryColumnShowsItsCaptionAsTheTabOpens) {
    QHeaderView& header = *view->ResultList().header();
    ASSERT_TRUE(header.isVisible());
    const QImage shown = header.grab().toImage();
    for (int column : {0, 2, 3}) {
        SCOPED_TRACE(column);
        const QRect section = QRect(header.sectionViewportPosition(column), 0,
                                    header.sectionSize(column), header.height()) &
                              shown.rect();
        ASSERT_GT(section.width(), 30) << "part of the column is in view";
        int captionPixels = 0;
        for (int y = section.top() + 2; y < section.bottom() - 1; ++y)
            for (int x = section.left() + 2; x < section.right() - 1; ++x)
                captionPixels += qGray(shown.pixel(x, y)) < 90;
        EXPECT_GT(captionPixels, 20);
    }
}

TEST_F(CSearchUserViewTest, TheSkinNodeGivesTheBackgroundOrTheReadFails) {
    const QString readError =
        QStringLiteral("스킨 파일을 읽을 수 없습니다(분석 오류[CSearchUserView]).");
    const struct {
        const char* name;
        const char* xml;
        bool read;
        QColor colour;
    } cases[] = {
        {"its colour",
         "<skin><tab_page name=\"search_user_view\"><property name=\"suvt_background_color\" "
         "value=\"1,2,3\"/></tab_page></skin>",
         true, QColor(1, 2, 3)},
        {"no colour", "<skin><tab_page name=\"search_user_view\"/></skin>", true,
         QColor(255, 255, 255)},
        {"another page's node", "<skin><tab_page name=\"my_list_tree\"/></skin>", false,
         QColor(255, 255, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSearchUserView page(configPath);
        QString error = QStringLiteral("before");
        EXPECT_EQ(page.ReadSkinViewWndInfo(CSkinManager::LoadDocument(c.xml), "01", error), c.read);
        EXPECT_EQ(error, c.read ? QString() : readError);
        if (c.read) {
            EXPECT_EQ(page.BackgroundColor(), c.colour);
        }
    }
    CSearchUserView page(configPath);
    QString error;
    EXPECT_FALSE(page.ReadSkinViewWndInfo(nullptr, "01", error));
    EXPECT_EQ(error, readError);
}

TEST_F(CSearchUserViewTest, ACheckOnlyReadAppliesNothingAndAMissingElementFails) {
    CSearchUserView checked(configPath);
    QString error;
    ASSERT_TRUE(checked.InitializeSkin(QStringLiteral("01"), error, &skin, true))
        << error.toStdString();
    EXPECT_FALSE(checked.IsSkinApplied());
    EXPECT_FALSE(checked.IsSkinInitialized());
    EXPECT_EQ(checked.ResultList().GetColumnCount(), 0);

    const auto withoutButton = CSkinManager::LoadDocument(
        "<skin><tab_page name=\"search_user_view\"/>"
        "<object_picture_obj name=\"suvt_po_search_title_left\"/>"
        "<object_picture_obj name=\"suvt_po_search_title_right\"/>"
        "<object_picture_obj name=\"suvt_po_search_title_middle\"/></skin>");
    CSkinManager manager(withoutButton, data.path());
    CSearchUserView broken(configPath);
    error.clear();
    EXPECT_FALSE(broken.InitializeSkin(QStringLiteral("01"), error, &manager, false));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(broken.IsSkinApplied());
}

// ---- the searching label ------------------------------------------------

TEST(SearchingLabelGeometry, SitsAboveTheMiddleOfTheRowsAndFifteenBelowItsTop) {
    const struct {
        QSize client;
        int header;
        QRect label;
    } cases[] = {
        {{272, 300}, 20, QRect(0, 90, 272, 105)},  // 280 / 2 - 50
        {{272, 301}, 20, QRect(0, 90, 272, 105)},  // the half is rounded down
        {{100, 100}, 0, QRect(0, 0, 100, 15)},
        {{100, 40}, 20, QRect(0, -40, 100, -25)},  // too low: above the rows
        {{100, 10}, 30, QRect(0, -60, 100, -45)},  // toward zero, as the division goes
    };
    for (const auto& c : cases) {
        const QRect got = CSearchUserView::SearchingLabelRect(c.client, c.header);
        EXPECT_EQ(got.x(), c.label.x());
        EXPECT_EQ(got.y(), c.label.y()) << c.client.height() << " " << c.header;
        EXPECT_EQ(got.width(), c.label.width());
        EXPECT_EQ(got.height(), c.label.height()) << c.client.height() << " " << c.header;
    }
}

// ---- searching ------------------------------------------------------------

TEST_F(CSearchUserViewTest, RefusalsComeInTheirOrder) {
    ASSERT_NO_FATAL_FAILURE(logInSilently());
    // Too short: the word is selected for typing again.
    search(QStringLiteral(" \t가"));
    EXPECT_EQ(promptTexts(), QStringList{kShortWordText});
    EXPECT_EQ(prompt.requests().last().icon, PromptIcon::Warning);
    EXPECT_EQ(view->SearchWordEdit().selectedText(), QStringLiteral(" \t가"));
    EXPECT_EQ(host.focusWidget(), &view->SearchWordEdit());
    EXPECT_FALSE(view->IsSearching());

    // The worker still searches: it is stopped, and nothing is sent, even
    // for a word that is long enough.
    held.hold();
    ASSERT_TRUE(
        daemon->RequestSearch(&view->ResultList(), 0, QStringLiteral("앞"), sinkWindow.handle()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.calls() == 1; }, kWaitMs));
    search(QStringLiteral("김민"));
    EXPECT_EQ(promptTexts(), (QStringList{kShortWordText, kWorkerStoppedText}));
    EXPECT_EQ(prompt.requests().last().icon, PromptIcon::Information);
    EXPECT_FALSE(daemon->IsSearching());
    EXPECT_FALSE(view->IsSearching());
    held.release();
    EXPECT_TRUE(searchesSoFar().isEmpty());

    // Sent: searching, with key and word locked.
    view->SearchKeyCombo().setCurrentIndex(1);
    search(QStringLiteral("\t인사\f팀"));
    EXPECT_EQ(searchesSoFar(), QByteArrayList{searchPacket(1, QStringLiteral("인사팀"))});
    EXPECT_TRUE(view->IsSearching());
    EXPECT_EQ(view->SearchKind(), 1);
    EXPECT_EQ(view->KeptSearchWord(), QStringLiteral("인사팀"));
    EXPECT_FALSE(view->SearchKeyCombo().isEnabled());
    EXPECT_FALSE(view->SearchWordEdit().isEnabled());
    EXPECT_TRUE(view->SearchingLabel().isVisible());
    EXPECT_EQ(view->SearchingLabel().text(), kSearchingText);
    EXPECT_EQ(prompt.requests().size(), 2);

    // While the server searches, only the first refusal shows, and the
    // worker is left alone.
    held.hold();
    ASSERT_TRUE(
        daemon->RequestSearch(&view->ResultList(), 0, QStringLiteral("뒤"), sinkWindow.handle()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.calls() == 2; }, kWaitMs));
    search(QStringLiteral("가"));
    EXPECT_EQ(promptTexts().last(), kStillSearchingText);
    EXPECT_EQ(prompt.requests().last().icon, PromptIcon::Warning);
    EXPECT_EQ(prompt.requests().size(), 3);
    EXPECT_TRUE(daemon->IsSearching());
    held.release();
    EXPECT_EQ(searchesSoFar().size(), 1);
}

TEST_F(CSearchUserViewTest, TheLabelSitsInTheListWhileSearching) {
    ASSERT_NO_FATAL_FAILURE(logInSilently());
    search(QStringLiteral("김민"));
    ASSERT_TRUE(view->IsSearching());
    const CSearchUserListCtrl& list = view->ResultList();
    const QRect client = list.contentsRect();
    const QRect expected =
        CSearchUserView::SearchingLabelRect(client.size(), list.header()->height())
            .translated(client.topLeft());
    EXPECT_EQ(view->SearchingLabel().geometry(), expected);
    EXPECT_EQ(view->SearchingLabel().parentWidget(), &list);
    // It follows the list's size.
    host.resize(300, 500);
    view->setGeometry(host.rect());
    const QRect grown = list.contentsRect();
    EXPECT_EQ(view->SearchingLabel().geometry(),
              CSearchUserView::SearchingLabelRect(grown.size(), list.header()->height())
                  .translated(grown.topLeft()));
    EXPECT_GT(view->SearchingLabel().geometry().y(), expected.y());
}

TEST_F(CSearchUserViewTest, TheEndHandsTheSearchToTheWorkerWhichReportsItsCount) {
    ASSERT_NO_FATAL_FAILURE(logInSilently());
    view->SearchKeyCombo().setCurrentIndex(1);
    search(QStringLiteral("인사팀"));
    ASSERT_TRUE(view->IsSearching());
    platform::sendMessage(view->handle(), UM_SEARCH_USER_DONE, 0, 0);
    EXPECT_FALSE(view->IsSearching());
    EXPECT_TRUE(view->SearchKeyCombo().isEnabled());
    EXPECT_TRUE(view->SearchWordEdit().isEnabled());
    EXPECT_FALSE(view->SearchingLabel().isVisible());
    EXPECT_EQ(view->KeptSearchWord(), QString());
    EXPECT_EQ(view->SearchKind(), 0);
    // The directory holds the department's users from the login.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->ResultList().GetItemCount() == 3; }, kWaitMs));
    EXPECT_TRUE(view->ResultList().FindColumnText(CSearchUserListCtrl::IdColumn, "kimmj"));
    QTest::qWait(50);
    EXPECT_TRUE(prompt.requests().isEmpty()) << "rows were found";

    // A count of 0 tells the user so.
    platform::sendMessage(view->handle(), UM_SEARCH_USER_RESULT, 0, 0);
    ASSERT_EQ(promptTexts(), QStringList{kNoUserText});
    EXPECT_EQ(prompt.requests().last().icon, PromptIcon::Error);
    platform::sendMessage(view->handle(), UM_SEARCH_USER_RESULT, 2, 0);
    EXPECT_EQ(prompt.requests().size(), 1);
}

TEST_F(CSearchUserViewTest, WithoutItsEndTheSearchStopsAfterTheTimeOutAndALateEndIsIgnored) {
    ASSERT_NO_FATAL_FAILURE(logInSilently());
    search(QStringLiteral("김민"));
    ASSERT_TRUE(view->IsSearching());
    timers.advance(CSearchUserView::kSearchEndTimeoutMs - 1);
    EXPECT_TRUE(view->IsSearching());
    timers.advance(1);
    EXPECT_FALSE(view->IsSearching());
    EXPECT_TRUE(view->SearchKeyCombo().isEnabled());
    EXPECT_TRUE(view->SearchWordEdit().isEnabled());
    EXPECT_FALSE(view->SearchingLabel().isVisible());

    // The end that comes now belongs to no search: the worker is not asked.
    platform::sendMessage(view->handle(), UM_SEARCH_USER_DONE, 0, 0);
    QTest::qWait(50);
    EXPECT_EQ(held.calls(), 0);
    EXPECT_FALSE(daemon->IsSearching());

    // A new search goes out.
    search(QStringLiteral("김민"));
    EXPECT_TRUE(view->IsSearching());
    EXPECT_EQ(searchesSoFar(), QByteArrayList(2, searchPacket(0, QStringLiteral("김민"))));
    EXPECT_TRUE(prompt.requests().isEmpty());
}

TEST_F(CSearchUserViewTest, LogoutClearsTheTabAndEndsTheSearch) {
    ASSERT_NO_FATAL_FAILURE(logInSilently());
    addRow("kimmj", "김민준", 1, 1);
    search(QStringLiteral("김민"));
    ASSERT_TRUE(view->IsSearching());
    view->ClearResults();
    EXPECT_FALSE(view->IsSearching());
    EXPECT_EQ(view->SearchKeyCombo().count(), 0);
    EXPECT_EQ(view->ResultList().GetItemCount(), 0);
    EXPECT_EQ(view->ResultList().GetColumnCount(), 4);
    EXPECT_EQ(view->SearchWordEdit().text(), QString());
    EXPECT_TRUE(view->SearchWordEdit().isEnabled());
    EXPECT_FALSE(view->SearchingLabel().isVisible());
    // Nothing waits any more: the time-out finds nothing to end.
    timers.advance(CSearchUserView::kSearchEndTimeoutMs);
    platform::sendMessage(view->handle(), UM_SEARCH_USER_DONE, 0, 0);
    QTest::qWait(50);
    EXPECT_EQ(held.calls(), 0);
    // At the next login the key comes back.
    view->ResetColumns();
    EXPECT_EQ(view->SearchKeyCombo().count(), 2);
    EXPECT_EQ(view->SearchKeyCombo().currentIndex(), 0);
}

TEST_F(CSearchUserViewTest, WithTheLinkDownNothingIsSentAndTheTabStaysIdle) {
    search(QStringLiteral("김민"));
    EXPECT_FALSE(view->IsSearching());
    EXPECT_TRUE(view->SearchWordEdit().isEnabled());
    EXPECT_TRUE(prompt.requests().isEmpty());
}

// ---- commands ---------------------------------------------------------

TEST_F(CSearchUserViewTest, AnOfflineUserOfTheThirdIconSetIsOffline) {
    addRow("park", "박영수", 16, 0);  // offline, detail number 2
    addRow("kang", "강하늘", 9, 1);   // online, detail number 1
    selectRows({0});
    EXPECT_EQ(command(Chat), 1);
    EXPECT_EQ(promptTexts(), QStringList{QStringLiteral("박영수님은 오프라인입니다.")});
    for (std::uintptr_t id : {VideoChat, VoiceChat, contact_command::RemoteControl})
        EXPECT_EQ(command(id), 1);
    EXPECT_TRUE(frame.calls.isEmpty());
    view->ResultList().SetRowSelected(0, false);
    selectRows({1});
    command(Chat);
    command(VideoChat);
    EXPECT_EQ(frame.calls, (QStringList{"StartWhisper [kang]", "StartWhisperCommand [kang] 10"}));
}

TEST_F(CSearchUserViewTest, CommandsActOnTheSelectedRowsInListOrder) {
    addRow("a1", "가", 1, 1);
    addRow("b2", "나", 2, 2);
    addRow("c3", "다", 0, 0);
    selectRows({2, 0});
    command(Note);
    command(File);
    command(UserInfo);  // two rows: nothing
    command(CallOffice);
    EXPECT_EQ(frame.calls, (QStringList{"SendMessageToUsers [a1,c3]", "SendFileToUsers [a1,c3]"}));
    EXPECT_EQ(promptTexts(), QStringList{QStringLiteral("한 사람을 선택해 주시기 바랍니다.")});
    EXPECT_EQ(command(DeleteGroup), 0);
}

TEST_F(CSearchUserViewTest, DoubleClickFollowsTheSetting) {
    addRow("a1", "가영", 1, 1);
    selectRows({0});
    const struct {
        const char* setting;  // nullptr: absent
        bool useSms;
        const char* call;  // nullptr: none
    } cases[] = {
        {nullptr, false, "StartWhisper [a1]"},    {"M", false, "SendMessageToUsers [a1]"},
        {"F", false, "SendFileToUsers [a1]"},     {"P", false, "CallOfficePhone [a1]"},
        {"S", true, "SendSmsIfAvailable [a1] 1"}, {"S", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "absent");
        frame.calls.clear();
        CDBEmulator::Instance().AddConfigurationInfo(c.useSms ? "USE_SMS:Y" : "USE_SMS:N");
        if (c.setting)
            setAppSetting("USER_DBLCLK_ACTION", QString::fromLatin1(c.setting));
        // The list's notice of a double-click on its row.
        CSearchUserListCtrl& list = view->ResultList();
        emit list.doubleClicked(list.model()->index(0, 0));
        EXPECT_EQ(frame.calls, c.call ? QStringList{QString::fromUtf8(c.call)} : QStringList{});
    }
}

// ---- showing --------------------------------------------------------

TEST_F(CSearchUserViewTest, ShowingTheTabEmptiesListAndWordAndFocusesTheWord) {
    view->hide();
    addRow("a1", "가영", 1, 1);
    view->SearchKeyCombo().setCurrentIndex(1);
    view->SearchWordEdit().setText(QStringLiteral("영업"));
    view->SearchWordEdit().setInputMethodHints(Qt::ImhPreferLatin);
    view->show();
    EXPECT_EQ(view->ResultList().GetItemCount(), 0);
    EXPECT_EQ(view->ResultList().GetColumnCount(), 4);
    EXPECT_EQ(view->SearchWordEdit().text(), QString());
    EXPECT_EQ(view->SearchKeyCombo().currentIndex(), 0);
    EXPECT_FALSE(view->SearchWordEdit().inputMethodHints().testFlag(Qt::ImhPreferLatin));
    view->ResultList().setFocus();
    timers.advance(CSearchUserView::kFocusDelayMs - 1);
    EXPECT_NE(host.focusWidget(), &view->SearchWordEdit());
    timers.advance(1);
    EXPECT_EQ(host.focusWidget(), &view->SearchWordEdit());

    // Hiding it empties them too.
    addRow("a1", "가영", 1, 1);
    view->SearchWordEdit().setText(QStringLiteral("영업"));
    view->hide();
    EXPECT_EQ(view->ResultList().GetItemCount(), 0);
    EXPECT_EQ(view->SearchWordEdit().text(), QString());
}

TEST_F(CSearchUserViewTest, HidingOrMinimisingTheWholeWindowKeepsRowsAndWord) {
    const struct {
        const char* name;
        void (*away)(QWidget&);
        void (*back)(QWidget&);
    } cases[] = {
        {"to the tray and back", [](QWidget& window) { window.hide(); },
         [](QWidget& window) { window.show(); }},
        {"a new window flag",
         [](QWidget& window) { window.setWindowFlag(Qt::WindowStaysOnTopHint, true); },
         [](QWidget& window) { window.show(); }},
        {"minimised and restored", [](QWidget& window) { window.showMinimized(); },
         [](QWidget& window) { window.showNormal(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->ResultList().DeleteAllItems();
        addRow("a1", "가영", 1, 1);
        view->SearchKeyCombo().setCurrentIndex(1);
        view->SearchWordEdit().setText(QStringLiteral("영업"));
        c.away(host);
        QCoreApplication::processEvents();
        c.back(host);
        QCoreApplication::processEvents();
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(view->ResultList().GetItemCount(), 1);
        EXPECT_EQ(view->SearchWordEdit().text(), QStringLiteral("영업"));
        EXPECT_EQ(view->SearchKeyCombo().currentIndex(), 1);
    }
}

// ---- keys -------------------------------------------------------------

TEST_F(CSearchUserViewTest, CtrlKeysRunTheirCommandsWhereverTheFocusIs) {
    addRow("a1", "가영", 1, 1);
    selectRows({0});
    CDBEmulator::Instance().AddConfigurationInfo("USE_SMS:Y");
    const struct {
        Qt::Key key;
        const char* call;
    } cases[] = {
        {Qt::Key_W, "StartWhisper [a1]"},           {Qt::Key_M, "SendMessageToUsers [a1]"},
        {Qt::Key_F, "SendFileToUsers [a1]"},        {Qt::Key_U, "ShowUserInfo [a1]"},
        {Qt::Key_S, "StartWhisperCommand [a1] 10"}, {Qt::Key_K, "StartWhisperCommand [a1] 11"},
        {Qt::Key_O, "StartWhisperCommand [a1] 17"}, {Qt::Key_P, "SendSmsIfAvailable [a1] 1"},
    };
    for (QWidget* focus : std::initializer_list<QWidget*>{
             &view->ResultList(), &view->SearchWordEdit(), &view->SearchKeyCombo()}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(focus->metaObject()->className()) + " " + c.call);
            frame.calls.clear();
            focus->setFocus();
            QTest::keyClick(focus, c.key, Qt::ControlModifier);
            EXPECT_EQ(frame.calls, QStringList{QString::fromUtf8(c.call)});
        }
    }
    // Ctrl+L is the tab's too: without the group dialogs it adds nobody.
    QTest::keyClick(&view->ResultList(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(reaching.keys.isEmpty());
}

TEST_F(CSearchUserViewTest, HiddenUserInformationAndSmsWithoutTheServer) {
    addRow("a1", "가영", 1, 1);
    selectRows({0});
    setAppSetting("HIDE_USER_INFO", QStringLiteral("1"));
    CSearchUserListCtrl& list = view->ResultList();
    list.setFocus();
    // Ctrl+U does nothing and is taken; Ctrl+P goes on to the window.
    QTest::keyClick(&list, Qt::Key_U, Qt::ControlModifier);
    EXPECT_TRUE(reaching.keys.isEmpty());
    QTest::keyClick(&list, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(frame.calls.isEmpty());
    EXPECT_EQ(reaching.keys, QList<int>{Qt::Key_P});
}

TEST_F(CSearchUserViewTest, CopyCutAndPasteGoToTheWord) {
    addRow("a1", "가영", 1, 1);
    selectRows({0});
    QLineEdit& word = view->SearchWordEdit();
    word.setText(QStringLiteral("김민준"));
    word.setSelection(0, 2);
    CSearchUserListCtrl& list = view->ResultList();
    list.setFocus();
    QApplication::clipboard()->setText(QStringLiteral("전"));
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("김민"));
    QTest::keyClick(&list, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(word.text(), QStringLiteral("준"));
    word.setCursorPosition(1);
    QTest::keyClick(&list, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(word.text(), QStringLiteral("준김민"));
    EXPECT_TRUE(frame.calls.isEmpty());
    EXPECT_TRUE(reaching.keys.isEmpty());
}

TEST_F(CSearchUserViewTest, EnterSearchesOnlyFromTheWord) {
    view->SearchWordEdit().setText(QStringLiteral("가"));
    QTest::keyClick(&view->ResultList(), Qt::Key_Return);
    EXPECT_TRUE(prompt.requests().isEmpty());
    QTest::keyClick(&view->SearchWordEdit(), Qt::Key_Return);
    EXPECT_EQ(promptTexts(), QStringList{kShortWordText});
    QTest::keyClick(&view->SearchWordEdit(), Qt::Key_Enter);
    EXPECT_EQ(prompt.requests().size(), 2);
}

TEST_F(CSearchUserViewTest, TheSearchButtonAndItsCommandStartTheSearch) {
    view->SearchWordEdit().setText(QStringLiteral("가"));
    view->SearchButton().click();
    EXPECT_EQ(command(CSearchUserView::kCommandSearch), 1);
    EXPECT_EQ(promptTexts(), (QStringList{kShortWordText, kShortWordText}));
}

// ---- the worker's rows ----------------------------------------------------

TEST(SearchUserListRows, ABatchIsOneInsertionOfTheUsersNotListedYet) {
    CSearchUserListCtrl list;
    for (int column = 0; column < 4; ++column)
        list.InsertColumn(column, QString());
    const auto row = [](const char* id, const char* name) {
        SearchUserRow made;
        made.id = QString::fromLatin1(id);
        made.displayName = QString::fromUtf8(name);
        made.phoneText = searchlist::kNoPhoneText;
        made.department = QStringLiteral("인사팀");
        made.image = 9;
        made.presence = 1;
        return made;
    };
    ASSERT_EQ(list.AppendUserRow(row("kimmj", "김민정")), 0);
    QSignalSpy inserted(&list.Rows(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&list.Rows(), &QAbstractItemModel::dataChanged);
    const std::vector<SearchUserRow> batch{row("leesy", "이서연"), row("kimmj", "김민정"),
                                           row("parkjh", "박지훈"), row("leesy", "이서연")};
    EXPECT_EQ(list.AppendSearchRows(batch), 2);
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted.front().at(1).toInt(), 1);
    EXPECT_EQ(inserted.front().at(2).toInt(), 2);
    EXPECT_TRUE(changed.isEmpty());
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(1, CSearchUserListCtrl::IdColumn), QStringLiteral("leesy"));
    EXPECT_EQ(list.GetItemText(2, CSearchUserListCtrl::NameColumn), QStringLiteral("박지훈"));
    EXPECT_EQ(list.GetItemText(2, CSearchUserListCtrl::PhoneColumn), searchlist::kNoPhoneText);
    EXPECT_EQ(list.GetItemText(2, CSearchUserListCtrl::DepartmentColumn), QStringLiteral("인사팀"));
    EXPECT_EQ(list.GetRowImage(2), 9);
    EXPECT_EQ(list.GetRowPresence(2), 1);
    EXPECT_EQ(list.AppendSearchRows({row("parkjh", "박지훈")}), 0);
    EXPECT_EQ(inserted.size(), 1);
}

// Users of a department the directory lacks: the worker asks the server for
// it once in the search, and the rows before the first of them are in the
// list while it waits for the answer.
TEST_F(CSearchUserViewTest, ADepartmentTheDirectoryLacksIsAskedForOnceAfterTheRowsBeforeIt) {
    ASSERT_NO_FATAL_FAILURE(logInSilently());
    const QString missing = QStringLiteral("GHOSTDEPT");
    struct User {
        const char* id;
        QString parent;
    };
    const User users[] = {{"ghost1", "0"},
                          {"ghost2", "0"},
                          {"ghost3", missing},
                          {"ghost4", missing},
                          {"ghost5", missing}};
    std::vector<_tagTreeData> found;
    CDBEmulator& directory = CDBEmulator::Instance();
    for (const User& user : users) {
        const QString id = QString::fromLatin1(user.id);
        const QString name = id + QStringLiteral("#사원");
        directory.AddOrganization(id, user.parent, QString(), QStringLiteral("1"), name);
        _tagTreeData entry;
        entry.strID = id;
        entry.strParentID = user.parent;
        entry.strName = name;
        entry.nState = 1;
        found.push_back(entry);
    }
    std::atomic<int> listed{0};
    std::atomic<bool> waited{false};
    std::atomic<bool> rowsBeforeTheFetch{false};
    directory.SetFetchPause([&](std::chrono::milliseconds) {
        if (waited.exchange(true))
            return;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (listed.load() < 2 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        rowsBeforeTheFetch = listed.load() >= 2;
    });
    CSearchUserDaemon worker(
        [&](int, const QString&, std::vector<_tagTreeData>& out) { out = found; });
    CSearchUserListCtrl& list = view->ResultList();
    ASSERT_TRUE(worker.RequestSearch(&list, 0, QStringLiteral("ghost"), sinkWindow.handle()));
    const bool counted = QTest::qWaitFor(
        [&] {
            listed = list.GetItemCount();
            return !sink.counts.isEmpty();
        },
        kWaitMs);
    worker.Stop();
    directory.SetFetchPause(nullptr);
    ASSERT_TRUE(counted);
    EXPECT_EQ(sink.counts, QList<int>{5});
    ASSERT_EQ(list.GetItemCount(), 5);
    EXPECT_EQ(list.GetItemText(4, CSearchUserListCtrl::IdColumn), QStringLiteral("ghost5"));
    EXPECT_EQ(list.GetItemText(4, CSearchUserListCtrl::DepartmentColumn), QString());
    EXPECT_TRUE(rowsBeforeTheFetch);
    const QByteArray fetch = "UDT\tkimmj\t" + missing.toLatin1() + '\f';
    EXPECT_EQ(packetsSoFar("UDT").count(fetch), 1);
}

}  // namespace
