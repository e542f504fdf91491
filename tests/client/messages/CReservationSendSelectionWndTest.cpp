// The reserved-sending window on the shipped skin with a clock of the
// test's own: the preset (now plus five minutes, or the owner's
// reservation), the texts of each kind, the radio buttons, the commit when
// it loses activation (but not to its own calendar), its place below the
// link, its drawing and a skin that cannot be read.

#include <memory>

#include <QApplication>
#include <QCalendarWidget>
#include <QCursor>
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "client/messages/CReservationSendSelectionWnd.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "platform/ScriptedPrompt.h"

namespace {

constexpr int kWaitMs = 20000;

// The owner's window: it counts the notices of a changed reservation.
class ReservationOwner : public platform::MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        if (message == UM_RESERVATION_CHANGED && wParam == 0 && lParam == 0)
            ++notices;
        return 0;
    }
    int notices = 0;
};

QDateTime local(int year, int month, int day, int hour, int minute, int second = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

class ReservationWindowTest : public testing::Test {
protected:
    void SetUp() override { platform::setClock(&clock); }
    void TearDown() override {
        delete window.data();
        platform::setClock(nullptr);
    }

    // Made and skinned as the owners make it, shown and active.
    void open(int kind = CReservationSendSelectionWnd::kNoteKind) {
        window =
            new CReservationSendSelectionWnd(kind, &reserved, &reservedTime, ownerWindow.handle());
        ASSERT_TRUE(window->Create());
        QString error;
        ASSERT_TRUE(window->InitializeSkin(QStringLiteral("01"), error, nullptr, false))
            << error.toStdString();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
    }
    // Another window takes the activation.
    void clickElsewhere() {
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    }
    void waitUntilClosed() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, kWaitMs));
        QCoreApplication::processEvents();
    }

    platform::ManualClock clock{local(2026, 5, 14, 10, 3, 41)};
    ReservationOwner owner;
    platform::WindowRegistration ownerWindow =
        platform::MessageDispatcher::instance().registerTarget(owner);
    bool reserved = false;
    std::int64_t reservedTime = 0;
    QPointer<CReservationSendSelectionWnd> window;
    QWidget elsewhere;
};

TEST_F(ReservationWindowTest, WithoutAReservationItShowsNowPlusFiveMinutesToSendNow) {
    struct Case {
        QDateTime now;
        QDate date;
        int hour;
        int minute;
    };
    const Case cases[] = {
        {local(2026, 5, 14, 10, 3, 41), QDate(2026, 5, 14), 10, 5},
        {local(2026, 5, 14, 9, 58), QDate(2026, 5, 14), 10, 0},
        {local(2026, 5, 14, 23, 57), QDate(2026, 5, 15), 0, 0},
        {local(2026, 12, 31, 23, 55), QDate(2027, 1, 1), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.toString(Qt::ISODate).toStdString());
        clock.advance(clock.now().msecsTo(c.now));
        ASSERT_NO_FATAL_FAILURE(open());
        EXPECT_EQ(window->ShownDate(), c.date);
        EXPECT_EQ(window->ShownHour(), c.hour);
        EXPECT_EQ(window->ShownMinute(), c.minute);
        EXPECT_FALSE(window->IsReserveChosen());
        EXPECT_TRUE(window->SendNowButton().isChecked());
        EXPECT_FALSE(window->DatePicker().isEnabled());
        EXPECT_FALSE(window->HourList().isEnabled());
        EXPECT_FALSE(window->MinuteList().isEnabled());
        delete window.data();
    }
}

TEST_F(ReservationWindowTest, AnExistingReservationIsShownRoundedDownToFiveMinutes) {
    reserved = true;
    reservedTime = local(2026, 6, 2, 14, 38, 20).toSecsSinceEpoch();
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(window->ShownDate(), QDate(2026, 6, 2));
    EXPECT_EQ(window->ShownHour(), 14);
    EXPECT_EQ(window->ShownMinute(), 35);
    EXPECT_TRUE(window->IsReserveChosen());
    EXPECT_TRUE(window->DatePicker().isEnabled());
    EXPECT_TRUE(window->HourList().isEnabled());
    EXPECT_TRUE(window->MinuteList().isEnabled());
}

