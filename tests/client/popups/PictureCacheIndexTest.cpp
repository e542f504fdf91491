// The picture cache's listing by file key: which names a key gets, and that
// a change of the folder is seen, also one that leaves the folder's
// modification time as it was because it came in the same tick of the file
// system's clock as the change before the listing.

#include <chrono>
#include <filesystem>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/popups/PictureCacheIndex.h"

namespace {

using Clock = std::filesystem::file_time_type::clock;

class PictureCacheIndexTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root_.isValid()); }

    QString folder() const { return root_.path() + u'/'; }
    std::filesystem::path nativeFolder() const {
        return std::filesystem::path(root_.path().toStdU16String());
    }
    void add(const QString& name) {
        QFile file(folder() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("picture");
    }
    std::filesystem::file_time_type folderTime() const {
        return std::filesystem::last_write_time(nativeFolder());
    }
    void setFolderTime(std::filesystem::file_time_type time) {
        std::filesystem::last_write_time(nativeFolder(), time);
        ASSERT_EQ(folderTime(), time);
    }

    QTemporaryDir root_;
    PictureCacheIndex index_;
};

TEST_F(PictureCacheIndexTest, AKeyGetsItsOfferableFilesInNameOrder) {
    for (const char* name : {"kim_3.jpg", "kim_x_2.gif", "kimx_3.jpg", "kim_4", "kim_5.png",
                             "kim_6.BMP", "kim_7.uimg", "lee_1.jpg", "_8.gif", ".kim_9.jpg"})
        ASSERT_NO_FATAL_FAILURE(add(QString::fromLatin1(name)));
    ASSERT_TRUE(QDir(root_.path()).mkdir(QStringLiteral("kim_10.jpg")));
    struct Case {
        const char* key;
        QStringList names;
    };
    const Case cases[] = {
        // A key is followed by "_" and a name with a "." after it; the
        // extension is compared in any letter case; folders are no files.
        {"kim", {"kim_3.jpg", "kim_6.BMP", "kim_x_2.gif"}},
        {"kim_x", {"kim_x_2.gif"}},
        {"lee", {"lee_1.jpg"}},
        {"", {"_8.gif"}},
        {".kim", {".kim_9.jpg"}},
        {"park", {}},
        {"ki", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(index_.NamesOf(folder(), QString::fromLatin1(c.key)), c.names);
    }
    EXPECT_EQ(index_.NamesOf(folder() + QStringLiteral("missing/"), QStringLiteral("kim")),
              QStringList());
}

TEST_F(PictureCacheIndexTest, FilesAddedAndRemovedAfterAListingAreSeen) {
    ASSERT_NO_FATAL_FAILURE(add(QStringLiteral("kim_0.jpg")));
    ASSERT_NO_FATAL_FAILURE(setFolderTime(Clock::now() - std::chrono::minutes(5)));
    EXPECT_EQ(index_.NamesOf(folder(), QStringLiteral("kim")), QStringList{"kim_0.jpg"});

    ASSERT_NO_FATAL_FAILURE(add(QStringLiteral("kim_1.gif")));
    EXPECT_EQ(index_.NamesOf(folder(), QStringLiteral("kim")),
              (QStringList{"kim_0.jpg", "kim_1.gif"}));
    ASSERT_TRUE(QFile::remove(folder() + QStringLiteral("kim_0.jpg")));
    EXPECT_EQ(index_.NamesOf(folder(), QStringLiteral("kim")), QStringList{"kim_1.gif"});
}

TEST_F(PictureCacheIndexTest, AChangeInTheSameClockTickAsTheListedOneIsSeen) {
    // The folder changed just now, and is listed.
    const std::filesystem::file_time_type listed = Clock::now();
    ASSERT_NO_FATAL_FAILURE(setFolderTime(listed));
    EXPECT_EQ(index_.NamesOf(folder(), QStringLiteral("kim")), QStringList());
    // A download lands in the same tick: the folder's time stays.
    ASSERT_NO_FATAL_FAILURE(add(QStringLiteral("kim_0.jpg")));
    ASSERT_NO_FATAL_FAILURE(setFolderTime(listed));
    EXPECT_EQ(index_.NamesOf(folder(), QStringLiteral("kim")), QStringList{"kim_0.jpg"});
}

TEST_F(PictureCacheIndexTest, AFolderUnchangedSinceASettledListingIsNotListedAgain) {
    const std::filesystem::file_time_type settled = Clock::now() - std::chrono::minutes(5);
    ASSERT_NO_FATAL_FAILURE(setFolderTime(settled));
    EXPECT_EQ(index_.NamesOf(folder(), QStringLiteral("kim")), QStringList());
    // A file whose arrival hides from the folder's time is not seen...
    ASSERT_NO_FATAL_FAILURE(add(QStringLiteral("kim_0.jpg")));
    ASSERT_NO_FATAL_FAILURE(setFolderTime(settled));
    EXPECT_EQ(index_.NamesOf(folder(), QStringLiteral("kim")), QStringList());
    // ...though a listing made now finds it.
    EXPECT_EQ(PictureCacheIndex().NamesOf(folder(), QStringLiteral("kim")),
              QStringList{"kim_0.jpg"});
}

}  // namespace
