#include <optional>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "controls/CSystemImageList.h"

namespace {

constexpr QRgb kTextColour = 0xFFFF0000;
constexpr QRgb kIconFileColour = 0xFF00FF00;
constexpr QRgb kGenericColour = 0xFF0000FF;
constexpr QRgb kFolderColour = 0xFFFFFF00;

// An icon theme of its own for each test, so that the icons, and which
// types share one, do not depend on the desktop the tests run on.
class CSystemImageListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(themes_.isValid());
        ASSERT_TRUE(files_.isValid());
        QString directories;
        QString sections;
        for (const int size : {16, 32}) {
            const QString folder = QStringLiteral("%1x%1/mimetypes").arg(size);
            directories += (directories.isEmpty() ? "" : ",") + folder;
            sections += QStringLiteral("[%1]\nSize=%2\nContext=MimeTypes\nType=Fixed\n\n")
                            .arg(folder)
                            .arg(size);
            ASSERT_TRUE(QDir(themes_.path()).mkpath(QStringLiteral("test/") + folder));
            picture(folder, "text-plain", size, kTextColour);
            picture(folder, "image-vnd.microsoft.icon", size, kIconFileColour);
            picture(folder, "application-x-generic", size, kGenericColour);
            picture(folder, "folder", size, kFolderColour);
        }
        writeFile(themes_.filePath("test/index.theme"),
                  "[Icon Theme]\nName=test\nDirectories=" + directories.toUtf8() + "\n\n" +
                      sections.toUtf8());
        savedSearchPaths_ = QIcon::themeSearchPaths();
        savedTheme_ = QIcon::themeName();
        QIcon::setThemeSearchPaths({themes_.path()});
        QIcon::setThemeName(QStringLiteral("test"));
    }

    void TearDown() override {
        QIcon::setThemeName(savedTheme_);
        QIcon::setThemeSearchPaths(savedSearchPaths_);
    }

    void picture(const QString& folder, const char* name, int size, QRgb colour) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(
            image.save(themes_.filePath(QStringLiteral("test/%1/%2.png").arg(folder, name))));
    }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QString file(const char* name, const QByteArray& bytes = "text\n") {
        const QString path = files_.filePath(QString::fromUtf8(name));
        writeFile(path, bytes);
        return path;
    }

    QRgb colourOf(const CSystemImageList& images, int index) {
        const QPixmap pixmap = images.GetImageList(true)->GetPixmap(index);
        return pixmap.isNull() ? 0 : pixmap.toImage().pixel(8, 8);
    }

    QTemporaryDir themes_;
    QTemporaryDir files_;
    QStringList savedSearchPaths_;
    QString savedTheme_;
};

TEST_F(CSystemImageListTest, ObjectsShareOnePairOfListsTheLastOneDetaches) {
    ASSERT_EQ(CSystemImageList::GetObjectCount(), 0);
    std::optional<CSystemImageList> first(std::in_place);
    QPointer<CSystemImageList::ImageList> small = first->GetImageList(true);
    QPointer<CSystemImageList::ImageList> large = first->GetImageList(false);
    ASSERT_FALSE(small.isNull());
    ASSERT_FALSE(large.isNull());
    EXPECT_NE(small.data(), large.data());
    EXPECT_TRUE(small->IsSmall());
    EXPECT_FALSE(large->IsSmall());

    std::optional<CSystemImageList> second(std::in_place);
    EXPECT_EQ(CSystemImageList::GetObjectCount(), 2);
    EXPECT_EQ(second->GetImageList(true), small.data());
    EXPECT_EQ(second->GetImageList(false), large.data());
    first.reset();
    EXPECT_FALSE(small.isNull());
    EXPECT_FALSE(large.isNull());
    EXPECT_EQ(second->GetImageList(true), small.data());
    second.reset();
    EXPECT_EQ(CSystemImageList::GetObjectCount(), 0);
    EXPECT_TRUE(small.isNull());
    EXPECT_TRUE(large.isNull());
}