TEST_F(ReservationWindowTest, ListsDateFormatAndTextsFollowTheKind) {
    struct Case {
        int kind;
        const char* info;
        const char* now;
        const char* reserve;
    };
    const Case cases[] = {
        {2, "전송하시려는 쪽지의 예약 전송을 설정합니다.", "쪽지를 즉시 전송합니다.",
         "쪽지를 아래 시간에 예약하여 전송합니다."},
        {4, "전송하시려는 파일의 예약 전송을 설정합니다.", "파일을 즉시 전송합니다.",
         "파일을 아래 시간에 예약하여 전송합니다."},
        {7, "전송하시려는 파일의 예약 전송을 설정합니다.", "파일을 즉시 전송합니다.",
         "파일을 아래 시간에 예약하여 전송합니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_NO_FATAL_FAILURE(open(c.kind));
        EXPECT_EQ(window->InfoText().text(), QString::fromUtf8(c.info));
        EXPECT_EQ(window->SendNowButton().text(), QString::fromUtf8(c.now));
        EXPECT_EQ(window->ReserveButton().text(), QString::fromUtf8(c.reserve));
        QComboBox& hours = window->HourList();
        QComboBox& minutes = window->MinuteList();
        ASSERT_EQ(hours.count(), 24);
        EXPECT_EQ(hours.itemText(0), QStringLiteral("0시"));
        EXPECT_EQ(hours.itemText(23), QStringLiteral("23시"));
        ASSERT_EQ(minutes.count(), 12);
        EXPECT_EQ(minutes.itemText(1), QStringLiteral("5분"));
        EXPECT_EQ(minutes.itemText(11), QStringLiteral("55분"));
        EXPECT_EQ(window->DatePicker().displayFormat(), QStringLiteral("yyyy년 MM월 dd일"));
        EXPECT_EQ(window->DatePicker().text(), QStringLiteral("2026년 05월 14일"));
        delete window.data();
    }
}

TEST_F(ReservationWindowTest, TheRadioButtonsSwitchTheTimeControls) {
    ASSERT_NO_FATAL_FAILURE(open());
    QTest::mouseClick(&window->ReserveButton(), Qt::LeftButton, {}, QPoint(6, 9));
    EXPECT_TRUE(window->IsReserveChosen());
    EXPECT_TRUE(window->DatePicker().isEnabled());
    EXPECT_TRUE(window->MinuteList().isEnabled());
    QTest::mouseClick(&window->SendNowButton(), Qt::LeftButton, {}, QPoint(6, 9));
    EXPECT_FALSE(window->IsReserveChosen());
    EXPECT_FALSE(window->DatePicker().isEnabled());
    EXPECT_FALSE(window->HourList().isEnabled());
}

TEST_F(ReservationWindowTest, LosingActivationCommitsTheChosenLocalTimeWithZeroSeconds) {
    ASSERT_NO_FATAL_FAILURE(open());
    QTest::mouseClick(&window->ReserveButton(), Qt::LeftButton, {}, QPoint(6, 9));
    window->DatePicker().setDate(QDate(2026, 5, 20));
    window->HourList().setCurrentIndex(17);
    window->MinuteList().setCurrentIndex(9);
    ASSERT_NO_FATAL_FAILURE(clickElsewhere());
    ASSERT_NO_FATAL_FAILURE(waitUntilClosed());
    EXPECT_TRUE(reserved);
    EXPECT_EQ(reservedTime, local(2026, 5, 20, 17, 45, 0).toSecsSinceEpoch());
    EXPECT_EQ(owner.notices, 1);
}

TEST_F(ReservationWindowTest, LosingActivationWithSendNowClearsTheReservationToNow) {
    reserved = true;
    reservedTime = local(2026, 6, 2, 14, 35).toSecsSinceEpoch();
    ASSERT_NO_FATAL_FAILURE(open());
    QTest::mouseClick(&window->SendNowButton(), Qt::LeftButton, {}, QPoint(6, 9));
    clock.advance(61000);
    ASSERT_NO_FATAL_FAILURE(clickElsewhere());
    ASSERT_NO_FATAL_FAILURE(waitUntilClosed());
    EXPECT_FALSE(reserved);
    EXPECT_EQ(reservedTime, local(2026, 5, 14, 10, 4, 42).toSecsSinceEpoch());
    EXPECT_EQ(owner.notices, 1);
}

TEST_F(ReservationWindowTest, AnOwnerThatIsGoneGetsNothingWrittenAndTheWindowCloses) {
    ASSERT_NO_FATAL_FAILURE(open());
    QTest::mouseClick(&window->ReserveButton(), Qt::LeftButton, {}, QPoint(6, 9));
    ownerWindow = platform::WindowRegistration();
    ASSERT_NO_FATAL_FAILURE(clickElsewhere());
    ASSERT_NO_FATAL_FAILURE(waitUntilClosed());
    EXPECT_FALSE(reserved);
    EXPECT_EQ(reservedTime, 0);
    EXPECT_EQ(owner.notices, 0);
}

TEST_F(ReservationWindowTest, ItsOwnCalendarDoesNotCommitAndClosingItGivesTheKeyboardBack) {
    ASSERT_NO_FATAL_FAILURE(open());
    QTest::mouseClick(&window->ReserveButton(), Qt::LeftButton, {}, QPoint(6, 9));
    QDateEdit& picker = window->DatePicker();
    QWidget* calendar = picker.calendarWidget()->window();
    // The drop-down arrow at the picker's right end.
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(picker.width() - 6, picker.height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->isVisible(); }, kWaitMs));
    QTest::qWait(50);
    ASSERT_FALSE(window.isNull()) << "the calendar took activation, and nothing was committed";
    EXPECT_EQ(owner.notices, 0);

    picker.calendarWidget()->setSelectedDate(QDate(2026, 5, 16));
    // Enter on the calendar's days chooses the date, as a click on it does.
    auto* days = picker.calendarWidget()->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    QTest::keyClick(days, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !calendar->isVisible(); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window && window->isActiveWindow(); }, kWaitMs));
    EXPECT_EQ(owner.notices, 0);
    EXPECT_EQ(picker.date(), QDate(2026, 5, 16));

    ASSERT_NO_FATAL_FAILURE(clickElsewhere());
    ASSERT_NO_FATAL_FAILURE(waitUntilClosed());
    EXPECT_TRUE(reserved);
    EXPECT_EQ(reservedTime, local(2026, 5, 16, 10, 5).toSecsSinceEpoch());
    EXPECT_EQ(owner.notices, 1);
}

