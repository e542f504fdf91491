// The main frame's skin chooser under the offscreen platform: opened by the
// login page's and the main view's skin buttons beside the button, a choice
// that re-skins the frame from a second skin folder, the popups told while
// logged in, and a chooser whose skin cannot be read.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "client/mainwnd/CLoginView.h"
#include "client/mainwnd/CMainFrame.h"
#include "client/mainwnd/CMainView.h"
#include "client/mainwnd/ClientMenus.h"
#include "client/popups/CSkinSelectionWnd.h"
#include "core/CIniReader.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "skin/CSkinBitmapButton.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/client/mainwnd/NoticeDoubles.h"

namespace {

constexpr int kWaitMs = 20000;
constexpr int kLoginSkinButton = 1150;

// The one chooser open, or null.
CSkinSelectionWnd* openChooser() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* chooser = dynamic_cast<CSkinSelectionWnd*>(window);
            chooser && chooser->isVisible())
            return chooser;
    }
    return nullptr;
}

class CMainFrameSkinChooserTest : public clienttest::MainFrameServerTest {
protected:
    // The program folder holds skin "01" and skin "03", a copy of "01" whose
    // logged-out frame is 320 pixels wide, so a frame in "03" shows it.
    void SetUp() override {
        const QString shipped = platform::Folders::programFolder() + QStringLiteral("Skins/01/");
        ASSERT_TRUE(data.isValid());
        const QDir skins(data.filePath(QStringLiteral("Skins")));
        ASSERT_TRUE(skins.mkpath(QStringLiteral("03")));
        ASSERT_TRUE(QFile::link(shipped, skins.filePath(QStringLiteral("01"))));
        for (const QString& file : QDir(shipped).entryList(QDir::Files)) {
            if (file == QLatin1String("Messenger.xml"))
                continue;
            ASSERT_TRUE(QFile::link(shipped + file, skins.filePath(QStringLiteral("03/") + file)));
        }
        QFile original(shipped + QStringLiteral("Messenger.xml"));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        QByteArray messenger = original.readAll();
        const QByteArray width = "name=\"mainwnd_logout_status_default_width\" value=\"300\"";
        ASSERT_TRUE(messenger.contains(width));
        messenger.replace(width, "name=\"mainwnd_logout_status_default_width\" value=\"320\"");
        QFile copy(skins.filePath(QStringLiteral("03/Messenger.xml")));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly) && copy.write(messenger) == messenger.size());
        copy.close();

        ASSERT_NO_FATAL_FAILURE(StartLocalServer(SAMPLE_ORGANISATION));
        platform::setPrompt(&prompts);
        CQuarrowMessengerApp::Instance().SetAppName(QStringLiteral("Tessaly"));
        registerClientMenus();
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().width(), 800);
    }
    void TearDown() override {
        delete openChooser();
        delete frame.data();
        TearDownMainFrameServer();
    }

    QString skinSetting() {
        return CIniReader(configPath)
            .GetString(QStringLiteral("MessengerAppInfo"), QStringLiteral("SKIN_NAME"),
                       QStringLiteral("absent"));
    }
    CSkinBitmapButton* loginSkinButton() {
        for (CSkinBitmapButton* button : frame->GetLoginView()->findChildren<CSkinBitmapButton*>())
            if (button->GetControlId() == kLoginSkinButton)
                return button;
        return nullptr;
    }
    // Clicks the login page's skin button and waits for the chooser.
    void openFromLoginPage(CSkinSelectionWnd*& chooser) {
        CSkinBitmapButton* button = loginSkinButton();
        ASSERT_NE(button, nullptr);
        button->click();
        chooser = openChooser();
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(chooser));
    }
    void waitUntilGone(const QPointer<CSkinSelectionWnd>& chooser) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return chooser.isNull(); }, kWaitMs));
    }

    clienttest::RecordingPopups popups;
};

