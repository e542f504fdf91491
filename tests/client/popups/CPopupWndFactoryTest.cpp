// The popup factory on the shipped popup skin and a screen of the test's
// choosing: reading "PopUpWnd.xml" (and the box when it cannot be read),
// the slots made at login, acquiring and freeing them in order, the
// fallback corner while logged out, the popup table with its kinds and
// sounds, the one upgrade popup, closing everything at logout and the skin
// change told to every popup.

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "client/popups/CPopupWndFactory.h"
#include "client/popups/CReceivePopupWnd.h"
#include "client/popups/NotifyEdRoutes.h"
#include "client/popups/PopupEventSounds.h"
#include "client/transfer/TransferConstants.h"
#include "core/CDBEmulator.h"
#include "core/ClientSettings.h"
#include "platform/Clock.h"
#include "platform/MessageDispatcher.h"
#include "platform/ScriptedPrompt.h"
#include "platform/TimerSource.h"
#include "tests/client/popups/FavoriteFolder.h"
#include "tests/client/popups/PopupTestKinds.h"

using platform::WindowHandle;
using popuptest::TestPopup;

namespace {

constexpr int kWaitMs = 5000;

class RecordingSounds : public PopupEventSounds {
public:
    void PlayEventSound(int kind, WindowHandle popup) override { played.push_back({kind, popup}); }
    void OnPopupClosed(WindowHandle popup) override { closed.push_back(popup); }
    void Stop() override { ++stops; }
    void Reset() override { ++resets; }

    std::vector<std::pair<int, WindowHandle>> played;
    std::vector<WindowHandle> closed;
    int stops = 0;
    int resets = 0;
};

class PopupFactoryTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        platform::setClock(&clock);
        platform::MessageDispatcher::instance().setTimerSource(&timers);
        platform::setPrompt(&prompts);
        factory.SetSounds(&sounds);
    }
    void TearDown() override {
        for (const QPointer<TestPopup>& popup : popups)
            delete popup.data();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* popup = dynamic_cast<CPopupWnd*>(window);
            if (dynamic_cast<CReceivePopupWnd*>(window) ||
                (popup && factory.KindOf(popup->handle()) >= 0))
                delete window;
        }
        platform::setPrompt(nullptr);
        platform::MessageDispatcher::instance().setTimerSource(nullptr);
        platform::setClock(nullptr);
    }

    // A popup of the test's own kind in the place the factory gives it.
    WindowHandle show(int kind = CPopupWndFactory::kNoteKind, unsigned showSeconds = 0) {
        return factory.ShowPopup(kind, [&](const CPopupWndFactory::PopupPlace& place) {
            auto* popup = new TestPopup(factory, 0, QStringLiteral("알림"), place.slotIndex,
                                        place.position, showSeconds,
                                        CPopupWnd::SkinAreas(place.skin, true));
            popups.push_back(popup);
            return popup;
        });
    }
    TestPopup* popupOf(WindowHandle window) {
        for (const QPointer<TestPopup>& popup : popups) {
            if (popup && popup->handle() == window)
                return popup.data();
        }
        return nullptr;
    }
    void closePopup(WindowHandle window) {
        QPointer<TestPopup> popup = popupOf(window);
        ASSERT_TRUE(popup);
        popup->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return popup.isNull(); }, kWaitMs));
    }
    void waitUntilAllGone() {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (const QPointer<TestPopup>& popup : popups) {
                    if (popup)
                        return false;
                }
                return true;
            },
            kWaitMs));
    }
    void setSkin(const QString& name) {
        ClientSettingsWriter().WriteString(QString::fromLatin1(settings::kMessengerAppInfo),
                                           QString::fromLatin1(settings::kSkinName), name);
    }

    FavoriteFolder folder;
    platform::ManualClock clock;
    platform::ManualTimerSource timers{clock};
    platform::ScriptedPrompt prompts;
    RecordingSounds sounds;
    // 1024 x 768 with a 30-pixel taskbar at the bottom.
    CPopupWndFactory::ScreenGeometry screen{{0, 0, 1024, 768}, {0, 0, 1024, 738}};
    CPopupWndFactory factory{[this] { return screen; }};
    std::vector<QPointer<TestPopup>> popups;
};

