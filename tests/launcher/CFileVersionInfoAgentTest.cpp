#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "launcher/CFileVersionInfoAgent.h"
#include "platform/Cp949Codec.h"
#include "platform/Folders.h"

namespace {

class CFileVersionInfoAgentTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    QString registryPath() const {
        return folder_.filePath(QLatin1String(CFileVersionInfoAgent::kFileName));
    }
    void writeRegistry(const QByteArray& bytes) const {
        QFile file(registryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
        ASSERT_TRUE(file.flush()) << file.errorString().toStdString();
    }
    QByteArray readRegistry() const {
        QFile file(registryPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Loads the file and writes back what was kept.
    QByteArray keptOf(const QByteArray& bytes) const {
        writeRegistry(bytes);
        CFileVersionInfoAgent agent(folder_.path());
        EXPECT_TRUE(agent.Save());
        return readRegistry();
    }

    QTemporaryDir folder_;
};

TEST_F(CFileVersionInfoAgentTest, AMissingFileIsAnEmptyRegistry) {
    CFileVersionInfoAgent agent(folder_.path());
    QString version = QStringLiteral("untouched");
    EXPECT_FALSE(agent.GetFileVersion(QStringLiteral("a"), version));
    EXPECT_EQ(version, QStringLiteral("untouched"));
    EXPECT_FALSE(agent.Contains(QStringLiteral("a")));
    EXPECT_FALSE(QFile::exists(registryPath()));
    EXPECT_EQ(agent.GetFilePath(), registryPath());
}

TEST_F(CFileVersionInfoAgentTest, LoadsOnlyTheLinesItCanUse) {
    const struct {
        const char* name;
        QByteArray file;
        QByteArray kept;
    } cases[] = {
        {"FirstOfTheSamePathWins", "bin\\a.dll\t1.0\r\n.\\BIN\\A.DLL\t2.0\r\n",
         ".\\bin\\a.dll\t1.0\r\n"},
        {"SlashesBecomeBackslashes", "bin/a.dll\t1.0\n", ".\\bin\\a.dll\t1.0\r\n"},
        {"PathAndTabOnly", "a\t\r\nb\t1\r\n", ".\\b\t1\r\n"},
        {"ThreeFields", "a\t1\t2\r\nb\t1\r\n", ".\\b\t1\r\n"},
        {"EmptyMiddleField", "a\t\t1\r\n", ""},
        {"TrailingTabNotCounted", "a\t1\t\r\n", ".\\a\t1\r\n"},
        {"NoTab", "a 1\r\n", ""},
        {"FourPieceVersion", "a\t1.0.0.1\r\nb\t1.0\r\n", ".\\b\t1.0\r\n"},
        {"LetterInVersion", "a\t1.a\r\n", ""},
        {"EmptyPath", "\t1.0\r\n", ".\\\t1.0\r\n"},
        {"ForbiddenCharacterInPath", "c:\\a\t1.0\r\n", ""},
        {"InvalidFirstLineDoesNotHideAValidSecond", "a\tx\r\nA\t2\r\n", ".\\A\t2\r\n"},
        {"CrCrLf", "a\t1.0\r\r\nb\t-1.-1.-1\r\r\n", ".\\a\t1.0\r\n.\\b\t-1.-1.-1\r\n"},
        {"EmptyLinesAndNoFinalLineEnd", "\r\n\na\t1\r\n\r\nb\t2", ".\\a\t1\r\n.\\b\t2\r\n"},
        {"ListOrderKept",
         ".\\extract_zip\\.\\Skin\\skin.zip\t3\r\n.\\Messenger.Config\\AppSetting\\KEY\\\t2\r\n",
         ".\\extract_zip\\.\\Skin\\skin.zip\t3\r\n.\\Messenger.Config\\AppSetting\\KEY\\\t2\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keptOf(c.file), c.kept) << c.name;
}

TEST_F(CFileVersionInfoAgentTest, CrLfAndCrCrLfFilesGiveTheSameVersions) {
    for (const QByteArray& lineEnd : {QByteArray("\r\n"), QByteArray("\r\r\n"), QByteArray("\n")}) {
        writeRegistry("bin\\a.dll\t1.0.2" + lineEnd + "b\t7" + lineEnd);
        CFileVersionInfoAgent agent(folder_.path());
        QString version;
        ASSERT_TRUE(agent.GetFileVersion(QStringLiteral(".\\bin\\a.dll"), version));
        EXPECT_EQ(version, QStringLiteral("1.0.2"));
        ASSERT_TRUE(agent.GetFileVersion(QStringLiteral("B"), version));
        EXPECT_EQ(version, QStringLiteral("7"));
    }
}

TEST_F(CFileVersionInfoAgentTest, LooksUpPathsInAnyForm) {
    writeRegistry("bin\\a.dll\t1.0\r\n");
    CFileVersionInfoAgent agent(folder_.path());
    QString version;
    for (const QString& path : {QStringLiteral(".\\bin\\a.dll"), QStringLiteral("bin/A.DLL"),
                                QStringLiteral("\\BIN\\a.dll")}) {
        EXPECT_TRUE(agent.Contains(path)) << path.toStdString();
        EXPECT_TRUE(agent.GetFileVersion(path, version));
        EXPECT_EQ(version, QStringLiteral("1.0"));
    }
    EXPECT_FALSE(agent.Contains(QStringLiteral("a.dll")));
}

TEST_F(CFileVersionInfoAgentTest, SetFileVersionChecksOnlyNewEntries) {
    writeRegistry("a\t1.0\r\n");
    CFileVersionInfoAgent agent(folder_.path());
    QString version;

    EXPECT_TRUE(agent.SetFileVersion(QStringLiteral(".\\A"), QStringLiteral("1.a")));
    ASSERT_TRUE(agent.GetFileVersion(QStringLiteral("a"), version));
    EXPECT_EQ(version, QStringLiteral("1.a"));

    EXPECT_FALSE(agent.SetFileVersion(QStringLiteral("b"), QStringLiteral("1.a")));
    EXPECT_FALSE(agent.SetFileVersion(QStringLiteral("c:d"), QStringLiteral("1.0")));
    EXPECT_FALSE(agent.Contains(QStringLiteral("b")));
    EXPECT_TRUE(agent.SetFileVersion(QStringLiteral("bin/new.dll"), QStringLiteral("2.0.1")));
    ASSERT_TRUE(agent.GetFileVersion(QStringLiteral(".\\bin\\new.dll"), version));
    EXPECT_EQ(version, QStringLiteral("2.0.1"));

    // In memory only until saved.
    EXPECT_EQ(readRegistry(), QByteArray("a\t1.0\r\n"));
    ASSERT_TRUE(agent.Save());
    EXPECT_EQ(readRegistry(), QByteArray(".\\a\t1.a\r\n.\\bin\\new.dll\t2.0.1\r\n"));
}

TEST_F(CFileVersionInfoAgentTest, AVersionWithLineBreaksCannotAddLines) {
    writeRegistry("a\t1.0\r\n");
    {
        CFileVersionInfoAgent agent(folder_.path());
        ASSERT_TRUE(agent.SetFileVersion(QStringLiteral("a"), QStringLiteral("2.0\r\nb\t9.9")));
        ASSERT_TRUE(agent.Save());
    }
    CFileVersionInfoAgent reloaded(folder_.path());
    EXPECT_FALSE(reloaded.Contains(QStringLiteral("b")));
}

TEST_F(CFileVersionInfoAgentTest, SavesInCodePage949AndReadsItBack) {
    const QString path = QStringLiteral(".\\스킨\\기본.zip");
    {
        CFileVersionInfoAgent agent(folder_.path());
        ASSERT_TRUE(agent.SetFileVersion(path, QStringLiteral("1.2")));
        ASSERT_TRUE(agent.Save());
    }
    EXPECT_EQ(readRegistry(), platform::Cp949Codec::encode(path) + "\t1.2\r\n");
    CFileVersionInfoAgent reloaded(folder_.path());
    QString version;
    ASSERT_TRUE(reloaded.GetFileVersion(path, version));
    EXPECT_EQ(version, QStringLiteral("1.2"));
}

TEST_F(CFileVersionInfoAgentTest, SaveReplacesTheFileWholeAndLeavesNothingElse) {
    writeRegistry("a\t1\r\nb\t2\r\nc\t3\r\n");
    CFileVersionInfoAgent agent(folder_.path());
    ASSERT_TRUE(agent.SetFileVersion(QStringLiteral("b"), QStringLiteral("5")));
    ASSERT_TRUE(agent.Save());
    EXPECT_EQ(readRegistry(), QByteArray(".\\a\t1\r\n.\\b\t5\r\n.\\c\t3\r\n"));
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QLatin1String(CFileVersionInfoAgent::kFileName)});

    CFileVersionInfoAgent empty(folder_.filePath(QStringLiteral("elsewhere")));
    EXPECT_FALSE(empty.Save());
}

TEST_F(CFileVersionInfoAgentTest, AFailedSaveLeavesNoTemporaryFile) {
    // A folder in the registry file's place cannot be replaced by the new file.
    const QString registryFolder = folder_.filePath(QStringLiteral("blocked"));
    const QString inTheWay =
        registryFolder + u'/' + QLatin1String(CFileVersionInfoAgent::kFileName);
    ASSERT_TRUE(QDir().mkpath(inTheWay));
    CFileVersionInfoAgent agent(registryFolder);
    ASSERT_TRUE(agent.SetFileVersion(QStringLiteral("b"), QStringLiteral("2")));
    EXPECT_FALSE(agent.Save());
    EXPECT_TRUE(QFileInfo(inTheWay).isDir());
    EXPECT_EQ(
        QDir(registryFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{QLatin1String(CFileVersionInfoAgent::kFileName)});
}

TEST_F(CFileVersionInfoAgentTest, InstanceUsesTheProgramFolder) {
    writeRegistry("launcher\t1.0.5\r\n");
    platform::Folders::setProgramFolderOverride(folder_.path());
    CFileVersionInfoAgent& agent = CFileVersionInfoAgent::Instance();
    platform::Folders::setProgramFolderOverride(QString());
    EXPECT_EQ(agent.GetFilePath(), registryPath());
    QString version;
    ASSERT_TRUE(agent.GetFileVersion(QStringLiteral(".\\launcher"), version));
    EXPECT_EQ(version, QStringLiteral("1.0.5"));
}

}  // namespace
