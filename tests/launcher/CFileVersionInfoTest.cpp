#include <QString>

#include <gtest/gtest.h>

#include "launcher/CFileVersionInfo.h"

namespace {

TEST(CFileVersionInfo, NormalizesRelativePaths) {
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"", ".\\"},
        {"bin\\a.dll", ".\\bin\\a.dll"},
        {"bin/a.dll", ".\\bin\\a.dll"},
        {".\\bin\\a.dll", ".\\bin\\a.dll"},
        {"./bin/a.dll", ".\\bin\\a.dll"},
        {"\\bin\\a.dll", ".\\bin\\a.dll"},
        {"/bin", ".\\bin"},
        {".\\", ".\\"},
        {".", ".\\."},
        {"..\\x", ".\\..\\x"},
        {".\\extract_zip\\.\\Skin\\skin.zip", ".\\extract_zip\\.\\Skin\\skin.zip"},
        {"Messenger.Config\\AppSetting\\KEY\\", ".\\Messenger.Config\\AppSetting\\KEY\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeRelativePath(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected))
            << c.path;
}

TEST(CFileVersionInfo, ChecksRelativePaths) {
    const struct {
        const char* path;
        bool valid;
    } cases[] = {
        {".\\bin\\a.dll", true},  {"a", true},    {".\\", true},    {"", false},
        {"a*b", false},           {"a/b", false}, {"c:\\a", false}, {"a?", false},
        {"a\"b", false},          {"a<b", false}, {"a>b", false},   {"a|b", false},
        {"한글\\파일.txt", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidRelativeFilePath(QString::fromUtf8(c.path)), c.valid) << c.path;
}

TEST(CFileVersionInfo, ChecksVersions) {
    const struct {
        const char* version;
        bool valid;
    } cases[] = {
        {"-1.-1.-1", true}, {"1", true},      {"1.0", true},      {"1.0.17", true}, {"1.0.", true},
        {"007.10.2", true}, {"", false},      {"1.0.0.1", false}, {"1.a", false},   {"1..2", false},
        {".1", false},      {"-1", false},    {"-1.-1", false},   {"1.0 ", false},  {" 1.0", false},
        {".", false},       {"1.0.0.", true}, {"１.0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidVersion(QString::fromUtf8(c.version)), c.valid) << c.version;
}

TEST(CFileVersionInfo, BuildsANormalizedEntryWithoutLineBreaks) {
    const CFileVersionInfo entry(QStringLiteral("bin/a.dll"), QStringLiteral("1.\r0\n"));
    EXPECT_EQ(entry.GetRelativePath(), QStringLiteral(".\\bin\\a.dll"));
    EXPECT_EQ(entry.GetVersion(), QStringLiteral("1.0"));
    EXPECT_TRUE(entry.IsValid());
    EXPECT_FALSE(CFileVersionInfo(QStringLiteral("a:b"), QStringLiteral("1.0")).IsValid());
    EXPECT_FALSE(CFileVersionInfo(QStringLiteral("a"), QStringLiteral("1.x")).IsValid());
}

TEST(CFileVersionInfo, IsAboutTheSameFileRegardlessOfFormAndCase) {
    const CFileVersionInfo entry(QStringLiteral("bin\\a.dll"), QStringLiteral("1.0"));
    EXPECT_TRUE(entry.IsSameFile(QStringLiteral(".\\BIN\\A.DLL")));
    EXPECT_TRUE(entry.IsSameFile(QStringLiteral("/bin/a.dll")));
    EXPECT_TRUE(entry.IsSameFile(CFileVersionInfo(QStringLiteral("Bin/A.dll"), QString())));
    EXPECT_FALSE(entry.IsSameFile(QStringLiteral("bin\\b.dll")));
    EXPECT_FALSE(entry.IsSameFile(QStringLiteral("a.dll")));
}

TEST(CFileVersionInfo, AssignmentCopiesTheVersionOnlyForTheSamePath) {
    CFileVersionInfo entry(QStringLiteral("bin\\a.dll"), QStringLiteral("1.0"));
    entry = CFileVersionInfo(QStringLiteral(".\\BIN\\A.DLL"), QStringLiteral("2.0"));
    EXPECT_EQ(entry.GetRelativePath(), QStringLiteral(".\\bin\\a.dll"));
    EXPECT_EQ(entry.GetVersion(), QStringLiteral("2.0"));

    EXPECT_THROW(entry = CFileVersionInfo(QStringLiteral("other.dll"), QStringLiteral("3.0")),
                 CNoEqualRelativeFilePathException);
    EXPECT_EQ(entry.GetRelativePath(), QStringLiteral(".\\bin\\a.dll"));
    EXPECT_EQ(entry.GetVersion(), QStringLiteral("2.0"));
}

TEST(CFileVersionInfo, SetVersionStoresAnyTextButLineBreaks) {
    CFileVersionInfo entry(QStringLiteral("a"), QStringLiteral("1.0"));
    entry.SetVersion(QStringLiteral("1.a"));
    EXPECT_EQ(entry.GetVersion(), QStringLiteral("1.a"));
    entry.SetVersion(QStringLiteral("2.0\r\n.\\evil\t9"));
    EXPECT_EQ(entry.GetVersion(), QStringLiteral("2.0.\\evil\t9"));
}

}  // namespace