TEST_F(PopupFactoryTest, ReadsTheShippedPopupSkin) {
    popups::PopupSkinValues values;
    QString error;
    ASSERT_TRUE(popups::LoadPopupSkin(QStringLiteral("01"), values, error)) << error.toStdString();
    EXPECT_EQ(values.size(), QSize(200, 100));
    EXPECT_EQ(values.closeArea, (SkinRect{180, 4, 196, 20}));
    EXPECT_EQ(values.statusTextArea, (SkinRect{12, 34, 188, 82}));
    EXPECT_EQ(values.loginPictureArea, (SkinRect{12, 30, 68, 86}));
    EXPECT_EQ(values.region.ellipseWidth, 10);
    EXPECT_EQ(values.progressBar, (SkinRect{12, 80, 188, 88}));
}

TEST_F(PopupFactoryTest, APropertyMissingStopsTheReadingWithTheFormatError) {
    const SkinDocumentPtr document = CSkinManager::LoadDocument(QByteArrayLiteral(
        "<skin><property name=\"width\" value=\"150\"/><property name=\"height\" value=\"80\"/>"
        "<property name=\"status_text_ctrl_area\" left=\"1\" top=\"2\" right=\"3\" bottom=\"4\"/>"
        "</skin>"));
    ASSERT_TRUE(document);
    popups::PopupSkinValues values;
    QString error;
    EXPECT_FALSE(popups::ReadPopupSkin(document, values, error));
    EXPECT_EQ(error, QString::fromUtf8("스킨 파일을 읽을 수 없습니다(유효하지 않은 형식[PopUpWnd.xml])."));
    // What was read before the missing close area stays; nothing after it.
    EXPECT_EQ(values.size(), QSize(150, 80));
    EXPECT_EQ(values.statusTextArea, SkinRect{});
}

TEST_F(PopupFactoryTest, LoginBuildsTheSlotsFromTheTaskbarCorner) {
    factory.Initialize();
    EXPECT_TRUE(factory.IsInitialized());
    EXPECT_EQ(sounds.resets, 1);
    EXPECT_TRUE(prompts.requests().isEmpty());
    ASSERT_EQ(factory.SlotCount(), 35);
    EXPECT_EQ(factory.SlotPosition(0), QPoint(822, 638));
    EXPECT_EQ(factory.SlotPosition(6), QPoint(822, 38));
    EXPECT_EQ(factory.SlotPosition(7), QPoint(622, 638));
}

TEST_F(PopupFactoryTest, AnUnreadableSkinIsToldAndLeavesOneFallbackSlot) {
    setSkin(QStringLiteral("07"));
    factory.Initialize();
    ASSERT_EQ(prompts.requests().size(), 1);
    const platform::PromptRequest box = prompts.lastRequest();
    EXPECT_EQ(box.icon, platform::PromptIcon::Error);
    EXPECT_EQ(box.text, QString::fromUtf8("알림창 윈도우의 스킨 데이터 파일을 읽을 수 없습니다.\r\n"
                                          "알림창 윈도우가 올바르게 표시되지 않을 수 있습니다.\r\n\r\n"
                                          "스킨 파일을 읽을 수 없습니다(유효하지 않은 문서[PopUpWnd.xml])."));
    EXPECT_EQ(factory.GetSkin().size(), QSize(0, 0));
    ASSERT_EQ(factory.SlotCount(), 1);
    EXPECT_EQ(factory.SlotPosition(0), QPoint(1022, 766));
}

