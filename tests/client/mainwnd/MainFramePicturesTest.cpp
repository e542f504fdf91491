// The main frame's pictures: all twenty must load, the tray icons come out
// at 32 by 32, and the state image list keeps its fixed order.
#include <QColor>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/mainwnd/MainFramePictures.h"

namespace {

// A colour of its own for each state picture, so the list order shows.
QColor stateColour(StatePicture picture) {
    const int i = static_cast<int>(picture);
    return QColor(10 + i * 15, 200 - i * 10, (i * 37) % 256);
}

QColor trayColour(TrayIconKind kind) {
    const int i = static_cast<int>(kind);
    return QColor(250 - i * 30, 20 + i * 30, 128);
}

class MainFramePicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.path() + u'/';
        for (int i = 0; i < kTrayIconCount; ++i) {
            const auto kind = static_cast<TrayIconKind>(i);
            layout_.trayIconFiles[i] = QStringLiteral("tray%1.png").arg(i);
            // Smaller than a tray icon, so that the scaling shows.
            writePicture(layout_.trayIconFiles[i], QSize(16, 16), trayColour(kind));
        }
        for (int i = 0; i < kStatePictureCount; ++i) {
            const auto picture = static_cast<StatePicture>(i);
            layout_.statePictureFiles[i] = QStringLiteral("state%1.bmp").arg(i);
            writePicture(layout_.statePictureFiles[i], QSize(16, 16), stateColour(picture));
        }
    }

    // An icon file of several sizes, each filled with its own colour, in
    // the 32-bit form of the icon format.
    void writeIcon(const QString& name, const QList<std::pair<int, QColor>>& entries) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out << quint16(0) << quint16(1) << quint16(entries.size());
        quint32 offset = 6 + 16 * entries.size();
        const auto dataBytes = [](int side) {
            return quint32(40 + side * side * 4 + ((side + 31) / 32) * 4 * side);
        };
        for (const auto& [side, colour] : entries) {
            out << quint8(side) << quint8(side) << quint8(0) << quint8(0) << quint16(1)
                << quint16(32) << dataBytes(side) << offset;
            offset += dataBytes(side);
        }
        for (const auto& [side, colour] : entries) {
            out << quint32(40) << qint32(side) << qint32(side * 2) << quint16(1) << quint16(32)
                << quint32(0) << quint32(dataBytes(side) - 40) << qint32(0) << qint32(0)
                << quint32(0) << quint32(0);
            for (int pixel = 0; pixel < side * side; ++pixel)
                out << quint32(colour.rgba());
            for (int row = 0; row < side; ++row) {
                for (int i = 0; i < (side + 31) / 32 * 4; ++i)
                    out << quint8(0);
            }
        }
        QFile file(folder_ + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    void writePicture(const QString& name, QSize size, const QColor& colour) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(folder_ + name)) << name.toStdString();
    }

    QTemporaryDir dir_;
    QString folder_;
    MainFrameLayout layout_;
};

TEST_F(MainFramePicturesTest, StateImageListHoldsThePicturesInItsFixedOrder) {
    MainFramePictures pictures;
    ASSERT_TRUE(pictures.Load(layout_, folder_));
    EXPECT_TRUE(pictures.IsLoaded());
    // Index: user state, then the departments, then the second pictures.
    const StatePicture expected[kStatePictureCount] = {
        StatePicture::Offline,    StatePicture::Online,    StatePicture::Absent,
        StatePicture::Meeting,    StatePicture::Phone,     StatePicture::Other,
        StatePicture::GroupClose, StatePicture::GroupOpen, StatePicture::Offline2,
        StatePicture::Online2,    StatePicture::Absent2,   StatePicture::Meeting2,
        StatePicture::Phone2,     StatePicture::Other2,
    };
    const std::vector<QImage>& list = pictures.StateImageList();
    ASSERT_EQ(list.size(), size_t(kStatePictureCount));
    for (int index = 0; index < kStatePictureCount; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(list[index].size(), QSize(16, 16));
        EXPECT_FALSE(list[index].hasAlphaChannel());
        EXPECT_EQ(QColor(list[index].pixel(8, 8)), stateColour(expected[index]));
    }
}

TEST_F(MainFramePicturesTest, TrayIconsComeOutAt32By32) {
    MainFramePictures pictures;
    ASSERT_TRUE(pictures.Load(layout_, folder_));
    for (int i = 0; i < kTrayIconCount; ++i) {
        const auto kind = static_cast<TrayIconKind>(i);
        SCOPED_TRACE(i);
        const QIcon& icon = pictures.TrayIcon(kind);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
        EXPECT_EQ(QColor(icon.pixmap(32, 32).toImage().pixel(16, 16)), trayColour(kind));
    }
}

