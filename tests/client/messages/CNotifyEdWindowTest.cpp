// The alert window offscreen on alert files put together from the file
// grammar (under the plain and the read-marked name): what it shows, its
// window class by kind, the link button by link, following a local-port
// link to an in-test listener and a browser link to a recording host, delete
// with both answers, the read error, another file shown on request, the
// first touch, a skin change and a picture of it.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "client/messages/AlertWindows.h"
#include "client/messages/CNotifyEdFrameWnd.h"
#include "client/messages/CNotifyEdView.h"
#include "client/messages/NotifyEdMessages.h"
#include "client/popups/PopupMessages.h"
#include "platform/Clock.h"
#include "platform/TimerSource.h"
#include "client/messages/FrameAttention.h"
#include "platform/ui/WindowAdapter.h"
#include "tests/client/messages/AlertTestSupport.h"
#include "tests/client/messages/MessagesTestSupport.h"
#include "tests/support/PicturePath.h"

namespace {

using alerttest::Alert;
using alerttest::u;

class CNotifyEdWindowTest : public notetest::NoteWindowTest {
protected:
    void SetUp() override {
        notetest::NoteWindowTest::SetUp();
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("EDoc")));
        platform::setClock(&clock);
        AlertLinkHost::Install(&browsers);
    }
    void TearDown() override {
        for (const QPointer<CNotifyEdFrameWnd>& window : opened)
            delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AlertLinkHost::Install(nullptr);
        platform::setClock(nullptr);
        notetest::NoteWindowTest::TearDown();
    }

    QString AlertFolder() const { return folder.filePath(QStringLiteral("EDoc")) + u'/'; }
    QString Write(const Alert& alert, bool readMarked = true) {
        return alerttest::WriteAlert(AlertFolder(), alert, ++seconds, readMarked);
    }
    // The window as the popup opens it, once shown; a window that closes
    // itself (an alert it cannot read) may be gone by then.
    QPointer<CNotifyEdFrameWnd> Open(const QString& path, int kind = kNotifyEdKindStaying) {
        AlertWindowFailure failure;
        QPointer<CNotifyEdFrameWnd> window = OpenNotifyEdWindow(kind, path, failure);
        if (window.isNull()) {
            ADD_FAILURE() << failure.Text().toStdString();
            return window;
        }
        opened.append(window);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return window.isNull() ||
                   (window->windowHandle() != nullptr && window->windowHandle()->isExposed());
        }));
        return window;
    }
    static CNotifyEdView& ViewOf(CNotifyEdFrameWnd* window) { return *window->GetView(); }
    static void Command(CNotifyEdFrameWnd* window, int command) {
        platform::sendMessage(ViewOf(window).handle(), platform::WM_COMMAND,
                              static_cast<std::uintptr_t>(command), 0);
    }
    // Lets the posted closes run; true when the window is gone.
    static bool Closes(QPointer<CNotifyEdFrameWnd> window) {
        return QTest::qWaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window.isNull();
        });
    }

    quint64 seconds = 1767225600;
    platform::ManualClock clock;
    alerttest::RecordingBrowsers browsers;
    QList<QPointer<CNotifyEdFrameWnd>> opened;
};