TEST_F(PopupFactoryTest, SlotsAreTakenLeastUsedFirstAndFreedAsPopupsGo) {
    // 404 x 204 without a taskbar holds four 200 x 100 slots.
    screen = {{0, 0, 404, 204}, {0, 0, 404, 204}};
    factory.Initialize();
    ASSERT_EQ(factory.SlotCount(), 4);
    std::vector<WindowHandle> shown;
    for (int i = 0; i < 5; ++i)
        shown.push_back(show());
    const QPoint expected[] = {{202, 102}, {202, 2}, {2, 102}, {2, 2}, {202, 102}};
    for (int i = 0; i < 5; ++i) {
        TestPopup* popup = popupOf(shown[i]);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->FinalPosition(), expected[i]) << i;
        EXPECT_EQ(popup->SlotIndex(), i % 4);
        EXPECT_EQ(popup->size(), QSize(200, 100));
    }
    // The fifth popup lies over the first in slot 0.
    EXPECT_EQ(factory.SlotUseCount(0), 2);
    closePopup(shown[2]);
    EXPECT_EQ(factory.SlotUseCount(2), 0);
    EXPECT_EQ(factory.PopupCount(), 4);
    const WindowHandle next = show();
    EXPECT_EQ(popupOf(next)->SlotIndex(), 2);
    closePopup(shown[0]);
    closePopup(shown[4]);
    EXPECT_EQ(popupOf(show())->SlotIndex(), 0);
}

TEST_F(PopupFactoryTest, APopupIsRecordedWithItsKindAndStartsItsSound) {
    factory.Initialize();
    const WindowHandle note = show(CPopupWndFactory::kNoteKind);
    const WindowHandle alert = show(CPopupWndFactory::kStayingAlertKind);
    const WindowHandle second = show(CPopupWndFactory::kStayingAlertKind);
    ASSERT_TRUE(note && alert && second);
    EXPECT_EQ(factory.KindOf(note), CPopupWndFactory::kNoteKind);
    EXPECT_EQ(factory.KindOf(alert), CPopupWndFactory::kStayingAlertKind);
    EXPECT_EQ(factory.FindPopupByKind(CPopupWndFactory::kStayingAlertKind), std::min(alert, second));
    EXPECT_FALSE(factory.FindPopupByKind(CPopupWndFactory::kFileKind));
    ASSERT_EQ(sounds.played.size(), 3u);
    EXPECT_EQ(sounds.played[0], std::make_pair(CPopupWndFactory::kNoteKind, note));
    EXPECT_EQ(sounds.played[1], std::make_pair(CPopupWndFactory::kStayingAlertKind, alert));
    // Shown in its slot without taking the focus.
    TestPopup* popup = popupOf(note);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_FALSE(popup->isActiveWindow());
    closePopup(note);
    EXPECT_EQ(factory.KindOf(note), -1);
    EXPECT_EQ(sounds.closed, std::vector<WindowHandle>{note});
}

TEST_F(PopupFactoryTest, AMakerThatMakesNothingTakesNoSlot) {
    factory.Initialize();
    const WindowHandle none =
        factory.ShowPopup(0, [](const CPopupWndFactory::PopupPlace&) { return nullptr; });
    EXPECT_FALSE(none);
    EXPECT_EQ(factory.SlotUseCount(0), 0);
    EXPECT_TRUE(sounds.played.empty());
}

TEST_F(PopupFactoryTest, ASecondUpgradePopupIsTheFirstAndPlaysNoSound) {
    factory.Initialize();
    const auto make = [&](const CPopupWndFactory::PopupPlace& place) {
        auto* popup = new TestPopup(factory, 4, QStringLiteral("up"), place.slotIndex,
                                    place.position, 0, CPopupWnd::SkinAreas(place.skin, true));
        popups.push_back(popup);
        return popup;
    };
    EXPECT_FALSE(factory.IsUpgradePopupOpen());
    const WindowHandle first = factory.ShowUpgradePopup(make);
    EXPECT_TRUE(factory.IsUpgradePopupOpen());
    EXPECT_EQ(factory.ShowUpgradePopup(make), first);
    EXPECT_EQ(popups.size(), 1u);
    EXPECT_EQ(sounds.played.size(), 1u);
    closePopup(first);
    EXPECT_FALSE(factory.IsUpgradePopupOpen());
}

