// The main frame's About command against the local server: logged out it
// opens nothing; logged in through the login page it runs the About box
// modally, without a parent, until the box's OK button ends it.

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "client/mainwnd/CMainFrame.h"
#include "client/mainwnd/ClientMenus.h"
#include "client/popups/CAboutDialog.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/MessageDispatcher.h"
#include "skin/CSkinBitmapButton.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/client/popups/ModalDriver.h"

namespace {

namespace cmd = client_command;

class CMainFrameAboutTest : public clienttest::ShownMainFrameTest {
protected:
    // Sends the command; what a box that opened showed, "" when none did.
    QString sendAbout(bool& ran) {
        QString banner;
        const QWidget* parent = frame.data();
        ModalDriver<CAboutDialog> driver([&](CAboutDialog& box) {
            banner = box.BannerText();
            parent = box.parentWidget();
            const QList<CSkinBitmapButton*> buttons = box.findChildren<CSkinBitmapButton*>();
            if (buttons.isEmpty())
                box.reject();
            else
                QTest::mouseClick(buttons.front(), Qt::LeftButton);
        });
        platform::sendMessage(frame->GetWindowHandle(), platform::WM_COMMAND, cmd::About, 0);
        ran = driver.ran();
        if (ran) {
            EXPECT_EQ(parent, nullptr) << "the box has no parent";
        }
        return banner;
    }
};

TEST_F(CMainFrameAboutTest, LoggedOutTheCommandOpensNothing) {
    ASSERT_EQ(CQuarrowMessengerApp::Instance().GetLoginState(), CQuarrowMessengerApp::kLoggedOut);
    // A box that opened would be closed by the driver and reported.
    bool ran = true;
    EXPECT_EQ(sendAbout(ran), QString());
    EXPECT_FALSE(ran);
    EXPECT_TRUE(prompts.requests().isEmpty());
}

TEST_F(CMainFrameAboutTest, LoggedInTheCommandRunsTheBoxUntilItsOkButton) {
    ASSERT_NO_FATAL_FAILURE(logInThroughPage(QStringLiteral("kimmj")));
    bool ran = false;
    const QString banner = sendAbout(ran);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(banner.contains(CAboutDialog::BuildVersion())) << banner.toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box is gone";
    EXPECT_TRUE(prompts.requests().isEmpty());
}

}  // namespace
