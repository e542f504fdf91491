#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "launcher/ZipExtraction.h"
#include "tests/launcher/ZipTestArchives.h"

namespace {

using ziptest::Bend;
using ziptest::ReadFile;
using ziptest::WriteFile;
using ziptest::Zip;

class ZipExtractionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        source = temp.filePath(QStringLiteral("source"));
        target = temp.filePath(QStringLiteral("program/Skin/"));
        archive = temp.filePath(QStringLiteral("skin.zip"));
        ASSERT_TRUE(QDir().mkpath(source));
        ASSERT_TRUE(QDir().mkpath(target));
    }

    QString InSource(const QString& name) const { return source + u'/' + name; }

    QTemporaryDir temp;
    QString source;
    QString target;
    QString archive;
    QString error;
};

TEST_F(ZipExtractionTest, UnpacksFilesAndFoldersBelowTheTarget) {
    ASSERT_TRUE(WriteFile(InSource(QStringLiteral("main.xml")), "<skin/>"));
    ASSERT_TRUE(WriteFile(InSource(QStringLiteral("images/bg.bmp")), QByteArray(3000, '\x01')));
    ASSERT_TRUE(QDir().mkpath(InSource(QStringLiteral("empty"))));
    ASSERT_TRUE(Zip(source, archive, {"main.xml", "images", "empty"}));
    ASSERT_TRUE(WriteFile(target + QStringLiteral("main.xml"), "old"));

    ASSERT_TRUE(ZipExtraction::ExtractAll(archive, target, &error)) << error.toStdString();
    EXPECT_EQ(ReadFile(target + QStringLiteral("main.xml")), "<skin/>");
    EXPECT_EQ(ReadFile(target + QStringLiteral("images/bg.bmp")), QByteArray(3000, '\x01'));
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("empty")).isDir());
    // Nothing but the items (no temporary files) is left in the folder.
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"empty", "images", "main.xml"}));
}

TEST_F(ZipExtractionTest, KeepsTheProgramBitOfAnItem) {
    const QString tool = InSource(QStringLiteral("tool"));
    ASSERT_TRUE(WriteFile(tool, "#!/bin/sh\n"));
    ASSERT_TRUE(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadUser | QFile::WriteUser |
                                                QFile::ExeUser));
    ASSERT_TRUE(Zip(source, archive, {"tool"}));

    ASSERT_TRUE(ZipExtraction::ExtractAll(archive, target, &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("tool")).isExecutable());
}

struct BadName {
    const char* stored;  // what `zip` stores
    const char* bent;    // what the archive is made to say (same length)
};

class ZipBadNames : public ZipExtractionTest, public ::testing::WithParamInterface<BadName> {};

TEST_P(ZipBadNames, RefuseTheWholeArchiveBeforeWritingAnything) {
    const BadName& c = GetParam();
    ASSERT_TRUE(WriteFile(InSource(QStringLiteral("first.txt")), "first"));
    ASSERT_TRUE(WriteFile(InSource(QString::fromLatin1(c.stored)), "evil"));
    ASSERT_TRUE(Zip(source, archive, {"first.txt", QString::fromLatin1(c.stored)}));
    ASSERT_TRUE(Bend(archive, c.stored, c.bent));

    EXPECT_FALSE(ZipExtraction::ExtractAll(archive, target, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QDir(target).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        << "an item was written before the bad name was seen";
    EXPECT_FALSE(QFile::exists(temp.filePath(QStringLiteral("program/evil.txt"))));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/evil.txt")));
}

INSTANTIATE_TEST_SUITE_P(Names, ZipBadNames,
                         ::testing::Values(BadName{"zz/evil.txt", "../evil.txt"},
                                           BadName{"zzzevil.txt", "..\\evil.txt"},
                                           BadName{"d/zz/zz/evil", "d/../../evil"},
                                           BadName{"zevil.txt", "/evil.txt"}));

TEST_F(ZipExtractionTest, AnItemThatCannotBeUnpackedFailsTheExtraction) {
    ASSERT_TRUE(WriteFile(InSource(QStringLiteral("a.txt")), "AAAAAAAAAAAAAAAAAAAAAAAA"));
    // Stored without compression, so the damage is a CRC mismatch.
    ASSERT_TRUE(Zip(source, archive, {"a.txt"}, {"-q", "-0"}));
    ASSERT_TRUE(Bend(archive, "AAAAAAAAAAAAAAAAAAAAAAAA", "AAAAAAAAAAAABAAAAAAAAAAA"));
    ASSERT_TRUE(WriteFile(target + QStringLiteral("a.txt"), "kept"));

    EXPECT_FALSE(ZipExtraction::ExtractAll(archive, target, &error));
    EXPECT_EQ(ReadFile(target + QStringLiteral("a.txt")), "kept");
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"a.txt"});
}

TEST_F(ZipExtractionTest, ALinkOnDiskDoesNotLeadItemsOutOfTheFolder) {
    const QString outside = temp.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QFile::link(outside, target + QStringLiteral("out")));
    ASSERT_TRUE(WriteFile(InSource(QStringLiteral("out/x.txt")), "x"));
    ASSERT_TRUE(Zip(source, archive, {"out/x.txt"}));

    EXPECT_FALSE(ZipExtraction::ExtractAll(archive, target, &error));
    EXPECT_TRUE(QDir(outside).isEmpty());
}

TEST_F(ZipExtractionTest, AFileThatIsNoArchiveIsRefused) {
    ASSERT_TRUE(WriteFile(archive, "<html>not found</html>"));
    EXPECT_FALSE(ZipExtraction::ExtractAll(archive, target, &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
