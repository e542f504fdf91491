// The main frame's options commands under the offscreen platform: the tray
// and system menus' "환경 설정" opens the options dialog modally, without a
// parent, on the first page the program has, "내 대화명 설정" on the
// personal page, and what they save lands in the client's settings file.

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "client/mainwnd/CMainFrame.h"
#include "client/mainwnd/ClientMenus.h"
#include "client/popups/CConfigurationNotifyAndSoundPage.h"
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

TEST_F(CMainFrameOptionsTest, TheOptionsCommandOpensTheDialogModallyOnItsFirstBuiltPage) {
    ASSERT_EQ(client_command::Settings, 32919u);
    bool parentless = false;
    QString title;
    QString page;
    ModalDriver<CConfiguretionDlg> driver([&](CConfiguretionDlg& dialog) {
        parentless = dialog.parentWidget() == nullptr;
        title = dialog.windowTitle();
        page = dialog.TitleStrip().GetWindowText();
        dialog.PageList().setCurrentRow(3);
        auto* notify = dynamic_cast<CConfigurationNotifyAndSoundPage*>(dialog.GetVisiblePage());
        if (!notify) {
            dialog.reject();
            return;
        }
        QTest::mouseClick(&notify->CheckBox(CConfigurationNotifyAndSoundPage::kIdNoWhisperSound),
                          Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
    });
    platform::sendMessage(frame->GetWindowHandle(), platform::WM_COMMAND, client_command::Settings, 0);
    ASSERT_TRUE(driver.ran());
    EXPECT_TRUE(parentless);
    EXPECT_EQ(title, QString::fromUtf8("환경 설정"));
    EXPECT_EQ(page, QString::fromUtf8("개인"));
    EXPECT_EQ(CIniReader(configPath)
                  .GetString(QStringLiteral("MessengerAppInfo"),
                             QStringLiteral("NOT_USE_WHISPER_SOUND"), QString()),
              QStringLiteral("True"));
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