TEST_F(PopupFactoryTest, LogoutClosesEveryPopupAndLaterOnesTakeTheFallbackCorner) {
    factory.Initialize();
    show();
    show();
    const int stopsAtLogin = sounds.stops;
    factory.CloseAll();
    EXPECT_EQ(sounds.stops, stopsAtLogin + 1);
    EXPECT_FALSE(factory.IsInitialized());
    EXPECT_EQ(factory.PopupCount(), 0);
    EXPECT_EQ(factory.SlotCount(), 0);
    waitUntilAllGone();
    // Logged out: every popup stands in the corner, slot 9999, and still
    // leaves the table when it goes.
    const WindowHandle first = show();
    const WindowHandle second = show();
    for (const WindowHandle window : {first, second}) {
        EXPECT_EQ(popupOf(window)->SlotIndex(), CPopupWnd::kFallbackSlot);
        EXPECT_EQ(popupOf(window)->FinalPosition(), QPoint(822, 666));
    }
    EXPECT_EQ(factory.PopupCount(), 2);
    closePopup(first);
    EXPECT_EQ(factory.PopupCount(), 1);
    EXPECT_EQ(factory.FindPopupByKind(CPopupWndFactory::kNoteKind), second);
}

TEST_F(PopupFactoryTest, APopupOfTheLastLoginGivesNothingBackToTheNewGrid) {
    factory.Initialize();
    const WindowHandle old = show();
    QPointer<TestPopup> oldPopup = popupOf(old);
    // Logged in again before the old popup handled its close.
    factory.Initialize();
    show();
    ASSERT_EQ(factory.SlotUseCount(0), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return oldPopup.isNull(); }, kWaitMs));
    EXPECT_EQ(factory.SlotUseCount(0), 1);
    EXPECT_EQ(factory.PopupCount(), 1);
}

TEST_F(PopupFactoryTest, ASkinChangeIsToldToEveryPopup) {
    factory.Initialize();
    const WindowHandle first = show();
    const WindowHandle second = show();
    factory.BroadcastSkinChanged();
    QApplication::processEvents();
    EXPECT_EQ(popupOf(first)->skinLoads, 2);
    EXPECT_EQ(popupOf(second)->skinLoads, 2);
}

CReceivePopupWnd* receivePopupOf(WindowHandle window) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* popup = dynamic_cast<CReceivePopupWnd*>(widget);
        if (popup && popup->handle() == window)
            return popup;
    }
    return nullptr;
}

TEST_F(PopupFactoryTest, ArrivingItemsGetProgressPopupsInSlotsThatFollowTheirTransfer) {
    factory.Initialize();
    PopupFactory::ReceivingItem note;
    note.text = QString::fromUtf8("홍길동 님으로부터 메시지를 받고 있습니다.");
    note.senderName = QString::fromUtf8("홍길동");
    note.filePath = QStringLiteral("/tmp/kim1.rmb");
    note.transferId = 0x10000001;
    const WindowHandle noteWindow = factory.ShowMessagePopup(note);
    PopupFactory::ReceivingItem file = note;
    file.text = QString::fromUtf8("홍길동 님으로부터 파일을 받고 있습니다.");
    const WindowHandle fileWindow = factory.ShowFilePopup(file);
    ASSERT_TRUE(noteWindow && fileWindow);
    EXPECT_EQ(factory.KindOf(noteWindow), CPopupWndFactory::kNoteKind);
    EXPECT_EQ(factory.KindOf(fileWindow), CPopupWndFactory::kFileKind);
    ASSERT_EQ(sounds.played.size(), 2u);
    EXPECT_EQ(sounds.played[1], std::make_pair(CPopupWndFactory::kFileKind, fileWindow));
    QPointer<CReceivePopupWnd> popup = receivePopupOf(noteWindow);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->FinalPosition(), QPoint(822, 638));
    EXPECT_EQ(popup->size(), QSize(200, 100));
    EXPECT_EQ(receivePopupOf(fileWindow)->FinalPosition(), QPoint(822, 538));
    EXPECT_EQ(popup->TransferId(), 0x10000001u);
    // The transfer's progress reaches the popup by its id.
    ASSERT_TRUE(platform::postMessage(noteWindow, transfer::UM_TRANSFER_PROGRESS, 40, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->Percent() == 40; }, kWaitMs));
    popup->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup.isNull(); }, kWaitMs));
    EXPECT_EQ(factory.KindOf(noteWindow), -1);
    EXPECT_EQ(factory.SlotUseCount(0), 0);
    EXPECT_EQ(factory.SlotUseCount(1), 1);
    EXPECT_FALSE(platform::postMessage(noteWindow, transfer::UM_TRANSFER_PROGRESS, 50, 0));
    // Logout closes the progress popups as well.
    QPointer<CReceivePopupWnd> filePopup = receivePopupOf(fileWindow);
    factory.CloseAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return filePopup.isNull(); }, kWaitMs));
}

