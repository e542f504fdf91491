#include <cerrno>
#include <string>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/transfer/ReceivedFileNames.h"

namespace {

class ReceivedFileNamesTest : public testing::Test {
protected:
    QString Path(const QString& name) const { return folder_.filePath(name); }

    void Touch(const QString& name) const {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    }

    QTemporaryDir folder_;
};

TEST_F(ReceivedFileNamesTest, AnythingAtTheNameTakesIt) {
    ASSERT_TRUE(folder_.isValid());
    Touch(QStringLiteral("file"));
    ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("folder")));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("nowhere")), Path(QStringLiteral("dangling"))));

    EXPECT_FALSE(ReceivedFileNames::IsTaken(Path(QStringLiteral("free"))));
    EXPECT_TRUE(ReceivedFileNames::IsTaken(Path(QStringLiteral("file"))));
    EXPECT_TRUE(ReceivedFileNames::IsTaken(Path(QStringLiteral("folder"))));
    EXPECT_TRUE(ReceivedFileNames::IsTaken(Path(QStringLiteral("dangling"))));
}

TEST_F(ReceivedFileNamesTest, FreshNameNumbersBeforeTheSuffix) {
    ASSERT_TRUE(folder_.isValid());
    const QString target = Path(QStringLiteral("a.txt"));
    EXPECT_EQ(ReceivedFileNames::FreshName(target, QStringLiteral(".backup")),
              target + QStringLiteral(".backup"));

    Touch(QStringLiteral("a.txt.backup"));
    EXPECT_EQ(ReceivedFileNames::FreshName(target, QStringLiteral(".backup")),
              target + QStringLiteral(".1.backup"));

    ASSERT_TRUE(QFile::link(Path(QStringLiteral("nowhere")), target + QStringLiteral(".1.backup")));
    EXPECT_EQ(ReceivedFileNames::FreshName(target, QStringLiteral(".backup")),
              target + QStringLiteral(".2.backup"));
    EXPECT_EQ(ReceivedFileNames::FreshName(target, QStringLiteral(".part")),
              target + QStringLiteral(".part"));
}

TEST_F(ReceivedFileNamesTest, FreshNameGivesUpWhenEveryTriedNameIsTaken) {
    ASSERT_TRUE(folder_.isValid());
    Touch(QStringLiteral("a.part"));
    for (int n = 1; n < ReceivedFileNames::kMaxTries; ++n)
        Touch(QStringLiteral("a.%1.part").arg(n));
    EXPECT_TRUE(
        ReceivedFileNames::FreshName(Path(QStringLiteral("a")), QStringLiteral(".part")).isEmpty());

    ASSERT_TRUE(
        QFile::remove(Path(QStringLiteral("a.%1.part").arg(ReceivedFileNames::kMaxTries - 1))));
    EXPECT_EQ(ReceivedFileNames::FreshName(Path(QStringLiteral("a")), QStringLiteral(".part")),
              Path(QStringLiteral("a.%1.part").arg(ReceivedFileNames::kMaxTries - 1)));
}

TEST_F(ReceivedFileNamesTest, NumberedNamesCountBeforeTheExtension) {
    const struct {
        const char* path;
        int n;
        const char* expected;
    } rows[] = {
        {"/in/report.txt", 1, "/in/report01.txt"}, {"/in/report.tar.gz", 2, "/in/report.tar02.gz"},
        {"/in/README", 3, "/in/README03"},         {"/in/.profile", 1, "/in/.profile01"},
        {"/in.d/notes", 12, "/in.d/notes12"},      {"/in/a.", 100, "/in/a100."},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ReceivedFileNames::NumberedName(QString::fromUtf8(row.path), row.n),
                  QString::fromUtf8(row.expected))
            << row.path;
}

// What some file systems refuse, for the moves below.
int RefuseTheFlag(const char*, const char*) {
    errno = EINVAL;
    return -1;
}
int RefuseLinks(const char*, const char*) {
    errno = EPERM;
    return -1;
}

struct FileSystemCase {
    const char* name;
    ReceivedFileNames::FileSystemCalls calls;
};