TEST_F(ReservationWindowTest, OpensBelowTheLinkShiftedLeftAtTheScreensRightEdge) {
    struct Case {
        int cursorX;
        QPoint place;
    };
    const QRect link(40, 300, 200, 16);
    const QSize size(264, 100);
    const Case cases[] = {
        {100, QPoint(100, 316)},
        {535, QPoint(535, 316)},  // ends one pixel short of the edge
        {537, QPoint(536, 316)},  // it would pass the edge
        {790, QPoint(536, 316)},
    };
    for (const Case& c : cases) {
        const QPoint place =
            CReservationSendSelectionWnd::PlaceBelowLink(link, c.cursorX, size, 800);
        EXPECT_EQ(place, c.place) << c.cursorX;
    }
    // 537 + 264 reaches a screen 801 wide: shifted by one pixel only.
    EXPECT_EQ(CReservationSendSelectionWnd::PlaceBelowLink(link, 537, size, 801), QPoint(537, 316));
    EXPECT_EQ(CReservationSendSelectionWnd::PlaceBelowLink(link, 538, size, 801), QPoint(537, 316));
}

TEST_F(ReservationWindowTest, OpenSkinsItWithTheSettingAndPlacesItBelowTheLinkAtTheCursor) {
    QTemporaryDir settings;
    ASSERT_TRUE(settings.isValid());
    const QString configPath = settings.filePath(QStringLiteral("Messenger.Config"));
    CEnviromentInfo_::SetConfigFilePath(configPath);
    platform::ScriptedPrompt prompts;
    platform::setPrompt(&prompts);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect link(screen.right() - 300, 200, 150, 16);
    QCursor::setPos(QPoint(screen.right() - 100, 5));
    ASSERT_EQ(QCursor::pos(), QPoint(screen.right() - 100, 5));

    window = CReservationSendSelectionWnd::Open(2, &reserved, &reservedTime, ownerWindow.handle(),
                                                link, nullptr);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pos(), QPoint(screen.right() + 1 - 264, 216)) << "it ends at the screen edge";
    delete window.data();

    QCursor::setPos(QPoint(screen.left() + 40, 5));
    window = CReservationSendSelectionWnd::Open(2, &reserved, &reservedTime, ownerWindow.handle(),
                                                link, nullptr);
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->pos(), QPoint(screen.left() + 40, 216));
    delete window.data();
    EXPECT_TRUE(prompts.requests().isEmpty());

    CIniWriter(configPath)
        .WriteString(QStringLiteral("MessengerAppInfo"), QStringLiteral("SKIN_NAME"),
                     QStringLiteral("77"));
    window = CReservationSendSelectionWnd::Open(2, &reserved, &reservedTime, ownerWindow.handle(),
                                                link, nullptr);
    EXPECT_TRUE(window.isNull());
    ASSERT_EQ(prompts.requests().size(), 1);
    EXPECT_EQ(prompts.lastRequest().caption, QStringLiteral("스킨 초기화 오류"));
    EXPECT_TRUE(
        prompts.lastRequest().text.startsWith(QStringLiteral("스킨을 초기화할 수 없습니다.")));
    platform::setPrompt(nullptr);
    CEnviromentInfo_::SetConfigFilePath(QString());
}