// Each show operation records its popup with its kind code and starts that
// kind's sound for the popup; the sound alone has no popup.
TEST_F(PopupFactoryTest, EachKindIsRecordedWithItsCodeAndSoundsAsThatKind) {
    factory.Initialize();
    PopupFactory::SystemNotice notice;
    notice.text = QStringLiteral("notice");
    const std::vector<std::pair<WindowHandle, int>> shown{
        {factory.ShowLoginPopup(QStringLiteral("x"), QStringLiteral("kim")), 2},
        {factory.ShowWhisperPopup(QStringLiteral("x"), {}), 3},
        {factory.ShowUpgradePopup(), 4},
        {factory.ShowTextPopup(QStringLiteral("x")), 5},
        {factory.ShowSystemNotifyPopup(notice), 5},
        {factory.ShowReadConfirmPopup(QStringLiteral("kim"), QStringLiteral("x")), 9},
        {factory.ShowGroupMessagePopup(QStringLiteral("x"), QStringLiteral("/g"), false), 13},
        {factory.ShowGroupMessagePopup(QStringLiteral("x"), QStringLiteral("/g"), true), 14}};
    ASSERT_EQ(sounds.played.size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        ASSERT_TRUE(shown[i].first) << i;
        EXPECT_EQ(factory.KindOf(shown[i].first), shown[i].second) << i;
        EXPECT_EQ(sounds.played[i], std::make_pair(shown[i].second, shown[i].first)) << i;
    }
    EXPECT_EQ(factory.PopupCount(), static_cast<int>(shown.size()));
    sounds.played.clear();
    factory.PlayEventSound(PopupFactory::kUrgentGroupMessageSound);
    ASSERT_EQ(sounds.played.size(), 1u);
    EXPECT_EQ(sounds.played[0].first, PopupFactory::kUrgentGroupMessageSound);
    EXPECT_FALSE(sounds.played[0].second);
}

// --- alerts --------------------------------------------------------------------

// The alert windows, data file and popup as the factory sees them: an alert
// list that may be open, a data file that may fail, and alert popups of the
// test's kind that gather alerts under a category.
class RecordingRoutes : public NotifyEdRoutes {
public:
    explicit RecordingRoutes(CPopupWndFactory& factory, std::vector<QPointer<TestPopup>>& popups)
        : factory_(factory), popups_(popups) {}

    WindowHandle FindAlertListWindow() override { return list; }
    QString WriteAlertFile(const RoutedAlert& alert) override {
        written.push_back(alert.content);
        return fileWritten ? QStringLiteral("/data/EDoc/alert%1.ed").arg(written.size()) : QString();
    }
    void AddToAlertList(WindowHandle window, const RoutedAlert& alert, const QString& path) override {
        listed.push_back({window, alert.content + u'|' + path});
    }
    QString CategoryOf(WindowHandle popup) override { return categories.value(popup.value()); }
    bool AddToAlertPopup(WindowHandle popup, const RoutedAlert& alert) override {
        added.push_back({popup, alert.content});
        return addSucceeds;
    }
    CPopupWnd* MakeAlertPopup(int kindCode, const CPopupWndFactory::PopupPlace& place,
                              const RoutedAlert& alert) override {
        auto* popup = new TestPopup(factory_, kindCode, alert.popupText, place.slotIndex,
                                    place.position, unsigned(alert.showSeconds),
                                    CPopupWnd::SkinAreas(place.skin, true));
        popups_.push_back(popup);
        made.push_back({kindCode, alert.category});
        return popup;
    }

