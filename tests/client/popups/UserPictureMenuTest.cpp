// The user menus shown for real under the offscreen platform: the picture
// rows at their top are measured and drawn by the picture agent while the
// menu is open, every other row by the menu theme.

#include <functional>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "client/popups/UserPictureMenu.h"
#include "controls/menu/CNewMenuItemData.h"
#include "controls/menu/MenuThemeStartup.h"
#include "core/CDBEmulator.h"
#include "core/CWebDownload.h"
#include "platform/Folders.h"
#include "tests/platform/TestThreads.h"

namespace {

using platform::test::kBoundMs;

const QColor kRed(200, 30, 40);
const QColor kCaptionBlue(0, 109, 180);
constexpr std::uintptr_t kChat = 32902;
constexpr std::uintptr_t kNote = 32903;

MenuItems userMenuItems() {
    return {
        menuCommand(kMenuPictureCaptionCommand, QStringLiteral(" "), MF_OWNERDRAW | MF_DISABLED),
        menuCommand(kMenuPictureCommand, QStringLiteral(" "), MF_OWNERDRAW | MF_DISABLED),
        menuSeparator(), menuCommand(kChat, QStringLiteral("대화 하기(&W)\tCtrl+W")),
        menuCommand(kNote, QStringLiteral("쪽지 전송(&M)\tCtrl+M"))};
}

MenuItems departmentMenuItems() {
    return {
        menuCommand(kMenuDepartmentCaptionCommand, QStringLiteral(" "), MF_OWNERDRAW | MF_DISABLED),
        menuCommand(kNote, QStringLiteral("단체 쪽지 전송(&M)\tCtrl+M"))};
}

QAction* actionOf(QMenu& menu, std::uintptr_t command) {
    for (QAction* action : menu.actions()) {
        const CNewMenuItemData* data = CNewMenuItemData::ofAction(action);
        if (data && data->command == command)
            return action;
    }
    return nullptr;
}

// Clicks the item of the command, as a user chooses it.
void choose(QMenu& popup, std::uintptr_t command) {
    QAction* action = actionOf(popup, command);
    if (!action) {
        popup.close();
        return;
    }
    QTest::mouseClick(&popup, Qt::LeftButton, {}, popup.actionGeometry(action).center());
}

// Runs `look` on the open popup, then chooses `command` in it.
void whenOpen(QMenu& menu, std::function<void(QMenu&)> look, std::uintptr_t command) {
    auto* poll = new QTimer(&menu);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, &menu, [poll, &menu, look, command] {
        if (!menu.isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        look(menu);
        choose(menu, command);
    });
    poll->start();
    QTimer::singleShot(kBoundMs, &menu, [&menu] { menu.close(); });
}

QColor colourAt(const QImage& image, QPoint point) {
    return image.pixelColor(point);
}

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}

class UserPictureMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program_.isValid());
        platform::Folders::setProgramFolderOverride(program_.path());
        CDBEmulator::Instance().Clear();
        CDBEmulator::Instance().AddOrganization("kim", "d1", "", "1", "김철수#과장", "1");
        QImage picture(280, 100, QImage::Format_RGB32);
        picture.fill(kRed);
        QDir().mkpath(CWebDownload::PictureCacheFolder());
        ASSERT_TRUE(picture.save(
            CWebDownload::PictureCacheFolder() + CWebDownload::PictureFileKey("kim") + "_1.bmp",
            "BMP"));
    }
    void TearDown() override {
        CDBEmulator::Instance().Clear();
        platform::Folders::setProgramFolderOverride(QString());
    }

    QTemporaryDir program_;
    MenuThemeStartup themes_;
    CUserPictureAgent agent_;
};

TEST_F(UserPictureMenuTest, OnlyThePictureRowIsMeasuredByTheAgent) {
    UserPictureMenu menu(agent_);
    ASSERT_EQ(menu.LoadItems(userMenuItems()), 1);
    for (std::uintptr_t command : {kMenuPictureCommand, kMenuPictureCaptionCommand, kChat}) {
        SCOPED_TRACE(command);
        MenuMeasureItemRecord record;
        record.itemData = menu.FindItemData(command);
        record.menu = menu.menu();
        ASSERT_NE(record.itemData, nullptr);
        EXPECT_EQ(menu.MeasureItem(record), 1);
        const bool picture = command == kMenuPictureCommand;
        EXPECT_EQ(record.itemWidth == 150 && record.itemHeight == 110, picture);
        EXPECT_GT(record.itemHeight, 0);
    }
}

