// The note window's attached-file list with its skinned header: the shipped
// skin's header over the list (grabbed), a skin without a header height,
// and a skin file that cannot be read.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "client/messages/CFileListViewWrapper.h"
#include "platform/Folders.h"

namespace {

bool isHeaderOutline(QRgb pixel) {
    return qRed(pixel) == 0xa0 && qGreen(pixel) == 0xb0 && qBlue(pixel) == 0xc8;
}

TEST(FileListViewWrapperTest, TheShippedHeaderLiesAboveTheListThatFillsTheRest) {
    CFileListViewWrapper wrapper;
    wrapper.resize(400, 200);
    wrapper.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wrapper));
    QString error;
    ASSERT_TRUE(wrapper.InitializeSkin(QStringLiteral("01"), error, nullptr, false))
        << error.toStdString();
    EXPECT_TRUE(wrapper.IsSkinReady());
    EXPECT_EQ(wrapper.GetHeaderHeight(), 24);
    EXPECT_EQ(wrapper.GetFileListView()->geometry(), QRect(0, 24, 400, 176));
    wrapper.resize(300, 100);
    EXPECT_EQ(wrapper.GetFileListView()->geometry(), QRect(0, 24, 300, 76));

    const QImage image = wrapper.grab().toImage();
    EXPECT_TRUE(isHeaderOutline(image.pixel(0, 12))) << "the left end's edge";
    EXPECT_TRUE(isHeaderOutline(image.pixel(299, 12))) << "the right end's edge";
    EXPECT_TRUE(isHeaderOutline(image.pixel(150, 0))) << "the middle's top edge";
    EXPECT_FALSE(isHeaderOutline(image.pixel(150, 12))) << "inside the band";
}

TEST(FileListViewWrapperTest, WithoutAHeightThereIsNoHeaderAndAMissingFileFails) {
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("Skins/02")));
    ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("Skins/03")));
    QFile skin(program.filePath(QStringLiteral("Skins/02/FileListViewWrapper.xml")));
    ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
    skin.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<skin/>\n");
    skin.close();
    platform::Folders::setProgramFolderOverride(program.path());

    CFileListViewWrapper wrapper;
    wrapper.resize(400, 200);
    wrapper.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wrapper));
    QString error;
    EXPECT_TRUE(wrapper.InitializeSkin(QStringLiteral("02"), error, nullptr, false));
    EXPECT_EQ(wrapper.GetHeaderHeight(), 0);
    EXPECT_EQ(wrapper.GetFileListView()->geometry(), QRect(0, 0, 400, 200));

    EXPECT_FALSE(wrapper.InitializeSkin(QStringLiteral("03"), error, nullptr, false));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(wrapper.IsSkinReady());
    platform::Folders::setProgramFolderOverride(QString());
}

}  // namespace