TEST_F(CMainFrameSkinChooserTest, OpensBesideTheLoginPagesButtonOrLeftOfItNearTheScreensEdge) {
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    struct Case {
        int frameLeft;
        QPoint chooser;
    };
    // The button lies 72 pixels left of the frame's right edge and is 20
    // wide; the chooser is 102 wide, the screen 800.
    const Case cases[] = {
        {0, QPoint(228, 106)},
        {469, QPoint(697, 106)},  // ends one pixel short of the screen's edge
        {470, QPoint(576, 106)},  // right of the button it would reach the edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameLeft);
        frame->move(c.frameLeft, 100);
        CSkinSelectionWnd* chooser = nullptr;
        ASSERT_NO_FATAL_FAILURE(openFromLoginPage(chooser));
        const QRect button(loginSkinButton()->mapToGlobal(QPoint(0, 0)), loginSkinButton()->size());
        EXPECT_EQ(button.topLeft(), QPoint(c.frameLeft + 208, 106));
        EXPECT_EQ(chooser->pos(), c.chooser);
        EXPECT_EQ(chooser->size(), QSize(102, 112));
        EXPECT_EQ(chooser->CurrentSkin(), QStringLiteral("01"));
        delete chooser;
    }
    EXPECT_TRUE(prompts.requests().isEmpty());
}

TEST_F(CMainFrameSkinChooserTest, AColourClickRecordsTheSkinAndReskinsTheFrame) {
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    ASSERT_EQ(frame->width(), 300);
    CSkinSelectionWnd* chooser = nullptr;
    ASSERT_NO_FATAL_FAILURE(openFromLoginPage(chooser));
    const QPointer<CSkinSelectionWnd> watched(chooser);
    EXPECT_FALSE(chooser->ColourButton(1).isEnabled());
    ASSERT_TRUE(chooser->ColourButton(2).isEnabled());

    chooser->ColourButton(2).click();
    ASSERT_NO_FATAL_FAILURE(waitUntilGone(watched));
    EXPECT_EQ(skinSetting(), QStringLiteral("03"));
    EXPECT_EQ(frame->width(), 320);
    EXPECT_TRUE(frame->GetLoginView()->isVisible());
    EXPECT_TRUE(frame->updatesEnabled());
    EXPECT_TRUE(prompts.requests().isEmpty());
}

TEST_F(CMainFrameSkinChooserTest, TurningBackToTheFrameClosesTheChooserWithoutAChange) {
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    CSkinSelectionWnd* chooser = nullptr;
    ASSERT_NO_FATAL_FAILURE(openFromLoginPage(chooser));
    const QPointer<CSkinSelectionWnd> watched(chooser);

    frame->activateWindow();
    ASSERT_NO_FATAL_FAILURE(waitUntilGone(watched));
    EXPECT_EQ(skinSetting(), QStringLiteral("absent"));
    EXPECT_EQ(frame->width(), 300);
    EXPECT_TRUE(prompts.requests().isEmpty());
}

TEST_F(CMainFrameSkinChooserTest, LoggedInTheMainViewsButtonOpensItAndThePopupsHearOfTheChoice) {
    ClientCollaborators parts;
    parts.popups = &popups;
    ASSERT_NO_FATAL_FAILURE(makeFrame(nullptr, &parts));
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
    ASSERT_TRUE(frame->GetMainView()->isVisible());
    platform::sendMessage(frame->GetWindowHandle(), platform::WM_COMMAND,
                          CMainView::kCommandSkinChange, 0);
    CSkinSelectionWnd* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    const QPointer<CSkinSelectionWnd> watched(chooser);

    chooser->ColourButton(2).click();
    ASSERT_NO_FATAL_FAILURE(waitUntilGone(watched));
    EXPECT_EQ(skinSetting(), QStringLiteral("03"));
    EXPECT_EQ(popups.skinBroadcasts, 1);
    EXPECT_TRUE(prompts.requests().isEmpty());
}

TEST_F(CMainFrameSkinChooserTest, AChooserSkinThatCannotBeReadIsReportedOnTheFrame) {
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    setting("MessengerAppInfo", "SKIN_NAME", QStringLiteral("no-such-skin"));
    loginSkinButton()->click();
    ASSERT_EQ(prompts.requests().size(), 1);
    const platform::PromptRequest box = prompts.requests().front();
    EXPECT_EQ(box.caption, QStringLiteral("스킨 초기화 오류"));
    EXPECT_EQ(box.icon, platform::PromptIcon::Error);
    EXPECT_EQ(box.owner, frame.data());
    const QString lead = QStringLiteral("스킨을 초기화할 수 없습니다.\r\n\r\n");
    EXPECT_TRUE(box.text.startsWith(lead)) << box.text.toStdString();
    EXPECT_GT(box.text.size(), lead.size()) << "the box names the reason";
    EXPECT_EQ(openChooser(), nullptr);
    // The half-made chooser closes itself.
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (dynamic_cast<CSkinSelectionWnd*>(window))
                    return false;
            return true;
        },
        kWaitMs));
    EXPECT_EQ(skinSetting(), QStringLiteral("no-such-skin"));
}

}  // namespace