TEST_F(CNotifyEdWindowTest, ShowsWhoSentTheAlertWhenItWasSentAndReceivedAndItsContent) {
    Alert alert;
    alert.sendTime = QStringLiteral("1767225600");
    CNotifyEdFrameWnd* window = Open(Write(alert));
    ASSERT_NE(window, nullptr);
    CNotifyEdView& view = ViewOf(window);

    EXPECT_EQ(view.Label(0).text(), u("보낸시간:"));
    EXPECT_EQ(view.Label(1).text(), u("보낸사람:"));
    EXPECT_EQ(view.Label(2).text(), u("받은시간:"));
    const QDateTime sent = QDateTime::fromSecsSinceEpoch(1767225600).toLocalTime();
    EXPECT_EQ(view.SendTimeText().text(), sent.toString(u("yyyy년 MM월 dd일 HH:mm:ss")));
    EXPECT_EQ(view.SenderNameText().text(), u("결재 시스템"));
    EXPECT_EQ(view.ReceiveTimeText().text(), u(alerttest::kReceived));
    EXPECT_EQ(view.Content().toPlainText(), u("휴가 신청이 승인되었습니다.\n확인해 주세요."));
    EXPECT_EQ(view.GetLink(), alert.link);
    EXPECT_FALSE(view.Button(CNotifyEdView::kCommandFollowLink).isHidden());
    EXPECT_TRUE(view.Content().isReadOnly());
    // Titled by the shipped caption, by which the logout closes it.
    EXPECT_EQ(window->windowTitle(), u("알림 메세지"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
}

TEST_F(CNotifyEdWindowTest, OnlyAWindowForAnAlertThatStaysHasItsOwnClass) {
    const QString path = Write(Alert());
    const QString windowClass = QString::fromLatin1(kNotifyEdWindowClass);
    CNotifyEdFrameWnd* timed = Open(path, kNotifyEdKindTimed);
    ASSERT_NE(timed, nullptr);
    EXPECT_TRUE(platform::WindowAdapter::findByClass(windowClass).isNull());
    CNotifyEdFrameWnd* staying = Open(path, kNotifyEdKindStaying);
    ASSERT_NE(staying, nullptr);
    EXPECT_EQ(platform::WindowAdapter::findByClass(windowClass), staying->GetWindowHandle());
    EXPECT_EQ(staying->GetKind(), kNotifyEdKindStaying);
}

TEST_F(CNotifyEdWindowTest, TheLinkButtonShowsOnlyForALinkThatCanBeFollowed) {
    const struct {
        const char* link;
        bool shown;
    } cases[] = {
        {"http://ep/doc/7", true},
        {"https://ep/doc/7", true},
        // A local-port link is followed after the question, with or
        // without an address in its data.
        {"<PORT>7001</PORT>OPEN 42", true},
        {"<PORT>7001</PORT>http://ep/sso", true},
        {"<S_INFO>0:400:300</S_INFO>http://ep/a", true},
        {"<S_INFO>0:400:300</S_INFO>file:///etc/passwd", false},
        {"javascript:alert('http://x')", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        Alert alert;
        alert.link = u(c.link);
        CNotifyEdFrameWnd* window = Open(Write(alert));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(!ViewOf(window).Button(CNotifyEdView::kCommandFollowLink).isHidden(), c.shown);
    }
}

TEST_F(CNotifyEdWindowTest, AFileUnderEitherNameOpensAndIsDeletedOnYes) {
    for (const bool readMarked : {true, false}) {
        SCOPED_TRACE(readMarked ? "read-marked" : "plain");
        const QString written = Write(Alert(), readMarked);
        QString plain = written;
        if (readMarked)
            plain.replace(QStringLiteral("x.ed"), QStringLiteral(".ed"));
        QPointer<CNotifyEdFrameWnd> window = Open(plain);
        ASSERT_FALSE(window.isNull());
        EXPECT_EQ(ViewOf(window).GetDataFilePath(), written);

        prompts.queueAnswer(platform::PromptAnswer::Yes);
        ViewOf(window).Button(CNotifyEdView::kCommandDelete).click();

        const platform::PromptRequest asked = prompts.lastRequest();
        EXPECT_EQ(asked.text, u("알림 메세지를 삭제하시겠습니까?\r\n\r\n[예]를 누르시면 알림 "
                                "메세지를 삭제하고, 알림 메세지창은 바로 닫힙니다."));
        EXPECT_EQ(asked.caption, notetest::kAppName);
        EXPECT_EQ(asked.buttons, platform::PromptButtons::YesNo);
        EXPECT_EQ(asked.icon, platform::PromptIcon::Question);
        EXPECT_FALSE(QFile::exists(written));
        EXPECT_TRUE(Closes(window));
    }
}

TEST_F(CNotifyEdWindowTest, NoKeepsTheFileAndTheWindow) {
    const QString path = Write(Alert());
    QPointer<CNotifyEdFrameWnd> window = Open(path);
    ASSERT_FALSE(window.isNull());
    prompts.queueAnswer(platform::PromptAnswer::No);
    Command(window, CNotifyEdView::kCommandDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(window.isNull());
}

TEST_F(CNotifyEdWindowTest, AnAlertThatCannotBeReadIsToldAndTheWindowCloses) {
    const QString broken = AlertFolder() + QStringLiteral("1767225600000x.ed");
    ASSERT_TRUE(note_test::writeBytes(broken, CMDFile::FormatMDHeader(9) + "approval\n"));
    const QString note = AlertFolder() + QStringLiteral("1767225600001.rmb");
    ASSERT_TRUE(note_test::writeBytes(
        note, CMDFile::BuildMDImage(alerttest::AlertRecord(Alert()), QByteArray())));
    for (const QString& path : {broken, note, AlertFolder() + QStringLiteral("missing.ed")}) {
        SCOPED_TRACE(path.toStdString());
        const qsizetype before = prompts.requests().size();
        QPointer<CNotifyEdFrameWnd> window = Open(path);
        ASSERT_EQ(prompts.requests().size(), before + 1);
        const platform::PromptRequest told = prompts.lastRequest();
        EXPECT_EQ(told.text, u("알림 메세지의 내용을 읽는 중에 오류가 발생하였습니다."));
        EXPECT_EQ(told.caption, u("읽기 오류"));
        EXPECT_EQ(told.icon, platform::PromptIcon::Error);
        EXPECT_TRUE(Closes(window));
    }
}

TEST_F(CNotifyEdWindowTest, ASendTimeThatIsNoNumberShowsTheStartOf1970) {
    Alert alert;
    alert.sendTime = QStringLiteral("soon");
    CNotifyEdFrameWnd* window = Open(Write(alert));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ViewOf(window).SendTimeText().text(),
              QDateTime::fromSecsSinceEpoch(0).toLocalTime().toString(
                  u("yyyy년 MM월 dd일 HH:mm:ss")));
}

TEST_F(CNotifyEdWindowTest, ALocalPortLinkSendsItsBytesAndClosesTheWindow) {
    alerttest::LoopbackListener listener;
    Alert alert;
    alert.link = QStringLiteral("<PORT>%1</PORT>http://ep/sso?t=42").arg(listener.Port());
    QPointer<CNotifyEdFrameWnd> window = Open(Write(alert));
    ASSERT_FALSE(window.isNull());
    prompts.queueAnswer(platform::PromptAnswer::Yes);

    ViewOf(window).Button(CNotifyEdView::kCommandFollowLink).click();

    ASSERT_TRUE(listener.WaitForPeerEnd());
    EXPECT_EQ(listener.received, QByteArray("http://ep/sso?t=42"));
    EXPECT_TRUE(Closes(window));
    EXPECT_TRUE(browsers.opened.isEmpty());
}

TEST_F(CNotifyEdWindowTest, ABrowserLinkOpensThroughTheMainViewAndClosesTheWindow) {
    Alert alert;
    alert.link = QStringLiteral("<S_INFO>0:400:300</S_INFO>http://ep/a");
    QPointer<CNotifyEdFrameWnd> window = Open(Write(alert));
    ASSERT_FALSE(window.isNull());
    Command(window, CNotifyEdView::kCommandFollowLink);
    EXPECT_EQ(browsers.opened, QStringList{QStringLiteral("web http://ep/a 400x300 false true")});
    EXPECT_TRUE(Closes(window));
}

TEST_F(CNotifyEdWindowTest, TheCloseButtonClosesTheWindowAndKeepsTheFile) {
    const QString path = Write(Alert());
    QPointer<CNotifyEdFrameWnd> window = Open(path);
    ASSERT_FALSE(window.isNull());
    ViewOf(window).Button(CNotifyEdView::kCommandClose).click();
    EXPECT_TRUE(Closes(window));
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(CNotifyEdWindowTest, AnotherFileIsShownOnRequest) {
    Alert second;
    second.senderName = u("근태 시스템");
    second.content = u("출근 기록이 없습니다.");
    second.link = QString();
    CNotifyEdFrameWnd* window = Open(Write(Alert()));
    ASSERT_NE(window, nullptr);
    const QString path = Write(second);

    EXPECT_EQ(platform::sendMessage(window->GetWindowHandle(), UM_NOTIFY_ED_SHOW_FILE, 0,
                                    reinterpret_cast<std::intptr_t>(&path)),
              0);

    EXPECT_EQ(ViewOf(window).GetDataFilePath(), path);
    EXPECT_EQ(ViewOf(window).SenderNameText().text(), u("근태 시스템"));
    EXPECT_EQ(ViewOf(window).Content().toPlainText(), u("출근 기록이 없습니다."));
    EXPECT_TRUE(ViewOf(window).Button(CNotifyEdView::kCommandFollowLink).isHidden());
}

TEST_F(CNotifyEdWindowTest, ShownNormallyItIsActivatedWhichEndsTheCallForAttention) {
    CNotifyEdFrameWnd* window = Open(Write(Alert()));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_FALSE(window->IsFlashing());
}

// A window shown without activation, as a popup's window may be when the
// desktop keeps the focus elsewhere.
class FrameAttentionTest : public ::testing::Test {
protected:
    void SetUp() override { platform::MessageDispatcher::instance().setTimerSource(&timers); }
    void TearDown() override { platform::MessageDispatcher::instance().setTimerSource(nullptr); }

    struct Window : QWidget, platform::MessageTarget {
        Window() : edit(this), attention(*this, [this] { ++touches; }) {
            setAttribute(Qt::WA_ShowWithoutActivating);
        }
        std::intptr_t handleMessage(std::uint32_t code, std::uintptr_t wParam,
                                    std::intptr_t) override {
            if (code == platform::WM_TIMER && wParam == FrameAttention::kFlashTimer)
                attention.OnFlashTimer();
            return 0;
        }
        QLineEdit edit;
        FrameAttention attention;
        int touches = 0;
        platform::WindowRegistration registration =
            platform::MessageDispatcher::instance().registerTarget(*this);
    };

    platform::ManualClock clock;
    platform::ManualTimerSource timers{clock};
};

TEST_F(FrameAttentionTest, FlashesEveryOtherTurnUntilTheFirstKeyOrButton) {
    const struct {
        const char* name;
        std::function<void(Window&)> touch;
    } touches[] = {
        {"Key", [](Window& w) { QTest::keyClick(&w.edit, Qt::Key_A); }},
        {"LeftButton", [](Window& w) { QTest::mouseClick(&w.edit, Qt::LeftButton); }},
        {"RightButton", [](Window& w) { QTest::mousePress(&w.edit, Qt::RightButton); }},
    };
    for (const auto& c : touches) {
        SCOPED_TRACE(c.name);
        Window window;
        window.show();
        window.attention.Start(window.registration.handle());
        ASSERT_TRUE(window.attention.IsWaiting());
        timers.advance(FrameAttention::kFlashPeriodMs);
        EXPECT_TRUE(window.attention.FlashState());
        timers.advance(FrameAttention::kFlashPeriodMs);
        EXPECT_FALSE(window.attention.FlashState());
        EXPECT_EQ(timers.activeCount(), 1u);

        c.touch(window);

        EXPECT_FALSE(window.attention.IsWaiting());
        EXPECT_EQ(window.touches, 1);
        EXPECT_EQ(timers.activeCount(), 0u);
        QTest::keyClick(&window.edit, Qt::Key_B);
        EXPECT_EQ(window.touches, 1);
    }
}

TEST_F(FrameAttentionTest, AMiddleButtonOrAnotherWindowsKeyIsNoTouch) {
    Window window;
    Window other;
    window.show();
    other.show();
    window.attention.Start(window.registration.handle());
    QTest::mouseClick(&window.edit, Qt::MiddleButton);
    QTest::keyClick(&other.edit, Qt::Key_A);
    EXPECT_TRUE(window.attention.IsWaiting());
    EXPECT_EQ(window.touches, 0);
}

TEST_F(FrameAttentionTest, AnActivationWhileShownIsATouch) {
    Window window;
    window.show();
    window.attention.Start(window.registration.handle());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_FALSE(window.attention.IsWaiting());
    EXPECT_EQ(window.touches, 1);
}

TEST_F(CNotifyEdWindowTest, ASkinChangeAppliesTheSkinAgainAndAFailureKeepsTheWindow) {
    Alert alert;
    alert.link = QString();
    CNotifyEdFrameWnd* window = Open(Write(alert));
    ASSERT_NE(window, nullptr);
    platform::sendMessage(window->GetWindowHandle(), UM_SKIN_CHANGED, 0, 0);
    EXPECT_TRUE(window->IsSkinReady());
    // The skin shows the button; the link hides it again.
    EXPECT_TRUE(ViewOf(window).Button(CNotifyEdView::kCommandFollowLink).isHidden());
    EXPECT_FALSE(ViewOf(window).Button(CNotifyEdView::kCommandDelete).isHidden());
    EXPECT_TRUE(prompts.requests().isEmpty());

    setting("MessengerAppInfo", "SKIN_NAME", QStringLiteral("77"));
    QPointer<CNotifyEdFrameWnd> kept = window;
    platform::sendMessage(window->GetWindowHandle(), UM_SKIN_CHANGED, 0, 0);
    EXPECT_EQ(prompts.lastRequest().caption, u("스킨 초기화 오류"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(kept.isNull());
}

TEST_F(CNotifyEdWindowTest, APictureOfTheWindow) {
    CNotifyEdFrameWnd* window = Open(Write(Alert()));
    ASSERT_NE(window, nullptr);
    const QImage picture = window->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR),
                                               QStringLiteral("notify_ed_window.png"))));
    // The view's ground, between the lines and the content.
    const QPoint view = ViewOf(window).mapTo(window, QPoint(200, 8));
    EXPECT_EQ(picture.pixelColor(view * picture.devicePixelRatio()), QColor(236, 241, 248));
}

}  // namespace
