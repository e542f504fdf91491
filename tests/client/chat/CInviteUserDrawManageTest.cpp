// The participant drawing: reading its skin, the two layouts and their
// texts, the drawing order, scrolling by dragging, hit tests, the full-size
// picture and the video windows of video mode.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include "client/chat/CImageBrowseFrame.h"
#include "client/chat/CInviteUserDrawManage.h"
#include "client/chat/CVideoDisplayWnd.h"
#include "core/CWebDownload.h"
#include "tests/client/chat/ParticipantDrawingSkin.h"

namespace {

using namespace drawingskin;

bool isTextPixel(QRgb pixel) {
    return qRed(pixel) > 150 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

// Text-coloured pixels in the rows [top, bottom) and columns [left, right).
int textPixels(const QImage& image, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
        for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x)
            count += isTextPixel(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// The rightmost column holding a text pixel in the rows, or -1.
int rightmostTextColumn(const QImage& image, int top, int bottom) {
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = top; y < bottom; ++y)
            if (isTextPixel(image.pixel(x, y)))
                return x;
    return -1;
}

std::vector<QImage> stateIcons() {
    std::vector<QImage> icons;
    for (int i = 0; i < 14; ++i) {
        QImage icon(16, 16, QImage::Format_RGB32);
        icon.fill(QColor(0, 10 * i, 200));
        icons.push_back(icon);
    }
    return icons;
}

class DrawManageTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(drawer.ReadSkinInfo(document(), kSkinName, error)) << error.toStdString();
        EXPECT_TRUE(error.isEmpty());
        drawer.SetOwnUserId(QStringLiteral("me"));
    }

    void add(const char* id, const char* name, int image = 1) {
        drawer.AddUser(&owner, platform::WindowHandle(), QString::fromLatin1(id),
                       QString::fromUtf8(name), image);
    }

