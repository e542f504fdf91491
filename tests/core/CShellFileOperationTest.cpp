#include <cerrno>

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/CShellFileOperation.h"

namespace {

struct Outcome {
    bool ok = false;
    bool called = false;
    int code = -1;
    bool aborted = true;
};

struct Flags {
    bool allowUndo = false;
    bool filesOnly = false;
    bool renameOnCollision = false;
};

class CShellFileOperationTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root_.isValid()); }

    QString path(const QString& relative) const { return root_.path() + u'/' + relative; }

    void write(const QString& relative, const QByteArray& contents) const {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    QByteArray read(const QString& relative) const {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    bool exists(const QString& relative) const { return QFileInfo::exists(path(relative)); }
    bool isFolder(const QString& relative) const { return QFileInfo(path(relative)).isDir(); }
    QStringList entries(const QString& relative) const {
        return QDir(path(relative))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // As the options dialog sets it up: no questions, the simple progress.
    static void set(CShellFileOperation& operation, int function, Flags flags = {}) {
        operation.SetOperation(function, 0, false, flags.allowUndo, flags.filesOnly, true, true,
                               flags.renameOnCollision, true);
    }
    static Outcome go(CShellFileOperation& operation) {
        Outcome outcome;
        outcome.ok = operation.Go(&outcome.called, &outcome.code, &outcome.aborted);
        return outcome;
    }
    Outcome runOne(int function, const QStringList& sources, const QStringList& destinations,
                   Flags flags = {}) const {
        CShellFileOperation operation;
        for (const QString& source : sources) {
            operation.AddSourceFile(path(source));
        }
        for (const QString& destination : destinations) {
            operation.AddDestFile(destination.startsWith(u'/') ? destination : path(destination));
        }
        set(operation, function, flags);
        return go(operation);
    }

    QTemporaryDir root_;
};

TEST_F(CShellFileOperationTest, ThreeSourcesAndTwoDestinationsFailWithoutRunning) {
    write("a", "1");
    write("b", "2");
    write("c", "3");
    CShellFileOperation operation;
    for (const char* name : {"a", "b", "c"}) {
        operation.AddSourceFile(path(name));
    }
    operation.AddDestFile(path("d1"));
    operation.AddDestFile(path("d2"));
    set(operation, CShellFileOperation::kMove);
    const Outcome outcome = go(operation);
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.called);
    EXPECT_EQ(outcome.code, -1);
    EXPECT_EQ(entries(""), QStringList({"a", "b", "c"}));
    EXPECT_EQ(operation.GetSourceFiles(), QStringList({path("a"), path("b"), path("c")}));
}

TEST_F(CShellFileOperationTest, ThreeSourcesAndOneDestinationRunIntoThatFolder) {
    write("a", "1");
    write("b", "2");
    write("c", "3");
    const Outcome outcome = runOne(CShellFileOperation::kCopy, {"a", "b", "c"}, {"into"});
    EXPECT_TRUE(outcome.ok);
    EXPECT_TRUE(outcome.called);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_FALSE(outcome.aborted);
    EXPECT_EQ(entries("into"), QStringList({"a", "b", "c"}));
    EXPECT_EQ(read("into/b"), "2");
    EXPECT_EQ(read("b"), "2");
}

TEST_F(CShellFileOperationTest, RulesThatStopTheOperationBeforeItRuns) {
    write("a", "1");
    {
        CShellFileOperation notSet;
        notSet.AddSourceFile(path("a"));
        notSet.AddDestFile(path("b"));
        EXPECT_FALSE(go(notSet).called);
    }
    for (int function : {0, 5, -1}) {
        EXPECT_FALSE(runOne(function, {"a"}, {"b"}).called) << function;
    }
    EXPECT_FALSE(runOne(CShellFileOperation::kCopy, {}, {"b"}).called);
    EXPECT_FALSE(runOne(CShellFileOperation::kCopy, {"a"}, {}).called);
    EXPECT_FALSE(runOne(CShellFileOperation::kDelete, {}, {}).called);
    EXPECT_TRUE(exists("a"));
    EXPECT_FALSE(exists("b"));
    // Delete needs no destination; it runs.
    EXPECT_TRUE(runOne(CShellFileOperation::kDelete, {"a"}, {}).ok);
    EXPECT_FALSE(exists("a"));
}

TEST_F(CShellFileOperationTest, FlagsMapInArgumentOrder) {
    struct Case {
        int position;
        unsigned flag;
    };
    for (Case c : {Case{0, 0x4}, Case{1, 0x40}, Case{2, 0x80}, Case{3, 0x10}, Case{4, 0x200},
                   Case{5, 0x8}, Case{6, 0x100}}) {
        bool on[7] = {};
        on[c.position] = true;
        CShellFileOperation operation;
        operation.SetOperation(CShellFileOperation::kCopy, 0, on[0], on[1], on[2], on[3], on[4],
                               on[5], on[6]);
        EXPECT_EQ(operation.GetFlags(), c.flag) << c.position;
    }
}

TEST_F(CShellFileOperationTest, EachSourceGoesToItsOwnDestination) {
    write("a", "1");
    write("b", "2");
    CShellFileOperation operation;
    operation.AddSourceFile(path("a"));
    operation.AddSourceFile(path("b"));
    operation.AddDestFile(path("x/first"));
    operation.AddDestFile(path("y/second"));
    set(operation, CShellFileOperation::kCopy);
    ASSERT_TRUE(go(operation).ok);
    EXPECT_EQ(operation.GetFlags() & CShellFileOperation::kFlagMultipleDestinations, 0x1u);
    EXPECT_EQ(read("x/first"), "1");
    EXPECT_EQ(read("y/second"), "2");
}

TEST_F(CShellFileOperationTest, MovesFolderTreesIntoANewRoot) {
    write("old/MD_Chat/2026/a.rtf", "chat");
    write("old/MD_File/b.rfb", "file");
    QDir().mkpath(path("old/MD_Empty"));
    const Outcome outcome = runOne(CShellFileOperation::kMove,
                                   {"old/MD_Chat/", "old/MD_File/", "old/MD_Empty/"}, {"new/"});
    ASSERT_TRUE(outcome.ok) << outcome.code;
    EXPECT_EQ(read("new/MD_Chat/2026/a.rtf"), "chat");
    EXPECT_EQ(read("new/MD_File/b.rfb"), "file");
    EXPECT_TRUE(isFolder("new/MD_Empty"));
    EXPECT_TRUE(entries("old").isEmpty());
}

TEST_F(CShellFileOperationTest, OneSourceToAMissingPathTakesThatName) {
    write("a.txt", "1");
    ASSERT_TRUE(runOne(CShellFileOperation::kMove, {"a.txt"}, {"sub/b.txt"}).ok);
    EXPECT_EQ(read("sub/b.txt"), "1");
    EXPECT_FALSE(exists("a.txt"));
    // An existing folder receives the source instead.
    write("c.txt", "3");
    ASSERT_TRUE(runOne(CShellFileOperation::kMove, {"c.txt"}, {"sub"}).ok);
    EXPECT_EQ(read("sub/c.txt"), "3");
}

TEST_F(CShellFileOperationTest, CopyMergesFoldersAndReplacesFiles) {
    write("src/MD/a", "new a");
    write("src/MD/deep/b", "new b");
    write("dst/MD/a", "old a");
    write("dst/MD/keep", "kept");
    ASSERT_TRUE(runOne(CShellFileOperation::kCopy, {"src/MD"}, {"dst"}).ok);
    EXPECT_EQ(read("dst/MD/a"), "new a");
    EXPECT_EQ(read("dst/MD/deep/b"), "new b");
    EXPECT_EQ(read("dst/MD/keep"), "kept");
    EXPECT_EQ(entries("dst/MD"), QStringList({"a", "deep", "keep"}));
    EXPECT_EQ(read("src/MD/a"), "new a");
}

TEST_F(CShellFileOperationTest, MoveAcrossFileSystemsCopiesThenRemoves) {
    QTemporaryDir other(QStringLiteral("/dev/shm/tessaly-move-XXXXXX"));
    if (!other.isValid() ||
        QStorageInfo(other.path()).rootPath() == QStorageInfo(root_.path()).rootPath()) {
        GTEST_SKIP() << "no second file system to move across";
    }
    QDir().mkpath(other.path() + QStringLiteral("/MD/deep"));
    {
        QFile file(other.path() + QStringLiteral("/MD/deep/a"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("across");
    }
    write("dst/MD/old", "kept");
    CShellFileOperation operation;
    operation.AddSourceFile(other.path() + QStringLiteral("/MD"));
    operation.AddDestFile(path("dst"));
    set(operation, CShellFileOperation::kMove);
    const Outcome outcome = go(operation);
    ASSERT_TRUE(outcome.ok) << outcome.code;
    EXPECT_EQ(read("dst/MD/deep/a"), "across");
    EXPECT_EQ(read("dst/MD/old"), "kept");
    EXPECT_FALSE(QFileInfo::exists(other.path() + QStringLiteral("/MD")));
}

TEST_F(CShellFileOperationTest, MoveMergesIntoAnExistingFolder) {
    write("src/MD/a", "new a");
    write("dst/MD/a", "old a");
    write("dst/MD/keep", "kept");
    ASSERT_TRUE(runOne(CShellFileOperation::kMove, {"src/MD"}, {"dst"}).ok);
    EXPECT_EQ(read("dst/MD/a"), "new a");
    EXPECT_EQ(read("dst/MD/keep"), "kept");
    EXPECT_FALSE(exists("src/MD"));
}

TEST_F(CShellFileOperationTest, NeverReplacesAFolderWithAFileOrTheReverse) {
    write("a/x", "file x");
    write("b/x/inside", "kept");
    Outcome outcome = runOne(CShellFileOperation::kCopy, {"a/x"}, {"b"});
    EXPECT_TRUE(outcome.called);
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.code, 0);
    EXPECT_EQ(read("b/x/inside"), "kept");

    EXPECT_FALSE(runOne(CShellFileOperation::kMove, {"b/x"}, {"a"}).ok);
    EXPECT_EQ(read("a/x"), "file x");
    EXPECT_EQ(read("b/x/inside"), "kept");
}

TEST_F(CShellFileOperationTest, RenameOnCollisionPicksAFreeName) {
    write("src/a.txt", "new");
    write("src/MD/f", "folder");
    write("dst/a.txt", "old");
    write("dst/MD/f", "old folder");
    const Flags rename{.renameOnCollision = true};
    ASSERT_TRUE(runOne(CShellFileOperation::kCopy, {"src/a.txt", "src/MD"}, {"dst"}, rename).ok);
    ASSERT_TRUE(runOne(CShellFileOperation::kCopy, {"src/a.txt"}, {"dst"}, rename).ok);
    EXPECT_EQ(read("dst/a.txt"), "old");
    EXPECT_EQ(read("dst/a (2).txt"), "new");
    EXPECT_EQ(read("dst/a (3).txt"), "new");
    EXPECT_EQ(read("dst/MD/f"), "old folder");
    EXPECT_EQ(read("dst/MD (2)/f"), "folder");

    write("src/100%2.txt", "percent");
    write("dst/100%2.txt", "old");
    ASSERT_TRUE(runOne(CShellFileOperation::kCopy, {"src/100%2.txt"}, {"dst"}, rename).ok);
    EXPECT_EQ(read("dst/100%2 (2).txt"), "percent");
}

TEST_F(CShellFileOperationTest, CopyTakesNamesAsLongAsTheSystemAllows) {
    // 255 bytes, the longest name a file can have.
    const QString name = QString(251, u'n') + QStringLiteral(".txt");
    write("src/" + name, "long");
    write("dst/" + name, "old");
    const Outcome outcome = runOne(CShellFileOperation::kCopy, {"src/" + name}, {"dst"});
    ASSERT_TRUE(outcome.ok) << outcome.code;
    EXPECT_EQ(read("dst/" + name), "long");
    EXPECT_EQ(entries("dst"), QStringList{name});
}

TEST_F(CShellFileOperationTest, CopyOntoItselfNeedsRenameOnCollision) {
    write("d/a.txt", "1");
    EXPECT_FALSE(runOne(CShellFileOperation::kCopy, {"d/a.txt"}, {"d"}).ok);
    EXPECT_EQ(entries("d"), QStringList{"a.txt"});
    EXPECT_EQ(read("d/a.txt"), "1");
    ASSERT_TRUE(
        runOne(CShellFileOperation::kCopy, {"d/a.txt"}, {"d"}, {.renameOnCollision = true}).ok);
    EXPECT_EQ(read("d/a (2).txt"), "1");
}

TEST_F(CShellFileOperationTest, FolderIsNeverCopiedIntoItself) {
    write("tree/a", "1");
    const Outcome outcome = runOne(CShellFileOperation::kCopy, {"tree"}, {"tree/sub/"});
    EXPECT_TRUE(outcome.called);
    EXPECT_EQ(outcome.code, EINVAL);
    EXPECT_FALSE(exists("tree/sub/tree"));
    EXPECT_FALSE(runOne(CShellFileOperation::kMove, {"tree"}, {"tree/sub/"}).ok);
    EXPECT_EQ(read("tree/a"), "1");
}

TEST_F(CShellFileOperationTest, DeleteRemovesFilesAndFolderTrees) {
    write("f.txt", "1");
    write("tree/deep/g", "2");
    ASSERT_TRUE(runOne(CShellFileOperation::kDelete, {"f.txt", "tree"}, {}).ok);
    EXPECT_TRUE(entries("").isEmpty());

    const Outcome missing = runOne(CShellFileOperation::kDelete, {"gone"}, {});
    EXPECT_TRUE(missing.called);
    EXPECT_EQ(missing.code, ENOENT);
}

TEST_F(CShellFileOperationTest, WildcardsWithFilesOnlyLeaveFoldersAlone) {
    write("d/a.txt", "1");
    write("d/b.log", "2");
    write("d/noext", "3");
    write("d/sub/c.txt", "4");
    ASSERT_TRUE(runOne(CShellFileOperation::kDelete, {"d/*.*"}, {}, {.filesOnly = true}).ok);
    EXPECT_EQ(entries("d"), QStringList{"sub"});
    EXPECT_EQ(read("d/sub/c.txt"), "4");

    write("e/a.txt", "1");
    write("e/b.log", "2");
    write("e/x.txt/inner", "3");
    ASSERT_TRUE(runOne(CShellFileOperation::kCopy, {"e/*.txt"}, {"to"}).ok);
    EXPECT_EQ(entries("to"), QStringList({"a.txt", "x.txt"}));
    ASSERT_TRUE(runOne(CShellFileOperation::kCopy, {"e/?.txt"}, {"files"}, {.filesOnly = true}).ok);
    EXPECT_EQ(entries("files"), QStringList{"a.txt"});
}

TEST_F(CShellFileOperationTest, RenameStaysInTheSourcesFolder) {
    write("d/a.txt", "1");
    write("d/taken.txt", "2");
    ASSERT_TRUE(
        runOne(CShellFileOperation::kRename, {"d/a.txt"}, {"/" + path("d/b.txt").mid(1)}).ok);
    EXPECT_EQ(read("d/b.txt"), "1");
    ASSERT_TRUE(
        runOne(CShellFileOperation::kRename, {"d/b.txt"}, {"/" + path("d/c.txt").mid(1)}).ok);

    for (const QString& escape :
         {QStringLiteral("../out.txt"), QStringLiteral(".."), path("elsewhere.txt"),
          path("d/sub/../../out.txt"), path("d/sub/x.txt")}) {
        const Outcome outcome = runOne(CShellFileOperation::kRename, {"d/c.txt"}, {escape});
        EXPECT_TRUE(outcome.called) << escape.toStdString();
        EXPECT_FALSE(outcome.ok) << escape.toStdString();
    }
    EXPECT_EQ(entries(""), QStringList{"d"});
    EXPECT_EQ(entries("d"), QStringList({"c.txt", "taken.txt"}));
}

TEST_F(CShellFileOperationTest, RenameToATakenNameFailsUnlessRenameOnCollision) {
    write("d/a.txt", "1");
    write("d/taken.txt", "2");
    EXPECT_EQ(runOne(CShellFileOperation::kRename, {"d/a.txt"}, {path("d/taken.txt")}).code,
              EEXIST);
    EXPECT_EQ(read("d/taken.txt"), "2");
    ASSERT_TRUE(runOne(CShellFileOperation::kRename, {"d/a.txt"}, {path("d/taken.txt")},
                       {.renameOnCollision = true})
                    .ok);
    EXPECT_EQ(read("d/taken (2).txt"), "1");
    EXPECT_EQ(read("d/taken.txt"), "2");
}

TEST_F(CShellFileOperationTest, AllowUndoSendsDeletedItemsToTheTrash) {
    QTemporaryDir dataHome;
    ASSERT_TRUE(dataHome.isValid());
    if (QStorageInfo(root_.path()).rootPath() != QStorageInfo(QDir::homePath()).rootPath()) {
        GTEST_SKIP() << "the temporary folder has its own trash on another file system";
    }
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    write("doomed.txt", "undo me");
    const Outcome outcome =
        runOne(CShellFileOperation::kDelete, {"doomed.txt"}, {}, {.allowUndo = true});
    qputenv("XDG_DATA_HOME", saved);
    ASSERT_TRUE(outcome.ok) << outcome.code;
    EXPECT_FALSE(exists("doomed.txt"));
    QFile trashed(dataHome.path() + QStringLiteral("/Trash/files/doomed.txt"));
    ASSERT_TRUE(trashed.open(QIODevice::ReadOnly));
    EXPECT_EQ(trashed.readAll(), "undo me");
}

}  // namespace