    WindowHandle list;
    bool fileWritten = true;
    bool addSucceeds = true;
    QHash<std::uint32_t, QString> categories;
    std::vector<QString> written;
    std::vector<std::pair<WindowHandle, QString>> listed;
    std::vector<std::pair<WindowHandle, QString>> added;
    std::vector<std::pair<int, QString>> made;

private:
    CPopupWndFactory& factory_;
    std::vector<QPointer<TestPopup>>& popups_;
};

class PopupFactoryAlertTest : public PopupFactoryTest {
protected:
    void SetUp() override {
        PopupFactoryTest::SetUp();
        CDBEmulator& directory = CDBEmulator::Instance();
        directory.Clear();
        directory.SetFetchPause([](std::chrono::milliseconds) {});
        directory.AddOrganization(QStringLiteral("leesy"), QStringLiteral("D110"), {},
                                  QStringLiteral("1"), QString::fromUtf8("이서연#대리#인사팀"));
        factory.SetNotifyEdRoutes(&routes);
        factory.Initialize();
    }
    void TearDown() override {
        CDBEmulator::Instance().SetFetchPause(nullptr);
        CDBEmulator::Instance().Clear();
        PopupFactoryTest::TearDown();
    }
    static PopupFactory::RelayedAlert alert(const char* content, int showSeconds = 0,
                                            const char* category = "") {
        PopupFactory::RelayedAlert a;
        a.senderId = QStringLiteral("leesy");
        a.content = QString::fromUtf8(content);
        a.link = QStringLiteral("http://board.example/1");
        a.showSeconds = showSeconds;
        a.category = QString::fromUtf8(category);
        return a;
    }
    void categorised(bool byCategory) {
        ASSERT_TRUE(CDBEmulator::Instance().AddConfigurationInfo(
            QStringLiteral("MESSAGE_CATEGORY:") + (byCategory ? QStringLiteral("Y") : QStringLiteral("N"))));
    }

    RecordingRoutes routes{factory, popups};
};

TEST_F(PopupFactoryAlertTest, TheRoutedAlertNamesItsSenderAndSizesItsLink) {
    PopupFactory::RelayedAlert a = alert("c");
    RoutedAlert routed = CPopupWndFactory::RouteOf(a);
    EXPECT_EQ(routed.senderName, QString::fromUtf8("이서연"));
    EXPECT_EQ(routed.popupText, QString::fromUtf8("이서연 님으로부터 알림 메세지가 도착하였습니다."));
    EXPECT_EQ(routed.link, QStringLiteral("http://board.example/1"));
    const struct {
        int width;
        int height;
        const char* link;
    } sizes[] = {{640, 480, "<S_INFO>1:640:480</S_INFO>http://board.example/1"},
                 {640, 0, "http://board.example/1"},
                 {0, 480, "http://board.example/1"}};
    for (const auto& size : sizes) {
        a.browserWidth = size.width;
        a.browserHeight = size.height;
        EXPECT_EQ(CPopupWndFactory::RouteOf(a).link, QString::fromUtf8(size.link));
    }
    a.senderId = QStringLiteral("nobody");
    a.popupText = QStringLiteral("given");
    routed = CPopupWndFactory::RouteOf(a);
    EXPECT_EQ(routed.senderName, QStringLiteral("nobody"));
    EXPECT_EQ(routed.popupText, QStringLiteral("given"));
}

TEST_F(PopupFactoryAlertTest, AStayingAlertGoesToTheOpenAlertListWithoutPopupOrSound) {
    routes.list = WindowHandle(4242);
    EXPECT_FALSE(factory.ShowNotifyEdPopup(alert("first")));
    ASSERT_EQ(routes.listed.size(), 1u);
    EXPECT_EQ(routes.listed[0].first, WindowHandle(4242));
    EXPECT_EQ(routes.listed[0].second, QStringLiteral("first|/data/EDoc/alert1.ed"));
    EXPECT_TRUE(routes.made.empty());
    EXPECT_TRUE(sounds.played.empty());
    // An alert with its own show time opens its popup whatever is open.
    const WindowHandle timed = factory.ShowNotifyEdPopup(alert("timed", 5));
    ASSERT_TRUE(timed);
    EXPECT_EQ(factory.KindOf(timed), CPopupWndFactory::kTimedAlertKind);
    EXPECT_EQ(routes.listed.size(), 1u);
}