    // The drawing of the area into a white picture of the area's size plus
    // its origin.
    QImage draw(const QRect& area) {
        QImage image(area.right() + 1, area.bottom() + 1, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        drawer.Draw(painter, area);
        painter.end();
        return image;
    }

    QString userPicture(const QColor& colour, QSize size = {60, 30}) {
        const QString path = pictures.path() + QStringLiteral("/p%1.png").arg(++pictureCount);
        writePicture(path, colour, size);
        return path;
    }

    ProgramFolder folder;
    QTemporaryDir pictures;
    int pictureCount = 0;
    QWidget owner;
    CInviteUserDrawManage drawer;
};

// --- the skin ---------------------------------------------------------------

TEST_F(DrawManageTest, ReadsBothLayoutsFromTheSkin) {
    const auto& large = drawer.LargeLayout();
    EXPECT_EQ(large.frameSize, QSize(120, 120));
    EXPECT_EQ(large.originOffset, QPoint(5, 5));
    EXPECT_EQ(large.pictureInsetLt, QPoint(10, 10));
    EXPECT_EQ(large.pictureInsetRb, QPoint(10, 50));
    EXPECT_EQ(large.gap, 6);
    EXPECT_EQ(large.textOffset, QPoint(4, 76));
    EXPECT_EQ(large.textSize, QSize(112, 40));
    const auto& small = drawer.SmallLayout();
    EXPECT_EQ(small.frameSize, QSize(100, 80));
    EXPECT_EQ(small.originOffset, QPoint(4, 6));
    EXPECT_EQ(small.pictureInsetRb, QPoint(54, 6));
    EXPECT_EQ(small.gap, 4);
    EXPECT_EQ(small.textSize, QSize(50, 60));
}

TEST(DrawManageSkinTest, EveryMissingPropertyFailsTheRead) {
    ProgramFolder folder;
    const QStringList names = propertyNames();
    ASSERT_EQ(names.size(), 23);
    for (const QString& name : names) {
        CInviteUserDrawManage drawer;
        QString error;
        EXPECT_FALSE(drawer.ReadSkinInfo(document(name), kSkinName, error)) << name.toStdString();
        EXPECT_EQ(error, QString::fromUtf8(CInviteUserDrawManage::kSkinErrorText));
    }
}

TEST(DrawManageSkinTest, AnEmptyPictureNameOrNoDocumentFailsTheRead) {
    ProgramFolder folder;
    for (const char* name :
         {"iul_no_camera_image_file", "iul_no_picture_image_file",
          "iul_large_frame_picture_image_file", "iul_small_frame_picture_image_file"}) {
        CInviteUserDrawManage drawer;
        QString error;
        EXPECT_FALSE(
            drawer.ReadSkinInfo(document(QString(), QString::fromLatin1(name)), kSkinName, error))
            << name;
        EXPECT_FALSE(error.isEmpty());
    }
    CInviteUserDrawManage drawer;
    QString error;
    EXPECT_FALSE(drawer.ReadSkinInfo(nullptr, kSkinName, error));
    EXPECT_EQ(error, QString::fromUtf8(CInviteUserDrawManage::kSkinErrorText));
}

// --- layouts ------------------------------------------------------------------

TEST_F(DrawManageTest, TwoUsersUseTheLargeLayoutWithOneLineTexts) {
    add("me", "Me");
    add("kim", "Kim");
    const QRect area(20, 30, 200, 400);
    const QImage image = draw(area);

    // The other user first, the own user below.
    const QRect kimItem = drawer.GetItemRect(QStringLiteral("kim"));
    EXPECT_EQ(kimItem, QRect(25, 35, 120, 120));
    EXPECT_EQ(drawer.GetPictureRect(QStringLiteral("kim")), QRect(35, 45, 100, 60));
    EXPECT_EQ(drawer.GetItemRect(QStringLiteral("me")), QRect(25, 35 + 126, 120, 120));
    EXPECT_EQ(drawer.GetPictureRect(QStringLiteral("me")), QRect(35, 45 + 126, 100, 60));

    // Text rectangle of kim: (29, 111), 112 x 40. One line: nothing on the
    // second line, and the state text follows the label on the first.
    EXPECT_GT(textPixels(image, 29, 111, 141, 127), 0);
    EXPECT_EQ(textPixels(image, 29, 129, 141, 151), 0);
    // No wrapper rectangle: the frame's left edge keeps the frame's colour.
    EXPECT_EQ(QColor(image.pixel(25, 80)), kFrameColour);
    // Without a picture the no-picture image is fitted into the box: 30 x 40
    // into 100 x 60 keeps its aspect, 45 x 60, centred.
    EXPECT_EQ(QColor(image.pixel(85, 75)), kNoPictureColour);
    EXPECT_NE(QColor(image.pixel(40, 75)), kNoPictureColour);
    EXPECT_EQ(drawer.MinimumOffset(), 0);
}

TEST_F(DrawManageTest, AThirdUserSwitchesToTheSmallLayoutWithTwoLinesAndTheWrapper) {
    add("me", "Me");
    add("kim", "Kim");
    const QRect area(0, 0, 200, 400);
    const QImage large = draw(area);
    const int oneLineRight = rightmostTextColumn(large, 0, 400);
    add("lee", "Lee");
    const QImage image = draw(area);

    // Order kim, lee, me; items 80 high, 4 apart, from (4, 6).
    EXPECT_EQ(drawer.GetItemRect(QStringLiteral("kim")), QRect(4, 6, 100, 80));
    EXPECT_EQ(drawer.GetItemRect(QStringLiteral("lee")), QRect(4, 90, 100, 80));
    EXPECT_EQ(drawer.GetItemRect(QStringLiteral("me")), QRect(4, 174, 100, 80));
    EXPECT_EQ(drawer.GetPictureRect(QStringLiteral("lee")), QRect(10, 96, 40, 68));

    // Text rectangle of kim: (52, 10), 50 x 60: the label on the first line,
    // the state on the second, 18 pixels lower.
    EXPECT_GT(textPixels(image, 52, 10, 102, 26), 0);
    EXPECT_GT(textPixels(image, 52, 28, 102, 46), 0);
    // The one-line form reached further right than either line here.
    EXPECT_GT(oneLineRight, 60);

    // The wrapper around the union of the items: (4, 6) to (104, 254).
    EXPECT_EQ(QColor(image.pixel(4, 120)), kWrapperColour);
    EXPECT_EQ(QColor(image.pixel(103, 120)), kWrapperColour);
    EXPECT_EQ(QColor(image.pixel(50, 6)), kWrapperColour);
    EXPECT_EQ(QColor(image.pixel(50, 253)), kWrapperColour);
    EXPECT_EQ(drawer.MinimumOffset(), 0);
}

TEST_F(DrawManageTest, UsersAreDrawnInIdOrderWithTheOwnUserLast) {
    for (const char* id : {"zed", "me", "amy", "lee"})
        add(id, id);
    const std::vector<QString> expected = {"amy", "lee", "zed", "me"};
    EXPECT_EQ(drawer.DrawingOrder(), expected);
    draw(QRect(0, 0, 200, 600));
    int lastTop = -1;
    for (const QString& id : expected) {
        const int top = drawer.GetItemRect(id).top();
        EXPECT_GT(top, lastTop) << id.toStdString();
        lastTop = top;
    }
    // Added twice, held once.
    add("amy", "other");
    EXPECT_EQ(drawer.DrawingOrder().size(), 4u);
}

TEST_F(DrawManageTest, TheStateIconShiftsTheText) {
    drawer.SetImageList(stateIcons());
    add("me", "Me", 3);
    add("kim", "Kim", 2);
    const QImage image = draw(QRect(0, 0, 200, 400));
    // Kim's text rectangle starts at (9, 81): icon 2 there, the text 18
    // pixels right and 3 lower.
    EXPECT_EQ(QColor(image.pixel(12, 84)), QColor(0, 20, 200));
    EXPECT_EQ(QColor(image.pixel(12, 81 + 126 + 3)), QColor(0, 30, 200));
    EXPECT_EQ(textPixels(image, 9, 81, 27, 97), 0);
    EXPECT_GT(textPixels(image, 27, 84, 121, 100), 0);
}

TEST_F(DrawManageTest, PicturesAreFittedAndBadFilesLeaveTheNoPictureImage) {
    add("me", "Me");
    add("kim", "Kim");
    drawer.SetUserPicture(QStringLiteral("kim"), userPicture(QColor(250, 200, 0), {200, 60}));
    const QString bad = pictures.path() + QStringLiteral("/bad.jpg");
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    drawer.SetUserPicture(QStringLiteral("me"), bad);
    EXPECT_TRUE(drawer.GetPictureFile(QStringLiteral("me")).isEmpty());
    EXPECT_FALSE(drawer.GetPictureFile(QStringLiteral("kim")).isEmpty());

    const QImage image = draw(QRect(0, 0, 200, 400));
    // 200 x 60 into the box (15, 15) 100 x 60: 100 x 30, centred at y 30.
    EXPECT_EQ(QColor(image.pixel(16, 40)), QColor(250, 200, 0));
    EXPECT_NE(QColor(image.pixel(16, 20)), QColor(250, 200, 0));
    EXPECT_EQ(QColor(image.pixel(65, 171)), kNoPictureColour);
}

// --- scrolling ---------------------------------------------------------------

TEST_F(DrawManageTest, DraggingStaysWithinTheContent) {
    for (const char* id : {"a", "b", "me"})
        add(id, id);
    // 3 items: 248 high; the area 200 high with 2 x 6 of margin overflows 60.
    const QRect area(0, 0, 200, 200);
    draw(area);
    EXPECT_EQ(drawer.MinimumOffset(), -60);
    ASSERT_TRUE(drawer.CanDrag());

    struct Case {
        int distance;
        int expected;
    };
    const Case cases[] = {{-20, -20}, {-60, -60}, {-61, -60}, {-5000, -60}, {1, 0}, {300, 0}};
    for (const Case& c : cases) {
        drawer.DragBy(c.distance);
        EXPECT_EQ(drawer.ScrollOffset(), c.expected) << c.distance;
    }
    // A drag goes on from where the last one ended.
    drawer.DragBy(-30);
    drawer.BeginDrag();
    drawer.DragBy(-10);
    EXPECT_EQ(drawer.ScrollOffset(), -40);
    drawer.DragBy(50);
    EXPECT_EQ(drawer.ScrollOffset(), 0);

    // The scroll thumb: right of the items, in the wrapper's colour.
    drawer.DragBy(-20);
    const QImage image = draw(area);
    EXPECT_EQ(QColor(image.pixel(150, 100)), kWrapperColour);
    // The items moved up by 20 with the offset.
    EXPECT_EQ(drawer.GetItemRect(QStringLiteral("a")).top(), 6);
    // Above the first item the frame shows now where the margin was.
    EXPECT_EQ(QColor(image.pixel(6, 2)), kFrameColour);
}

TEST_F(DrawManageTest, ContentThatFitsCannotBeDraggedAndGrowingTheAreaUnscrolls) {
    for (const char* id : {"a", "b", "me"})
        add(id, id);
    draw(QRect(0, 0, 200, 200));
    drawer.DragBy(-50);
    EXPECT_EQ(drawer.ScrollOffset(), -50);
    // The area grows so that everything fits: no offset remains, no drag.
    draw(QRect(0, 0, 200, 400));
    EXPECT_EQ(drawer.MinimumOffset(), 0);
    EXPECT_EQ(drawer.ScrollOffset(), 0);
    EXPECT_FALSE(drawer.CanDrag());
    drawer.DragBy(-30);
    EXPECT_EQ(drawer.ScrollOffset(), 0);
}

TEST_F(DrawManageTest, ADragAfterTheAreaGrewMovesFromTheOffsetShown) {
    for (const char* id : {"a", "b", "me"})
        add(id, id);
    draw(QRect(0, 0, 200, 200));
    drawer.DragBy(-50);
    drawer.BeginDrag();
    // Taller by 40: only 20 overflow now, and the offset follows.
    draw(QRect(0, 0, 200, 240));
    ASSERT_EQ(drawer.MinimumOffset(), -20);
    EXPECT_EQ(drawer.ScrollOffset(), -20);
    drawer.DragBy(10);
    EXPECT_EQ(drawer.ScrollOffset(), -10);
}

TEST_F(DrawManageTest, TwoUsersNeverDrag) {
    for (const char* id : {"a", "b", "me"})
        add(id, id);
    draw(QRect(0, 0, 200, 200));
    ASSERT_TRUE(drawer.CanDrag());
    drawer.DragBy(-30);
    // Back to the large layout, in an area lower than its items: no drag
    // and no offset left over.
    drawer.RemoveUser(QStringLiteral("b"));
    draw(QRect(0, 0, 200, 100));
    EXPECT_FALSE(drawer.CanDrag());
    EXPECT_EQ(drawer.ScrollOffset(), 0);
    EXPECT_EQ(drawer.GetItemRect(QStringLiteral("a")).top(), 5);
}

TEST_F(DrawManageTest, AnAddedUserShowsTheCachedPictureAtOnce) {
    const QColor colour(250, 200, 0);
    QDir().mkpath(CWebDownload::PictureCacheFolder());
    const QString cached = CWebDownload::PictureCacheFolder() +
                           CWebDownload::PictureFileKey(QStringLiteral("cachedkim")) +
                           QStringLiteral("_0.jpg");
    QImage picture(60, 30, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(cached, "JPG"));
    add("me", "Me");
    add("cachedkim", "Kim");
    EXPECT_EQ(drawer.GetPictureFile(QStringLiteral("cachedkim")), cached);
    const QImage image = draw(QRect(0, 0, 200, 400));
    const QColor shown(image.pixel(drawer.GetPictureRect(QStringLiteral("cachedkim")).center()));
    EXPECT_NEAR(shown.red(), colour.red(), 8);
    EXPECT_NEAR(shown.green(), colour.green(), 8);
    EXPECT_NEAR(shown.blue(), colour.blue(), 8);
    drawer.RemoveAll();
    QFile::remove(cached);
}

// --- hit tests ----------------------------------------------------------------

TEST_F(DrawManageTest, HitTestsFindTheItemAndItsPictureBox) {
    for (const char* id : {"a", "b", "me"})
        add(id, id);
    const QString file = userPicture(Qt::yellow);
    drawer.SetUserPicture(QStringLiteral("b"), file);
    draw(QRect(0, 0, 200, 200));
    // b: item (4, 90) 100 x 80, picture box (10, 96) 40 x 68.
    struct Case {
        QPoint point;
        const char* user;
        bool onPicture;
    };
    const Case cases[] = {
        {{20, 120}, "b", true},  {{80, 120}, "b", false}, {{20, 20}, "a", true},
        {{20, 200}, "me", true}, {{150, 120}, "", false}, {{20, 88}, "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(drawer.GetUserAt(c.point), QString::fromLatin1(c.user)) << c.point.y();
        const auto hit = drawer.HitTestPicture(c.point);
        EXPECT_EQ(hit.has_value(), c.onPicture) << c.point.x() << "," << c.point.y();
        if (hit) {
            EXPECT_EQ(hit->userId, QString::fromLatin1(c.user));
        }
    }
    const auto hit = drawer.HitTestPicture({20, 120});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->name, QStringLiteral("b"));
    EXPECT_EQ(hit->pictureFile, file);

    // Scrolled up by 40, the same point lies 40 lower in the content.
    drawer.DragBy(-40);
    EXPECT_EQ(drawer.GetUserAt({20, 140}), QStringLiteral("me"));
    EXPECT_EQ(drawer.GetUserAt({20, 80}), QStringLiteral("b"));
}

// --- full-size picture ---------------------------------------------------------

TEST_F(DrawManageTest, TheFullPictureOpensWithTheNameInTheTitle) {
    add("me", "Me");
    add("kim", "김철수");
    std::vector<std::pair<QString, QString>> opened;
    drawer.SetPictureViewerOpener([&](const QString& title, const QString& path, QWidget*) {
        opened.emplace_back(title, path);
    });
    drawer.ShowFullPicture(QStringLiteral("kim"));  // no picture yet
    drawer.ShowFullPicture(QStringLiteral("nobody"));
    EXPECT_TRUE(opened.empty());
    const QString file = userPicture(Qt::yellow);
    drawer.SetUserPicture(QStringLiteral("kim"), file);
    drawer.ShowFullPicture(QStringLiteral("kim"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, QStringLiteral("김철수 님의 원본 사진 보기"));
    EXPECT_EQ(opened[0].second, file);
}

TEST_F(DrawManageTest, TheFullPictureOpensThePictureViewer) {
    add("kim", "Kim");
    drawer.SetUserPicture(QStringLiteral("kim"), userPicture(Qt::yellow));
    drawer.ShowFullPicture(QStringLiteral("kim"));
    CImageBrowseFrame* viewer = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* frame = qobject_cast<CImageBrowseFrame*>(widget); frame && frame->isVisible())
            viewer = frame;
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Kim 님의 원본 사진 보기"));
    viewer->close();
    QApplication::processEvents();
}

// --- video mode ----------------------------------------------------------------

TEST_F(DrawManageTest, VideoModeLaysTwoWindowsOverThePictures) {
    owner.resize(300, 400);
    add("me", "Me");
    add("kim", "Kim");
    draw(QRect(0, 0, 200, 400));
    EXPECT_EQ(drawer.PeerVideoWindow(), nullptr);
    drawer.SetVideoMode(true);
    EXPECT_TRUE(drawer.IsVideoMode());
    EXPECT_FALSE(drawer.CanDrag());
    CVideoDisplayWnd* peer = drawer.PeerVideoWindow();
    CVideoDisplayWnd* own = drawer.OwnVideoWindow();
    ASSERT_NE(peer, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(peer->parentWidget(), &owner);
    EXPECT_EQ(peer->geometry(), drawer.GetPictureRect(QStringLiteral("kim")));
    EXPECT_EQ(own->geometry(), drawer.GetPictureRect(QStringLiteral("me")));

    // Frames go to the window of their user.
    QByteArray description(44, '\0');
    const std::uint8_t header[] = {40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0};
    std::copy(std::begin(header), std::end(header), description.begin());
    const std::vector<std::uint8_t> bits(16, 0x80);
    drawer.ShowVideoFrame(QStringLiteral("me"), description, bits.data(), bits.size());
    EXPECT_TRUE(own->HasStarted());
    EXPECT_FALSE(peer->HasStarted());
    drawer.ShowVideoFrame(QStringLiteral("kim"), description, bits.data(), bits.size());
    EXPECT_TRUE(peer->HasStarted());

    // Switching on again makes fresh windows; off destroys them and frames
    // are dropped.
    drawer.SetVideoMode(true);
    EXPECT_FALSE(drawer.OwnVideoWindow()->HasStarted());
    drawer.SetVideoMode(false);
    EXPECT_EQ(drawer.PeerVideoWindow(), nullptr);
    EXPECT_EQ(drawer.OwnVideoWindow(), nullptr);
    EXPECT_TRUE(owner.findChildren<CVideoDisplayWnd*>().isEmpty());
    drawer.ShowVideoFrame(QStringLiteral("me"), description, bits.data(), bits.size());
}

TEST_F(DrawManageTest, RemoveAllDropsUsersAndVideoWindows) {
    add("me", "Me");
    add("kim", "Kim");
    drawer.SetVideoMode(true);
    drawer.RemoveAll();
    EXPECT_FALSE(drawer.HasUser(QStringLiteral("kim")));
    EXPECT_TRUE(owner.findChildren<CVideoDisplayWnd*>().isEmpty());
    EXPECT_TRUE(drawer.GetPictureRect(QStringLiteral("kim")).isNull());
}

}  // namespace
