#include <functional>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/transfer/archive/FileSaveItem.h"
#include "tests/client/transfer/archive/FileSaveTestFiles.h"

namespace {

using file_save_test::writeBytes;

struct ValidityCase {
    const char* name;
    // Turns a valid request into the one under test; false when the
    // filesystem cannot make it (the case is skipped).
    std::function<bool(FileSaveItem&, const QString& folder)> change;
    bool valid;
};

class FileSaveItemValidity : public testing::TestWithParam<ValidityCase> {};

TEST_P(FileSaveItemValidity, JudgesTheRequest) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString source = folder.filePath(QStringLiteral("Item.md"));
    ASSERT_TRUE(writeBytes(source, QByteArray(64, 'x')));
    FileSaveItem item{false, source, 8, 16, folder.filePath(QStringLiteral("saved.bin"))};
    if (!GetParam().change(item, folder.path()))
        GTEST_SKIP() << "the filesystem cannot make this case";
    EXPECT_EQ(item.isValid(), GetParam().valid);
}

bool makeSymlink(const QString& from, const QString& to) {
    return QFile::link(from, to);
}

bool makeHardLink(const QString& from, const QString& to) {
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

const ValidityCase kValidityCases[] = {
    {"Plain", [](FileSaveItem&, const QString&) { return true; }, true},
    {"TargetExistsAlready",
     [](FileSaveItem& item, const QString&) { return writeBytes(item.m_strTarget, "old"); }, true},
    {"EmptySource",
     [](FileSaveItem& item, const QString&) {
         item.m_strSource.clear();
         return true;
     },
     false},
    {"MissingSource",
     [](FileSaveItem& item, const QString& folder) {
         item.m_strSource = folder + QStringLiteral("/absent.md");
         return true;
     },
     false},
    {"EmptyTarget",
     [](FileSaveItem& item, const QString&) {
         item.m_strTarget.clear();
         return true;
     },
     false},
    {"ZeroLength",
     [](FileSaveItem& item, const QString&) {
         item.m_nLength = 0;
         return true;
     },
     false},
    {"NegativeLength",
     [](FileSaveItem& item, const QString&) {
         item.m_nLength = -1;
         return true;
     },
     false},
    {"NegativeOffset",
     [](FileSaveItem& item, const QString&) {
         item.m_nOffset = -4;
         return true;
     },
     false},
    {"TargetIsSourceInOtherCase",
     [](FileSaveItem& item, const QString& folder) {
         item.m_strTarget = folder + QStringLiteral("/iTEM.MD");
         return true;
     },
     false},
    {"TargetIsSourceThroughDotFolder",
     [](FileSaveItem& item, const QString& folder) {
         item.m_strTarget = folder + QStringLiteral("/./Item.md");
         return true;
     },
     false},
    {"TargetIsHardLinkOfSource",
     [](FileSaveItem& item, const QString& folder) {
         item.m_strTarget = folder + QStringLiteral("/hard.bin");
         return makeHardLink(item.m_strSource, item.m_strTarget);
     },
     false},
    {"TargetIsSymlinkToSource",
     [](FileSaveItem& item, const QString& folder) {
         item.m_strTarget = folder + QStringLiteral("/soft.bin");
         return makeSymlink(item.m_strSource, item.m_strTarget);
     },
     false},
    {"TargetIsInSymlinkedFolder",
     [](FileSaveItem& item, const QString& folder) {
         item.m_strTarget = folder + QStringLiteral("/again/Item.md");
         return makeSymlink(folder, folder + QStringLiteral("/again"));
     },
     false},
    {"TargetIsSymlinkToOtherFile",
     [](FileSaveItem& item, const QString& folder) {
         const QString other = folder + QStringLiteral("/other.bin");
         item.m_strTarget = folder + QStringLiteral("/soft.bin");
         return writeBytes(other, "o") && makeSymlink(other, item.m_strTarget);
     },
     true},
};

INSTANTIATE_TEST_SUITE_P(Requests, FileSaveItemValidity, testing::ValuesIn(kValidityCases),
                         [](const testing::TestParamInfo<ValidityCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