TEST_F(PopupFactoryAlertTest, ADataFileThatCannotBeWrittenLeavesTheAlertToAPopup) {
    routes.list = WindowHandle(4242);
    routes.fileWritten = false;
    const WindowHandle popup = factory.ShowNotifyEdPopup(alert("first"));
    ASSERT_TRUE(popup);
    EXPECT_TRUE(routes.listed.empty());
    EXPECT_EQ(factory.KindOf(popup), CPopupWndFactory::kStayingAlertKind);
    ASSERT_EQ(sounds.played.size(), 1u);
    EXPECT_EQ(sounds.played[0], std::make_pair(CPopupWndFactory::kTimedAlertKind, popup));
}

TEST_F(PopupFactoryAlertTest, WithoutCategoriesStayingAlertsGatherInTheOpenAlertPopup) {
    categorised(false);
    const WindowHandle first = factory.ShowNotifyEdPopup(alert("one", 0, "board"));
    ASSERT_TRUE(first);
    EXPECT_EQ(factory.ShowNotifyEdPopup(alert("two", 0, "mail")), first);
    EXPECT_EQ(factory.ShowNotifyEdPopup(alert("three")), first);
    EXPECT_EQ(routes.made.size(), 1u);
    EXPECT_EQ(routes.added.size(), 2u);
    EXPECT_EQ(routes.added[1], std::make_pair(first, QStringLiteral("three")));
    // No sound for an alert that joins a popup.
    EXPECT_EQ(sounds.played.size(), 1u);
    // A timed alert never joins one.
    EXPECT_NE(factory.ShowNotifyEdPopup(alert("four", 3)), first);
    EXPECT_EQ(routes.made.size(), 2u);
}

TEST_F(PopupFactoryAlertTest, WithCategoriesAnAlertJoinsOnlyThePopupOfItsCategory) {
    categorised(true);
    const WindowHandle board = factory.ShowNotifyEdPopup(alert("one", 0, "board"));
    ASSERT_TRUE(board);
    routes.categories[board.value()] = QStringLiteral("board");
    const WindowHandle mail = factory.ShowNotifyEdPopup(alert("two", 0, "mail"));
    ASSERT_TRUE(mail);
    EXPECT_NE(mail, board);
    routes.categories[mail.value()] = QStringLiteral("mail");
    EXPECT_EQ(factory.ShowNotifyEdPopup(alert("three", 0, "mail")), mail);
    EXPECT_EQ(factory.ShowNotifyEdPopup(alert("four", 0, "board")), board);
    // Categories compare with case.
    EXPECT_NE(factory.ShowNotifyEdPopup(alert("five", 0, "Board")), board);
    EXPECT_EQ(routes.made.size(), 3u);
    EXPECT_EQ(routes.added.size(), 2u);
}

TEST_F(PopupFactoryAlertTest, AnAlertThatCannotJoinItsPopupOpensANewOne) {
    categorised(false);
    const WindowHandle first = factory.ShowNotifyEdPopup(alert("one"));
    routes.addSucceeds = false;
    const WindowHandle second = factory.ShowNotifyEdPopup(alert("two"));
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(routes.made.size(), 2u);
    EXPECT_EQ(popupOf(second)->SlotIndex(), 1);
}

TEST_F(PopupFactoryAlertTest, WithoutTheAlertPartsAnAlertShowsNothing) {
    factory.SetNotifyEdRoutes(nullptr);
    EXPECT_FALSE(factory.ShowNotifyEdPopup(alert("one")));
    EXPECT_EQ(factory.PopupCount(), 0);
}

}  // namespace
