// The shipped skin "01" as the client finds it beside itself: the main
// frame's file opens, carries every key of the main frame and of a skinned
// frame, and every picture it names loads.
#include <set>

#include <QFile>
#include <QImage>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/mainwnd/CLoginView.h"
#include "client/mainwnd/CMainView.h"
#include "client/mainwnd/LoginPageHost.h"
#include "client/mainwnd/LoginPagePasswordStore.h"
#include "client/mainwnd/MainFrameLayout.h"
#include "client/mainwnd/MainFramePictures.h"
#include "client/mainwnd/MainFramePlacement.h"
#include "skin/CJSkinFrameWnd.h"
#include "skin/CSkinManager.h"
#include "tests/client/mainwnd/ClientTestDoubles.h"
#include "tests/client/mainwnd/RecordingMainViewHost.h"

namespace {

const QString kSkin = QStringLiteral("01");
const QString kMessengerFile = QStringLiteral("Messenger.xml");

class DefaultMessengerSkinTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(manager_.Open(kSkin, kMessengerFile, error)) << error.toStdString();
        ASSERT_TRUE(manager_.GetSkinImageFilePath().endsWith(QStringLiteral("Skins/01/")))
            << manager_.GetSkinImageFilePath().toStdString();
    }

    CSkinManager manager_;
};

// A skinned frame with no view, as the main frame starts.
class BareFrame : public CJSkinFrameWnd {
public:
    BareFrame() : CJSkinFrameWnd(QStringLiteral("Tessaly_MessengerSkinFrame")) {}
};

TEST_F(DefaultMessengerSkinTest, MainFrameKeysReadWithoutError) {
    QString error;
    const std::optional<MainFrameLayout> layout =
        MainFrameLayoutReader::Read(manager_.GetDocument(), error);
    ASSERT_TRUE(layout.has_value()) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_GT(layout->loggedOut.width, 0);
    EXPECT_GT(layout->loggedOut.height, 0);
    EXPECT_TRUE(IsLinkAreaActive(layout->linkMethod, layout->linkArea, true) ||
                IsLinkAreaActive(layout->linkMethod, layout->linkArea, false));
    std::set<QString> files;
    for (const QString& file : layout->trayIconFiles)
        files.insert(file);
    for (const QString& file : layout->statePictureFiles)
        files.insert(file);
    EXPECT_EQ(files.size(), size_t(kTrayIconCount + kStatePictureCount))
        << "every icon and state picture has a file of its own";
}

TEST_F(DefaultMessengerSkinTest, EveryPictureLoadsAndEachStateLooksDifferent) {
    QString error;
    const std::optional<MainFrameLayout> layout =
        MainFrameLayoutReader::Read(manager_.GetDocument(), error);
    ASSERT_TRUE(layout.has_value()) << error.toStdString();
    MainFramePictures pictures;
    ASSERT_TRUE(pictures.Load(*layout, manager_.GetSkinImageFilePath()));
    const std::vector<QImage>& list = pictures.StateImageList();
    ASSERT_EQ(list.size(), size_t(kStatePictureCount));
    for (int i = 0; i < kStatePictureCount; ++i) {
        EXPECT_EQ(pictures.StatePictureImage(static_cast<StatePicture>(i)).size(), QSize(16, 16));
        for (int j = i + 1; j < kStatePictureCount; ++j)
            EXPECT_NE(list[i], list[j]) << "state images " << i << " and " << j;
    }
    for (int i = 0; i < kTrayIconCount; ++i) {
        const QImage icon =
            pictures.TrayIcon(static_cast<TrayIconKind>(i)).pixmap(32, 32).toImage();
        EXPECT_EQ(icon.size(), QSize(32, 32));
        for (int j = i + 1; j < kTrayIconCount; ++j) {
            EXPECT_NE(icon,
                      pictures.TrayIcon(static_cast<TrayIconKind>(j)).pixmap(32, 32).toImage())
                << "tray icons " << i << " and " << j;
        }
    }
}

TEST_F(DefaultMessengerSkinTest, CommonFrameKeysAndCaptionButtonsRead) {
    QPointer<BareFrame> frame = new BareFrame;
    ASSERT_TRUE(frame->Create());
    QString error;
    EXPECT_TRUE(frame->InitializeSkin(kSkin, error, &manager_, true)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("테살리 메신저"));
    delete frame.data();
}

class NoFrame : public LoginPageHost {
public:
    bool isMainFrameCreated() const override { return false; }
    QRect activeLinkArea() const override { return {}; }
    void openHomePage() override {}
    void startFrameMove(const QPoint&) override {}
    void minimiseMainWindow() override {}
    void closeMainWindow() override {}
    void showSystemMenu() override {}
    void openSkinSelectionWindow(const QRect&) override {}
};

TEST_F(DefaultMessengerSkinTest, TheLoginPageBindsAndItsButtonFacesLoad) {
    QTemporaryDir settings;
    NoFrame host;
    clienttest::MemoryPasswordStore passwords;
    CLoginView page(host, passwords, settings.filePath(QStringLiteral("Messenger.Config")));
    QString error;
    EXPECT_TRUE(page.InitializeSkin(kSkin, error, &manager_)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(page.IsSkinInitialized());
    for (const char* button : {"mvlp_btn_min", "mvlp_btn_close", "mvlp_btn_submit", "mvlp_btn_menu",
                               "mvlp_btn_skin_change"}) {
        for (const char* face : {"nr", "dn", "ov", "sl", "ds"}) {
            const QString file = manager_.GetSkinImageFilePath() + QLatin1String(button) + u'_' +
                                 QLatin1String(face) + QStringLiteral(".png");
            EXPECT_FALSE(QImage(file).isNull()) << file.toStdString();
        }
    }
}

TEST_F(DefaultMessengerSkinTest, MainViewBindsEveryElementAndItsPicturesLoad) {
    RecordingMainViewHost host;
    CMainView view(host, QString());
    QString error;
    ASSERT_TRUE(view.InitializeSkin(kSkin, error, &manager_, false)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(view.IsSkinInitialized());
    view.resize(292, 526);
    EXPECT_FALSE(view.TabPageRect().isEmpty());
    EXPECT_FALSE(view.MyStateChangeArea().isEmpty());

    QFile file(manager_.GetSkinImageFilePath() + kMessengerFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(file.readAll());
    const QRegularExpression named(QStringLiteral("_file\" value=\"([^\"]+\\.(?:png|bmp))\""));
    int pictures = 0;
    for (const QRegularExpressionMatch& match : named.globalMatch(xml)) {
        const QString picture = manager_.GetSkinImageFilePath() + match.captured(1);
        EXPECT_FALSE(QImage(picture).isNull()) << picture.toStdString();
        ++pictures;
    }
    EXPECT_GT(pictures, 100) << "the view's buttons, tabs, edges and icons are named";
}

}  // namespace
