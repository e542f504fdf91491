// The main frame's options command under the offscreen platform: the tray
// and system menus' "환경 설정" opens the options dialog modally, without a
// parent, on the first page the program has, and what it saves lands in the
// client's settings file.

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "client/mainwnd/CMainFrame.h"
#include "client/mainwnd/ClientMenus.h"
#include "client/popups/CConfigurationMessagePage.h"
#include "client/popups/CConfiguretionDlg.h"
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
        auto* first = dynamic_cast<CConfigurationMessagePage*>(dialog.GetVisiblePage());
        if (!first) {
            dialog.reject();
            return;
        }
        QTest::mouseClick(&first->CheckBox(CConfigurationMessagePage::kIdKeepChats), Qt::LeftButton,
                          {}, QPoint(5, 5));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
    });
    platform::sendMessage(frame->GetWindowHandle(), platform::WM_COMMAND, client_command::Settings, 0);
    ASSERT_TRUE(driver.ran());
    EXPECT_TRUE(parentless);
    EXPECT_EQ(title, QString::fromUtf8("환경 설정"));
    EXPECT_EQ(page, QString::fromUtf8("메시지"));
    EXPECT_EQ(CIniReader(configPath)
                  .GetString(QStringLiteral("MessengerAppInfo"),
                             QStringLiteral("AUTO_SAVE_CHAT_CONTENT"), QString()),
              QStringLiteral("False"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