TEST_F(MainFramePicturesTest, AnIconFileGivesItsOwn32By32Picture) {
    const QColor small(255, 0, 0);
    const QColor tray(0, 0, 255);
    const QColor large(0, 255, 0);
    writeIcon(QStringLiteral("several.ico"), {{16, small}, {32, tray}, {48, large}});
    writeIcon(QStringLiteral("small.ico"), {{16, small}});
    layout_.trayIconFiles[0] = QStringLiteral("several.ico");
    layout_.trayIconFiles[1] = QStringLiteral("small.ico");
    MainFramePictures pictures;
    ASSERT_TRUE(pictures.Load(layout_, folder_));
    const QImage chosen = pictures.TrayIcon(TrayIconKind::Phone).pixmap(32, 32).toImage();
    EXPECT_EQ(chosen.size(), QSize(32, 32));
    EXPECT_EQ(QColor(chosen.pixel(16, 16)), tray);
    const QImage scaled = pictures.TrayIcon(TrayIconKind::Other).pixmap(32, 32).toImage();
    EXPECT_EQ(scaled.size(), QSize(32, 32));
    EXPECT_EQ(QColor(scaled.pixel(16, 16)), small);
}

TEST_F(MainFramePicturesTest, StatePicturesKeepTheirOwnSizeAndTheListOneCellEach) {
    writePicture(layout_.statePictureFiles[static_cast<int>(StatePicture::Online)], QSize(40, 16),
                 stateColour(StatePicture::Online));
    MainFramePictures pictures;
    ASSERT_TRUE(pictures.Load(layout_, folder_));
    EXPECT_EQ(pictures.StatePictureImage(StatePicture::Online).size(), QSize(40, 16));
    const std::vector<QImage>& list = pictures.StateImageList();
    ASSERT_EQ(list.size(), size_t(kStatePictureCount));
    EXPECT_EQ(list[1].size(), QSize(16, 16));
    EXPECT_EQ(QColor(list[2].pixel(8, 8)), stateColour(StatePicture::Absent));
}

TEST_F(MainFramePicturesTest, AnyPictureThatDoesNotLoadFailsTheLoadAndReleasesAll) {
    for (int i = 0; i < kTrayIconCount + kStatePictureCount; ++i) {
        SCOPED_TRACE(i);
        MainFrameLayout broken = layout_;
        QString& file = i < kTrayIconCount ? broken.trayIconFiles[i]
                                           : broken.statePictureFiles[i - kTrayIconCount];
        file = QStringLiteral("missing.bmp");
        MainFramePictures pictures;
        ASSERT_TRUE(pictures.Load(layout_, folder_));
        EXPECT_FALSE(pictures.Load(broken, folder_));
        EXPECT_FALSE(pictures.IsLoaded());
        EXPECT_TRUE(pictures.StateImageList().empty());
        EXPECT_TRUE(pictures.TrayIcon(TrayIconKind::Online).isNull());
        EXPECT_TRUE(pictures.StatePictureImage(StatePicture::Offline).isNull());
    }
}

TEST_F(MainFramePicturesTest, AFileThatIsNoPictureOrAnEmptyNameFails) {
    MainFrameLayout broken = layout_;
    broken.statePictureFiles[0].clear();
    MainFramePictures pictures;
    EXPECT_FALSE(pictures.Load(broken, folder_));

    QFile text(folder_ + QStringLiteral("note.ico"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    broken = layout_;
    broken.trayIconFiles[2] = QStringLiteral("note.ico");
    EXPECT_FALSE(pictures.Load(broken, folder_));
}

TEST(MainFramePicturesStateTest, TrayIconByPresenceState) {
    const struct {
        int state;
        TrayIconKind kind;
    } cases[] = {
        {0, TrayIconKind::Offline}, {1, TrayIconKind::Online},  {2, TrayIconKind::Absent},
        {3, TrayIconKind::Meeting}, {4, TrayIconKind::Phone},   {5, TrayIconKind::Other},
        {6, TrayIconKind::Offline}, {7, TrayIconKind::Offline}, {-1, TrayIconKind::Offline},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(MainFramePictures::TrayIconKindForState(entry.state), entry.kind) << entry.state;
}

}  // namespace