TEST_F(CSystemImageListTest, TheSameIconGetsTheSameIndexInBothLists) {
    CSystemImageList images;
    const int text = images.GetIconIndex(QStringLiteral(".txt"), false);
    const int icon = images.GetIconIndex(QStringLiteral(".ico"), false);
    ASSERT_GE(text, 0);
    ASSERT_GE(icon, 0);
    EXPECT_NE(text, icon);
    EXPECT_EQ(images.GetIconIndex(QStringLiteral(".txt"), false), text);
    EXPECT_EQ(images.GetIconIndex(QStringLiteral(".txt"), true), text);
    EXPECT_EQ(colourOf(images, text), kTextColour);
    EXPECT_EQ(colourOf(images, icon), kIconFileColour);

    const CSystemImageList::ImageList* small = images.GetImageList(true);
    const CSystemImageList::ImageList* large = images.GetImageList(false);
    EXPECT_EQ(small->GetImageCount(), large->GetImageCount());
    EXPECT_EQ(small->GetPixmap(text).size(), small->GetIconSize());
    EXPECT_EQ(large->GetPixmap(text).size(), large->GetIconSize());
    EXPECT_LT(small->GetIconSize().width(), large->GetIconSize().width());
    EXPECT_EQ(large->GetPixmap(text).toImage().pixel(20, 20), kTextColour);
    EXPECT_TRUE(small->GetPixmap(-1).isNull());
    EXPECT_TRUE(small->GetPixmap(small->GetImageCount()).isNull());
}

TEST_F(CSystemImageListTest, AnExtensionAloneGetsTheIconOfAFileOfThatType) {
    CSystemImageList images;
    struct Case {
        const char* extension;
        QString path;
    };
    const Case cases[] = {
        {".txt", file("note.txt")},
        {".zzqq", file("data.zzqq", QByteArray("\x01\x02\x00\xff", 4))},
        {".ico", file("picture.ico")},
    };
    for (const Case& c : cases) {
        const int byType = images.GetIconIndex(QString::fromLatin1(c.extension), false);
        ASSERT_GE(byType, 0) << c.extension;
        EXPECT_EQ(images.GetIconIndex(c.path, false), byType) << c.extension;
    }
    // A type the theme has no icon for gets the generic one.
    EXPECT_EQ(colourOf(images, images.GetIconIndex(QStringLiteral(".zzqq"), false)),
              kGenericColour);
}

TEST_F(CSystemImageListTest, ANameEndingInIcoIsAskedAsTheTypeAndInUpperCaseAsAPath) {
    CSystemImageList images;
    const int iconType = images.GetIconIndex(QStringLiteral(".ico"), false);
    ASSERT_GE(iconType, 0);
    // Lower-case ".ico" never looks at the file: even a missing one gets it.
    EXPECT_EQ(images.GetIconIndex(files_.filePath(QStringLiteral("missing.ico")), false), iconType);
    EXPECT_EQ(images.GetIconIndex(QStringLiteral("anything.ico"), false), iconType);
    // Upper case is a path: a missing file has no icon, an existing one its
    // type's.
    EXPECT_EQ(images.GetIconIndex(files_.filePath(QStringLiteral("missing.ICO")), false), -1);
    EXPECT_EQ(images.GetIconIndex(file("present.ICO"), false), iconType);
    EXPECT_EQ(images.GetIconIndex(files_.filePath(QStringLiteral("missing.Ico")), false), -1);
}

TEST_F(CSystemImageListTest, FoldersShowClosedOrOpen) {
    CSystemImageList images;
    const int closed = images.GetIconIndex(files_.path(), false);
    const int open = images.GetIconIndex(files_.path(), true);
    ASSERT_GE(closed, 0);
    ASSERT_GE(open, 0);
    EXPECT_NE(closed, open);
    EXPECT_EQ(colourOf(images, closed), kFolderColour);
    EXPECT_EQ(images.GetIconIndex(themes_.path(), true), open);
    EXPECT_EQ(images.GetIconIndex(QString(), false), -1);
}

}  // namespace
