// The main frame's options commands under the offscreen platform: the tray
// and system menus' "환경 설정" opens the options dialog modally, without a
// parent, on the general page, "내 대화명 설정" on the personal page, and
// what they save lands in the client's settings file and in the frame's
// login page.

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "client/mainwnd/CMainFrame.h"
#include "client/mainwnd/ClientMenus.h"
#include "client/mainwnd/CLoginView.h"
#include "client/mainwnd/MainFrameOptionsTarget.h"
#include "client/popups/CConfigurationDefaultPage.h"
#include "client/popups/CConfigurationPrivatePage.h"
#include "client/popups/CConfiguretionDlg.h"
#include "client/popups/COptionPageItemListCtrl.h"
#include "controls/CGradientStatic.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniReader.h"
#include "platform/MessageDispatcher.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/client/popups/ModalDriver.h"

namespace {

class CMainFrameOptionsTest : public clienttest::ShownMainFrameTest {
protected:
    void SetUp() override {
        ShownMainFrameTest::SetUp();
        oldConfig = CEnviromentInfo_::GetConfigFilePath();
        CEnviromentInfo_::SetConfigFilePath(configPath);
    }
    void TearDown() override {
        CEnviromentInfo_::SetConfigFilePath(oldConfig);
        ShownMainFrameTest::TearDown();
    }

    QString oldConfig;
};

TEST_F(CMainFrameOptionsTest, TheOptionsCommandOpensTheDialogModallyOnTheGeneralPage) {
    ASSERT_EQ(client_command::Settings, 32919u);
    // As the program installs it at start.
    MainFrameOptionsTarget::InstallFor(frame);
    CLoginView* login = frame->GetLoginView();
    ASSERT_NE(login, nullptr);
    ASSERT_FALSE(login->isAutoLoginChecked());
    bool parentless = false;
    QString title;
    QString page;
    ModalDriver<CConfiguretionDlg> driver([&](CConfiguretionDlg& dialog) {
        parentless = dialog.parentWidget() == nullptr;
        title = dialog.windowTitle();
        page = dialog.TitleStrip().GetWindowText();
        auto* general = dynamic_cast<CConfigurationDefaultPage*>(dialog.GetVisiblePage());
        if (!general) {
            dialog.reject();
            return;
        }
        QTest::mouseClick(&general->CheckBox(CConfigurationDefaultPage::kIdAutoLogin),
                          Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
    });
    platform::sendMessage(frame->GetWindowHandle(), platform::WM_COMMAND, client_command::Settings, 0);
    MainFrameOptionsTarget::InstallFor(nullptr);
    ASSERT_TRUE(driver.ran());
    EXPECT_TRUE(parentless);
    EXPECT_EQ(title, QString::fromUtf8("환경 설정"));
    EXPECT_EQ(page, QString::fromUtf8("기본"));
    EXPECT_EQ(CIniReader(configPath)
                  .GetString(QStringLiteral("MessengerAppInfo"), QStringLiteral("AUTO_LOGIN"),
                             QString()),
              QStringLiteral("1"));
    // The login page's box follows what the options saved.
    EXPECT_TRUE(login->isAutoLoginChecked());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(CMainFrameOptionsTest, TheNicknameCommandOpensTheDialogOnThePersonalPage) {
    ASSERT_EQ(client_command::SetNickName, 33001u);
    bool parentless = false;
    QString page;
    int row = -1;
    ModalDriver<CConfiguretionDlg> driver([&](CConfiguretionDlg& dialog) {
        parentless = dialog.parentWidget() == nullptr;
        page = dialog.TitleStrip().GetWindowText();
        row = dialog.PageList().currentRow();
        auto* personal = dynamic_cast<CConfigurationPrivatePage*>(dialog.GetVisiblePage());
        if (!personal) {
            dialog.reject();
            return;
        }
        QTest::mouseClick(&personal->Button(CConfigurationPrivatePage::kIdChatNick),
                          Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
    });
    platform::sendMessage(frame->GetWindowHandle(), platform::WM_COMMAND,
                          client_command::SetNickName, 0);
    ASSERT_TRUE(driver.ran());
    EXPECT_TRUE(parentless);
    EXPECT_EQ(page, QString::fromUtf8("개인"));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(CIniReader(configPath)
                  .GetString(QStringLiteral("MessengerAppInfo"),
                             QStringLiteral("WHISPER_INVITE_USER_PRESENTATION_METHOD"), QString()),
              QStringLiteral("6"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
