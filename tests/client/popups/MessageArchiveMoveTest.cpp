// The archive move below the options page: the sources it finds, the
// progress it reports, and what it refuses to copy.

#include <QFile>

#include <gtest/gtest.h>

#include "client/popups/MessageArchiveMove.h"
#include "tests/client/popups/MessageArchiveFixture.h"

namespace {

TEST(MessageArchiveMove, FindsTheExistingKindFoldersInTheirOrder) {
    MessageArchiveFixture archive;
    ASSERT_TRUE(archive.isValid());
    const MessageArchiveMove move(archive.oldRoot(), archive.newRoot());
    EXPECT_EQ(move.Sources(),
              (QStringList{archive.oldRoot() + QStringLiteral("ReceiveFile"),
                           archive.oldRoot() + QStringLiteral("SendMessage"),
                           archive.oldRoot() + QStringLiteral("ChatBackup"),
                           archive.oldRoot() + QStringLiteral("ReceiveGroupMessage")}));
    EXPECT_FALSE(move.SourcesOverlapTarget());
}

TEST(MessageArchiveMove, ReportsRisingProgressUpToTheWholeSize) {
    MessageArchiveFixture archive;
    ASSERT_TRUE(archive.isValid());
    const MessageArchiveMove move(archive.oldRoot(), archive.newRoot());
    QList<qint64> reported;
    qint64 whole = -1;
    EXPECT_EQ(move.Copy([&](qint64 done, qint64 total) {
        reported.append(done);
        whole = total;
        return true;
    }),
              MessageArchiveMove::Outcome::Copied);
    const qint64 size = 600 * 1024 + 11 + 12 + 4;
    EXPECT_EQ(whole, size);
    ASSERT_GE(reported.size(), 4);  // the large file in more than one block
    EXPECT_EQ(reported.first(), 0);
    EXPECT_EQ(reported.last(), size);
    for (qsizetype i = 1; i < reported.size(); ++i)
        EXPECT_GE(reported[i], reported[i - 1]);
    // A copy leaves the sources; only RemoveSources takes them.
    EXPECT_TRUE(QFile::exists(archive.oldRoot() + QStringLiteral("SendMessage/lee/note.sm")));
    move.RemoveSources();
    EXPECT_FALSE(QFileInfo::exists(archive.oldRoot() + QStringLiteral("SendMessage")));
    EXPECT_TRUE(QFile::exists(archive.oldRoot() + QStringLiteral("Skins/keep.xml")));
}

TEST(MessageArchiveMove, CancelledBeforeTheFirstByteLeavesTheNewRootEmpty) {
    MessageArchiveFixture archive;
    ASSERT_TRUE(archive.isValid());
    const MessageArchiveMove move(archive.oldRoot(), archive.newRoot());
    EXPECT_EQ(move.Copy([](qint64, qint64) { return false; }),
              MessageArchiveMove::Outcome::Cancelled);
    EXPECT_TRUE(MessageArchiveFixture::Tree(archive.newRoot()).isEmpty());
}

// A link would not survive the deletion of the sources as what it points
// to: the move refuses the whole archive instead.
TEST(MessageArchiveMove, ALinkInsideASourceFailsTheCopyBeforeAnythingIsWritten) {
    MessageArchiveFixture archive;
    ASSERT_TRUE(archive.isValid());
    ASSERT_TRUE(QFile::link(archive.oldRoot() + QStringLiteral("Skins/keep.xml"),
                            archive.oldRoot() + QStringLiteral("ChatBackup/kim/linked.txt")));
    const MessageArchiveMove move(archive.oldRoot(), archive.newRoot());
    int calls = 0;
    EXPECT_EQ(move.Copy([&](qint64, qint64) { return ++calls > 0; }),
              MessageArchiveMove::Outcome::Failed);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(MessageArchiveFixture::Tree(archive.newRoot()).isEmpty());
}

struct OverlapCase {
    const char* label;
    QString oldRoot;  // below the fixture's base
    QString newRoot;
    bool overlaps;
};

class MessageArchiveMoveOverlap : public testing::TestWithParam<OverlapCase> {};

TEST_P(MessageArchiveMoveOverlap, RefusesAFolderInsideItsOwnCopy) {
    const OverlapCase& c = GetParam();
    MessageArchiveFixture archive;
    ASSERT_TRUE(archive.isValid());
    ASSERT_TRUE(archive.put(QStringLiteral("old/ReceiveFile/ReceiveFile/x.rf"), "x"));
    ASSERT_TRUE(QFile::link(archive.base() + QStringLiteral("old"),
                            archive.base() + QStringLiteral("link-to-old")));
    const MessageArchiveMove move(archive.base() + c.oldRoot, archive.base() + c.newRoot);
    EXPECT_EQ(move.SourcesOverlapTarget(), c.overlaps);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, MessageArchiveMoveOverlap,
    testing::Values(OverlapCase{"Apart", QStringLiteral("old/"), QStringLiteral("new/"), false},
                    OverlapCase{"Same", QStringLiteral("old/"), QStringLiteral("old/"), true},
                    OverlapCase{"NewInsideASource", QStringLiteral("old/"),
                                QStringLiteral("old/SendMessage/lee/"), true},
                    OverlapCase{"NewInsideTheOldRootBesideTheKinds", QStringLiteral("old/"),
                                QStringLiteral("old/Skins/"), false},
                    OverlapCase{"SourceInsideItsTarget", QStringLiteral("old/ReceiveFile/"),
                                QStringLiteral("old/"), true},
                    OverlapCase{"SameThroughALink", QStringLiteral("old/"),
                                QStringLiteral("link-to-old/"), true},
                    OverlapCase{"InsideThroughALink", QStringLiteral("old/"),
                                QStringLiteral("link-to-old/ChatBackup/new/"), true}),
    [](const testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.label); });

}  // namespace