class ReceivedFileNamesMove : public ReceivedFileNamesTest,
                              public testing::WithParamInterface<FileSystemCase> {
protected:
    void Write(const QString& name, const QByteArray& bytes) const {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(bytes);
    }
    QByteArray Read(const QString& name) const {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    QStringList Names() const {
        return QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

// Whatever the file system offers, a move never replaces a file: it takes
// a free name, or fails with EEXIST and leaves both files as they were.
TEST_P(ReceivedFileNamesMove, NeverReplacesAFile) {
    ASSERT_TRUE(folder_.isValid());
    const ReceivedFileNames::FileSystemCalls& calls = GetParam().calls;
    Write(QStringLiteral("new.part"), "new");
    EXPECT_TRUE(ReceivedFileNames::MoveWithoutReplacing(Path(QStringLiteral("new.part")),
                                                        Path(QStringLiteral("a.txt")), calls));
    EXPECT_EQ(Names(), QStringList{QStringLiteral("a.txt")});
    EXPECT_EQ(Read(QStringLiteral("a.txt")), "new");

    Write(QStringLiteral("second.part"), "second");
    errno = 0;
    EXPECT_FALSE(ReceivedFileNames::MoveWithoutReplacing(Path(QStringLiteral("second.part")),
                                                         Path(QStringLiteral("a.txt")), calls));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(Read(QStringLiteral("a.txt")), "new");
    EXPECT_EQ(Read(QStringLiteral("second.part")), "second");

    Write(QStringLiteral("a01.txt"), "taken too");
    EXPECT_EQ(ReceivedFileNames::MoveToFreeName(Path(QStringLiteral("second.part")),
                                                Path(QStringLiteral("a.txt")), calls),
              Path(QStringLiteral("a02.txt")));
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("a01.txt"),
                                    QStringLiteral("a02.txt")}));
    EXPECT_EQ(Read(QStringLiteral("a02.txt")), "second");

    // A source that is gone is no name taken.
    EXPECT_TRUE(ReceivedFileNames::MoveToFreeName(Path(QStringLiteral("gone.part")),
                                                  Path(QStringLiteral("b.txt")), calls)
                    .isEmpty());
    EXPECT_EQ(Names().size(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    FileSystems, ReceivedFileNamesMove,
    testing::Values(FileSystemCase{"WithTheFlag", ReceivedFileNames::FileSystemCalls{}},
                    FileSystemCase{"WithoutTheFlag", {RefuseTheFlag, ::link}},
                    FileSystemCase{"WithoutTheFlagOrLinks", {RefuseTheFlag, RefuseLinks}}),
    [](const testing::TestParamInfo<FileSystemCase>& info) { return info.param.name; });

struct InsideCase {
    const char* folder;
    const char* name;
    const char* expected;  // empty: refused
};

class ReceivedFileNamesPathInside : public testing::TestWithParam<InsideCase> {};

TEST_P(ReceivedFileNamesPathInside, JoinsOnlyWhatStaysInTheFolder) {
    const InsideCase& c = GetParam();
    EXPECT_EQ(ReceivedFileNames::PathInside(QString::fromUtf8(c.folder), QString::fromUtf8(c.name))
                  .toStdString(),
              std::string(c.expected))
        << c.folder << " + " << c.name;
}

INSTANTIATE_TEST_SUITE_P(Names, ReceivedFileNamesPathInside,
                         testing::Values(InsideCase{"/tmp/in/", "a.txt", "/tmp/in/a.txt"},
                                         InsideCase{"/tmp/in", "a.txt", "/tmp/in/a.txt"},
                                         InsideCase{"/tmp/in/", "문서.hwp", "/tmp/in/문서.hwp"},
                                         InsideCase{"/tmp/in/", "../a.txt", "/tmp/in/..%2Fa.txt"},
                                         InsideCase{"/tmp/in/", "a/b", "/tmp/in/a%2Fb"},
                                         InsideCase{"/tmp/in/", "..", "/tmp/in/%2E%2E"},
                                         InsideCase{"/tmp/in/", ".", "/tmp/in/%2E"},
                                         InsideCase{"/tmp/in/", "", ""},
                                         InsideCase{"", "a.txt", ""}));

class ReceivedFileNamesLiesInside : public testing::TestWithParam<InsideCase> {};

TEST_P(ReceivedFileNamesLiesInside, OnlyAnEntryDirectlyInTheFolder) {
    const InsideCase& c = GetParam();
    const bool expected = *c.expected == 'y';
    EXPECT_EQ(ReceivedFileNames::LiesDirectlyInside(QString::fromUtf8(c.folder),
                                                    QString::fromUtf8(c.name)),
              expected)
        << c.folder << " ~ " << c.name;
}

INSTANTIATE_TEST_SUITE_P(Paths, ReceivedFileNamesLiesInside,
                         testing::Values(InsideCase{"/tmp/in/", "/tmp/in/a", "y"},
                                         InsideCase{"/tmp/in", "/tmp/in/a", "y"},
                                         InsideCase{"/tmp/in/", "/tmp/in/./a", "y"},
                                         InsideCase{"/tmp/in/", "/tmp/in", "n"},
                                         InsideCase{"/tmp/in/", "/tmp/in/", "n"},
                                         InsideCase{"/tmp/in/", "/tmp/in/a/b", "n"},
                                         InsideCase{"/tmp/in/", "/tmp/in/../a", "n"},
                                         InsideCase{"/tmp/in/", "/tmp/inner/a", "n"},
                                         InsideCase{"/tmp/in/", "/tmp/other/a", "n"}));

}  // namespace
