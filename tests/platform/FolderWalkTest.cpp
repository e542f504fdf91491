// The one walk of dropped folders: depth first in name order, regular files
// only, no symbolic link followed (a loop ends, a link out of the folder is
// not taken), a dropped link to a folder gives nothing, other dropped paths
// pass as given, the local files among dropped URLs, and a deep tree.

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "platform/FolderWalk.h"

namespace {

class FolderWalkTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root.isValid()); }
    QString path(const QString& relative) const { return QDir(root.path()).filePath(relative); }
    QString make(const QString& relative) {
        const QString full = path(relative);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(full).path()));
        QFile file(full);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        return full;
    }
    QStringList relative(const QStringList& files) const {
        QStringList names;
        for (const QString& file : files)
            names.append(QDir(root.path()).relativeFilePath(file));
        return names;
    }
    QTemporaryDir root;
};

TEST_F(FolderWalkTest, AFolderGivesItsRegularFilesDepthFirstFollowingNoLink) {
    make(QStringLiteral("top/b.txt"));
    make(QStringLiteral("top/a/z.txt"));
    make(QStringLiteral("top/a/deep/y.txt"));
    make(QStringLiteral("top/.hidden"));
    make(QStringLiteral("outside/secret.txt"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("top/empty"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("top")), path(QStringLiteral("top/a/deep/loop"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside")), path(QStringLiteral("top/away"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside/secret.txt")),
                            path(QStringLiteral("top/secret-link.txt"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("top/pipe"))).constData(), 0600), 0);

    EXPECT_EQ(relative(platform::FolderWalk::DroppedFiles({path(QStringLiteral("top"))})),
              (QStringList{"top/.hidden", "top/a/deep/y.txt", "top/a/z.txt", "top/b.txt"}));
}

TEST_F(FolderWalkTest, DroppedPathsKeepTheirOrderAndOnlyRealFoldersAreWalked) {
    const QString single = make(QStringLiteral("single.txt"));
    make(QStringLiteral("folder/inside.txt"));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("folder")), path(QStringLiteral("folder-link"))));
    ASSERT_TRUE(QFile::link(single, path(QStringLiteral("file-link"))));
    const QString missing = path(QStringLiteral("gone.txt"));
    EXPECT_EQ(platform::FolderWalk::DroppedFiles({single, path(QStringLiteral("folder-link")),
                                                  path(QStringLiteral("folder")),
                                                  path(QStringLiteral("file-link")), missing}),
              (QStringList{single, path(QStringLiteral("folder/inside.txt")),
                           path(QStringLiteral("file-link")), missing}))
        << "a dropped link to a file is the file the user chose";
}

TEST_F(FolderWalkTest, OnlyTheLocalFilesOfDroppedDataCount) {
    QMimeData data;
    EXPECT_TRUE(platform::FolderWalk::LocalPaths(&data).isEmpty());
    EXPECT_TRUE(platform::FolderWalk::LocalPaths(nullptr).isEmpty());
    data.setUrls({QUrl(QStringLiteral("https://example.kr/a.txt")),
                  QUrl::fromLocalFile(QStringLiteral("/srv/share/b.txt")),
                  QUrl(QStringLiteral("file:")),
                  QUrl::fromLocalFile(QStringLiteral("/srv/share/폴더"))});
    EXPECT_EQ(platform::FolderWalk::LocalPaths(&data),
              (QStringList{"/srv/share/b.txt", QStringLiteral("/srv/share/폴더")}));
}

TEST_F(FolderWalkTest, ADeepTreeIsWalkedToItsLeaf) {
    QString deep = QStringLiteral("d");
    for (int level = 1; level < 400; ++level)
        deep += QStringLiteral("/d");
    const QString file = make(deep + QStringLiteral("/leaf.txt"));
    int visited = 0;
    platform::FolderWalk::ForEachFileBelow(path(QStringLiteral("d")), [&](const QFileInfo& info) {
        ++visited;
        EXPECT_EQ(info.absoluteFilePath(), file);
    });
    EXPECT_EQ(visited, 1);
}

}  // namespace