TEST_F(ReservationWindowTest, IsAFramelessToolWindowOnAPaleGroundWithABlackLine) {
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(window->windowType(), Qt::Tool);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window->size(), QSize(264, 100));
    const QImage image = window->grab().toImage();
    for (const QPoint& edge : {QPoint(0, 0), QPoint(263, 50), QPoint(130, 99), QPoint(0, 60)})
        EXPECT_EQ(QColor(image.pixel(edge)), QColor(Qt::black)) << edge.x() << "," << edge.y();
    EXPECT_EQ(QColor(image.pixel(3, 97)), QColor(255, 255, 225));
    EXPECT_EQ(window->DatePicker().geometry(), QRect(26, 72, 112, 20));
    EXPECT_EQ(window->MinuteList().geometry(), QRect(200, 72, 56, 20));
}

TEST_F(ReservationWindowTest, ASkinThatCannotBeReadFailsAndTheWindowClosesItself) {
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("Skins/05")));
    platform::Folders::setProgramFolderOverride(program.path());
    window = new CReservationSendSelectionWnd(2, &reserved, &reservedTime, ownerWindow.handle());
    ASSERT_TRUE(window->Create());
    QString error;
    EXPECT_FALSE(window->InitializeSkin(QStringLiteral("05"), error, nullptr, false));
    EXPECT_FALSE(error.isEmpty());
    platform::Folders::setProgramFolderOverride(QString());
    ASSERT_NO_FATAL_FAILURE(waitUntilClosed());
    EXPECT_EQ(owner.notices, 0);
}

}  // namespace
