// The sender's names made plain, the rows that fit their data file, the
// destinations inside a folder with the free-name rule, and the types the
// desktop would run.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/messages/ReceivedAttachmentRows.h"

using namespace received_files;

namespace {

QString u(const char* text) {
    return QString::fromUtf8(text);
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct NameCase {
    const char* name;
    const char* given;
    const char* plain;
};

class PlainNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(PlainNames, KeepOnlyTheLastPartOfTheName) {
    EXPECT_EQ(PlainFileName(u(GetParam().given)), u(GetParam().plain));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlainNames,
    ::testing::Values(NameCase{"Plain", "보고서.doc", "보고서.doc"},
                      NameCase{"WindowsParent", "..\\x", "x"},
                      NameCase{"WindowsFolders", "C:\\Users\\kim\\a.txt", "a.txt"},
                      NameCase{"AbsoluteUnix", "/etc/passwd", "passwd"},
                      NameCase{"UnixFolder", "a/b", "b"},
                      NameCase{"MixedSeparators", "a\\b/c\\d.bin", "d.bin"},
                      NameCase{"OnlyParent", "..", "_.."},
                      NameCase{"ParentAfterFolder", "x/..", "_.."},
                      NameCase{"OnlyCurrent", ".", "_."},
                      NameCase{"Empty", "", "_"},
                      NameCase{"TrailingSeparator", "folder\\", "_"},
                      NameCase{"ControlCharacters", "a\nb\tc\x01.txt", "a_b_c_.txt"},
                      NameCase{"HiddenFileStaysHidden", ".bashrc", ".bashrc"}),
    [](const auto& info) { return std::string(info.param.name); });

MDFieldEntry entry(const char* name, quint64 size, std::optional<quint64> stored = {}) {
    return MDFieldEntry{stored.has_value(), size, stored.value_or(size), u(name)};
}

TEST(RowsInFile, LieBackToBackFromTheFirstOffsetWithPlainNames) {
    int dropped = -1;
    const QList<ReceivedAttachmentRow> rows =
        RowsInFile(100, {entry("a.txt", 10), entry("..\\b.bin", 30, 20)}, 130, &dropped);
    EXPECT_EQ(rows, (QList<ReceivedAttachmentRow>{{u("a.txt"), false, 10, 10, 100},
                                                  {u("b.bin"), true, 30, 20, 110}}));
    EXPECT_EQ(dropped, 0);
}

// A stored size from the sender that reaches beyond the file ends the list:
// no row reads outside the file, whatever the sizes add up to.
TEST(RowsInFile, StopAtTheFirstCopyThatLeavesTheFile) {
    struct Case {
        const char* name;
        QList<MDFieldEntry> entries;
        qint64 fileLength;
        int rows;
    };
    const Case cases[] = {
        {"second too long", {entry("a", 10), entry("b", 21), entry("c", 1)}, 130, 1},
        {"exactly to the end", {entry("a", 10), entry("b", 20)}, 130, 2},
        {"huge size", {entry("a", 0x7FFFFFFFFFFFFFFFULL)}, 130, 0},
        {"sizes that wrap", {entry("a", 10), entry("b", 0xFFFFFFFFFFFFFFF0ULL, 0xFFFFFFFFFFFFFFF0ULL)},
         130, 1},
        {"first offset beyond the file", {entry("a", 0)}, 99, 0},
    };
    for (const Case& c : cases) {
        int dropped = -1;
        const QList<ReceivedAttachmentRow> rows = RowsInFile(100, c.entries, c.fileLength, &dropped);
        EXPECT_EQ(rows.size(), c.rows) << c.name;
        EXPECT_EQ(dropped, c.entries.size() - c.rows) << c.name;
        for (const ReceivedAttachmentRow& row : rows)
            EXPECT_LE(row.offset + static_cast<qint64>(row.storedSize), c.fileLength) << c.name;
    }
}

class Destinations : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString at(const char* name) const { return QDir(folder.path()).filePath(u(name)); }
};

TEST_F(Destinations, StayInsideTheirFolder) {
    const QString inside = folder.path() + u'/';
    for (const char* hostile : {"..\\x", "/etc/passwd", "a/b", "..", "../../y"}) {
        const QString path = DestinationInFolder(inside, u(hostile));
        ASSERT_FALSE(path.isEmpty()) << hostile;
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder.path()).absoluteFilePath())
            << hostile;
    }
    EXPECT_EQ(DestinationInFolder(inside, u("/etc/passwd")), at("passwd"));
}

TEST_F(Destinations, TakeTheFirstFreeNumberedName) {
    const QString inside = folder.path() + u'/';
    ASSERT_TRUE(writeFile(at("a.txt"), "old"));
    ASSERT_TRUE(writeFile(at("(1)a.txt"), "old"));
    ASSERT_TRUE(QFile::link(at("nowhere"), at("b.txt")));  // a dangling link is taken too
    EXPECT_EQ(FreeDestination(inside, u("a.txt"), {}, true), at("(2)a.txt"));
    EXPECT_EQ(FreeDestination(inside, u("b.txt"), {}, true), at("(1)b.txt"));
    EXPECT_EQ(FreeDestination(inside, u("c.txt"), {}, true), at("c.txt"));
    EXPECT_EQ(FreeDestination(inside, u("c.txt"), {at("c.txt")}, true), at("(1)c.txt"));
    // Without avoiding files, only the batch's own names count.
    EXPECT_EQ(FreeDestination(inside, u("a.txt"), {}, false), at("a.txt"));
    EXPECT_EQ(FreeDestination(inside, u("a.txt"), {at("a.txt")}, false), at("(1)a.txt"));
}

TEST_F(Destinations, KnowWhatTheDesktopWouldRun) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool runnable;
    };
    const Case cases[] = {
        {"script.sh", "#!/bin/sh\necho hi\n", true},
        {"noext", "#!/bin/sh\necho hi\n", true},
        {"launcher.desktop", "[Desktop Entry]\nType=Application\nExec=sh\n", true},
        {"program", QByteArray("\x7f" "ELF\x02\x01\x01", 7) + QByteArray(64, '\0'), true},
        {"setup.exe", "MZ\x90\x00", true},
        {"tool.py", "print('x')\n", true},
        {"notes.txt", "just text\n", false},
        {"picture.png", QByteArray("\x89PNG\r\n\x1a\n", 8), false},
        {"report.pdf", "%PDF-1.4\n", false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeFile(at(c.name), c.bytes)) << c.name;
        EXPECT_EQ(RunnableTypeOf(at(c.name)).has_value(), c.runnable) << c.name;
    }
}

TEST_F(Destinations, LoseTheirExecutableBits) {
    ASSERT_TRUE(writeFile(at("run.sh"), "#!/bin/sh\n"));
    QFile file(at("run.sh"));
    ASSERT_TRUE(file.setPermissions(file.permissions() | QFileDevice::ExeOwner |
                                    QFileDevice::ExeGroup | QFileDevice::ExeOther));
    EXPECT_TRUE(ClearExecutableBits(at("run.sh")));
    EXPECT_EQ(file.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeUser |
                                    QFileDevice::ExeGroup | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    EXPECT_TRUE(file.permissions() & QFileDevice::ReadOwner);
}

}  // namespace