TEST_F(UserPictureMenuTest, AnOpenUserMenuShowsThePictureAndCaptionAndEndsTheBinding) {
    UserPictureMenu menu(agent_);
    ASSERT_EQ(menu.LoadItems(userMenuItems()), 1);
    QImage shown;
    QRect pictureRow;
    QRect captionRow;
    QRect chatRow;
    QMenu* bound = nullptr;
    whenOpen(
        *menu.menu(),
        [&](QMenu& popup) {
            bound = agent_.BoundMenu();
            shown = popup.grab().toImage();
            pictureRow = popup.actionGeometry(actionOf(popup, kMenuPictureCommand));
            captionRow = popup.actionGeometry(actionOf(popup, kMenuPictureCaptionCommand));
            chatRow = popup.actionGeometry(actionOf(popup, kChat));
        },
        kChat);
    EXPECT_EQ(menu.TrackUserMenu(QStringLiteral("kim"), TPM_RETURNCMD, QPoint(40, 40), {}),
              std::intptr_t(kChat));
    EXPECT_EQ(bound, menu.menu());
    EXPECT_EQ(agent_.BoundMenu(), nullptr);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(pictureRow.height(), 110);
    EXPECT_GE(pictureRow.width(), 150);
    EXPECT_TRUE(near(colourAt(shown, pictureRow.center()), kRed));
    EXPECT_EQ(colourAt(shown, captionRow.topLeft() + QPoint(captionRow.width() - 2, 1)),
              kCaptionBlue);
    // A row of the theme keeps its own look.
    EXPECT_NE(colourAt(shown, chatRow.center()), kCaptionBlue);
    EXPECT_FALSE(near(colourAt(shown, chatRow.center()), kRed));
}

TEST_F(UserPictureMenuTest, AUserWithoutAPictureIsShownTheProgramsDefaultPicture) {
    // The program's own default picture, as shipped beside the test program.
    const QString shipped =
        QCoreApplication::applicationDirPath() + QStringLiteral("/Display/NoUserPicture.jpg");
    ASSERT_TRUE(QDir(program_.path()).mkpath(QStringLiteral("Display")));
    ASSERT_TRUE(
        QFile::link(shipped, program_.filePath(QStringLiteral("Display/NoUserPicture.jpg"))));
    CDBEmulator::Instance().AddOrganization("park", "d1", "", "1", "박민수#사원", "1");
    const QImage expected = CUserPictureAgent::LoadScaledBitmap(shipped);
    ASSERT_FALSE(expected.isNull()) << shipped.toStdString();

    UserPictureMenu menu(agent_);
    ASSERT_EQ(menu.LoadItems(userMenuItems()), 1);
    QImage shown;
    QRect pictureRow;
    whenOpen(
        *menu.menu(),
        [&](QMenu& popup) {
            shown = popup.grab().toImage();
            pictureRow = popup.actionGeometry(actionOf(popup, kMenuPictureCommand));
        },
        kChat);
    EXPECT_EQ(menu.TrackUserMenu(QStringLiteral("park"), TPM_RETURNCMD, QPoint(40, 40), {}),
              std::intptr_t(kChat));
    ASSERT_FALSE(shown.isNull());
    // The default picture centred in its row (inside its sunken edge).
    const QPoint origin(pictureRow.left() + (pictureRow.width() - expected.width()) / 2,
                        pictureRow.top() + (pictureRow.height() - expected.height()) / 2);
    int differing = 0;
    for (int y = 1; y < expected.height() - 1; ++y)
        for (int x = 1; x < expected.width() - 1; ++x)
            differing +=
                near(colourAt(shown, origin + QPoint(x, y)), expected.pixelColor(x, y)) ? 0 : 1;
    EXPECT_LT(differing, expected.width() * expected.height() / 20);
}

TEST_F(UserPictureMenuTest, TheDepartmentCaptionNamesTheDepartment) {
    QImage withName;
    QImage withOtherName;
    for (const QString& name : {QStringLiteral("영업부"), QStringLiteral("총무부")}) {
        UserPictureMenu menu(agent_);
        ASSERT_EQ(menu.LoadItems(departmentMenuItems()), 1);
        menu.SetDepartmentCaption(name);
        QImage row;
        whenOpen(
            *menu.menu(),
            [&](QMenu& popup) {
                const QRect rect =
                    popup.actionGeometry(actionOf(popup, kMenuDepartmentCaptionCommand));
                row = popup.grab(rect).toImage();
            },
            kNote);
        EXPECT_EQ(menu.TrackUserMenu(QString(), TPM_RETURNCMD, QPoint(40, 40), {}),
                  std::intptr_t(kNote));
        // No user, no picture bound.
        EXPECT_EQ(agent_.BoundMenu(), nullptr);
        ASSERT_FALSE(row.isNull());
        EXPECT_EQ(colourAt(row, QPoint(row.width() - 2, 1)), kCaptionBlue);
        (name == QStringLiteral("영업부") ? withName : withOtherName) = row;
    }
    EXPECT_NE(withName, withOtherName);
}

TEST_F(UserPictureMenuTest, TheFreeHelperTracksTheItemsForTheUser) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QMenu* seenBound = nullptr;
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup)
            return;
        poll->stop();
        poll->deleteLater();
        seenBound = CUserPictureAgent::Instance().BoundMenu();
        choose(*popup, kNote);
    });
    poll->start();
    EXPECT_EQ(TrackUserPictureMenu(userMenuItems(), QStringLiteral("kim"), QString(), TPM_RETURNCMD,
                                   QPoint(40, 40), {}),
              std::intptr_t(kNote));
    EXPECT_NE(seenBound, nullptr);
    EXPECT_EQ(CUserPictureAgent::Instance().BoundMenu(), nullptr);
}

}  // namespace
