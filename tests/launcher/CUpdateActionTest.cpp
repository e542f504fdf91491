#include <memory>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "core/CIniReader.h"
#include "core/CIniWriter.h"
#include "launcher/CUpdateActionExtractZip.h"
#include "launcher/CUpdateActionINI.h"
#include "launcher/CUpdateActionWebDownload.h"
#include "tests/launcher/UpdateTestFolder.h"
#include "tests/launcher/ZipTestArchives.h"

namespace {

using updatetest::UpdateFolderFixture;

enum class Kind { Download, Zip, Ini };

// (url or INI file, target or section, key) as the list gives them.
struct ActionCase {
    const char* label;
    Kind kind;
    QString first;
    QString second;
    QString key;
    QString version;
    bool valid;
    QString relativePath;  // when it is built
    QString logLine;       // a line the log must hold, when not empty
};

void PrintTo(const ActionCase& c, std::ostream* os) {
    *os << c.label;
}

class ActionCases : public UpdateFolderFixture, public ::testing::WithParamInterface<ActionCase> {
protected:
    std::unique_ptr<CUpdateActionBase> Build(const ActionCase& c) {
        switch (c.kind) {
            case Kind::Download:
                return std::make_unique<CUpdateActionWebDownload>(environment, c.first, c.second,
                                                                  c.version);
            case Kind::Zip:
                return std::make_unique<CUpdateActionExtractZip>(environment, c.first, c.second,
                                                                 c.version);
            case Kind::Ini:
                return std::make_unique<CUpdateActionINI>(environment, c.first, c.second, c.key,
                                                          QStringLiteral("v"), c.version);
        }
        return nullptr;
    }
    static QString PathOf(const CUpdateActionBase& action) {
        switch (action.GetKind()) {
            case CUpdateActionBase::kWebDownload:
                return static_cast<const CUpdateActionWebDownload&>(action).GetRelativeFilePath();
            case CUpdateActionBase::kExtractZip:
                return static_cast<const CUpdateActionExtractZip&>(action).GetRelativeFilePath();
            case CUpdateActionBase::kINI:
                return static_cast<const CUpdateActionINI&>(action).GetRelativeFilePath();
        }
        return {};
    }
};

TEST_P(ActionCases, BuildTheirRelativePathAndValidate) {
    const ActionCase& c = GetParam();
    const std::unique_ptr<CUpdateActionBase> action = Build(c);
    EXPECT_EQ(PathOf(*action), c.relativePath);
    EXPECT_EQ(action->IsValidation(), c.valid);
    if (!c.logLine.isEmpty()) {
        EXPECT_TRUE(LogText().contains(c.logLine)) << LogText().toStdString();
    }
}

const QString kHost = QStringLiteral("http://updates.example/files/");

INSTANTIATE_TEST_SUITE_P(
    Lines, ActionCases,
    ::testing::Values(
        ActionCase{"download into the folder",
                   Kind::Download,
                   kHost + "d/a.dll",
                   ".",
                   {},
                   "1.0",
                   true,
                   ".\\a.dll",
                   {}},
        ActionCase{"download into a sub folder",
                   Kind::Download,
                   kHost + "d/a.dll",
                   "bin/x",
                   {},
                   "1.0",
                   true,
                   ".\\bin\\x\\a.dll",
                   {}},
        ActionCase{"download into a backslash folder",
                   Kind::Download,
                   kHost + "a.dll",
                   "bin\\x\\",
                   {},
                   "1.0",
                   true,
                   ".\\bin\\x\\a.dll",
                   {}},
        ActionCase{"download placeholder version",
                   Kind::Download,
                   kHost + "a.dll",
                   ".",
                   {},
                   "-1.-1.-1",
                   true,
                   ".\\a.dll",
                   {}},
        ActionCase{"download with a query",
                   Kind::Download,
                   kHost + "a.dll?v=2",
                   ".",
                   {},
                   "1.0",
                   false,
                   ".\\a.dll?v=2",
                   "CUpdateActionWebDownload::IsValidation() - RelativeFilePath(.\\a.dll?v=2), "
                   "Version(1.0)"},
        ActionCase{"download out of the folder",
                   Kind::Download,
                   kHost + "a.dll",
                   "../up",
                   {},
                   "1.0",
                   false,
                   ".\\..\\up\\a.dll",
                   "CUpdateActionWebDownload::IsValidation() - RelativeFilePath(.\\..\\up\\a.dll)"},
        ActionCase{"download of a URL ending in ..",
                   Kind::Download,
                   kHost + "..",
                   "bin",
                   {},
                   "1.0",
                   false,
                   ".\\bin\\..",
                   {}},
        ActionCase{"download of a URL without slash",
                   Kind::Download,
                   "a.dll",
                   ".",
                   {},
                   "1.0",
                   false,
                   "",
                   "CUpdateActionWebDownload::GenerateRelativeFileNameAndPath() - ReverseFind "
                   "failed.(a.dll)"},
        ActionCase{"download of an empty URL",
                   Kind::Download,
                   "",
                   ".",
                   {},
                   "1.0",
                   false,
                   "",
                   "CUpdateActionWebDownload::IsValidation() - DownloadURL empty."},
        ActionCase{"download of four pieces",
                   Kind::Download,
                   kHost + "a.dll",
                   ".",
                   {},
                   "1.0.0.1",
                   false,
                   ".\\a.dll",
                   {}},
        ActionCase{"download of a letter version",
                   Kind::Download,
                   kHost + "a.dll",
                   ".",
                   {},
                   "1.a",
                   false,
                   ".\\a.dll",
                   {}},
        ActionCase{"zip into a folder",
                   Kind::Zip,
                   kHost + "skin.zip",
                   "Skin",
                   {},
                   "2.1",
                   true,
                   ".\\extract_zip\\.\\Skin\\skin.zip",
                   {}},
        ActionCase{"zip out of the folder",
                   Kind::Zip,
                   kHost + "skin.zip",
                   "..\\Skin",
                   {},
                   "2.1",
                   false,
                   ".\\extract_zip\\.\\..\\Skin\\skin.zip",
                   "CUpdateActionExtractZip::IsValidation() - RelativeFilePath("},
        ActionCase{"zip of an empty URL",
                   Kind::Zip,
                   "",
                   "Skin",
                   {},
                   "2.1",
                   false,
                   "",
                   "CUpdateActionExtractZip::IsValidation() - DownloadURL empty."},
        ActionCase{"ini key",
                   Kind::Ini,
                   "Messenger.Config",
                   "AppSetting",
                   "KEY",
                   "3",
                   true,
                   ".\\Messenger.Config\\AppSetting\\KEY\\",
                   {}},
        ActionCase{"ini in a sub folder",
                   Kind::Ini,
                   "conf/a.ini",
                   "S",
                   "K",
                   "3",
                   true,
                   ".\\conf\\a.ini\\S\\K\\",
                   {}},
        ActionCase{"ini out of the folder", Kind::Ini, "..\\a.ini", "S", "K", "3", false,
                   ".\\..\\a.ini\\S\\K\\",
                   "CUpdateActionINI::IsValidation() - FileName(..\\a.ini), SectionName(S), "
                   "Key(K) empty."},
        ActionCase{"ini at an absolute path",
                   Kind::Ini,
                   "/etc/a.ini",
                   "S",
                   "K",
                   "3",
                   false,
                   ".\\etc\\a.ini\\S\\K\\",
                   {}},
        ActionCase{
            "ini without section", Kind::Ini, "a.ini", "", "K", "3", false, ".\\a.ini\\\\K\\", {}}),
    [](const ::testing::TestParamInfo<ActionCase>& info) {
        QString name = QString::fromLatin1(info.param.label);
        for (QChar& ch : name) {
            if (!ch.isLetterOrNumber())
                ch = u'_';
        }
        return name.toStdString();
    });

class UpdateActionTest : public UpdateFolderFixture {};

TEST_F(UpdateActionTest, ADownloadWritesTheFileRecordsItsVersionAndReportsProgress) {
    Serve(QStringLiteral("d/a.dll"), QByteArray(1000, 'x'));
    StartWeb();
    CUpdateActionWebDownload action(environment, Url(QStringLiteral("d/a.dll")),
                                    QStringLiteral("bin/x"), QStringLiteral("1.0.17"));
    ASSERT_TRUE(action.IsNeedUpdate());

    ASSERT_TRUE(action.run(4, 1, window.handle()));
    EXPECT_EQ(Read(QStringLiteral("bin/x/a.dll")), QByteArray(1000, 'x'));
    EXPECT_EQ(Recorded(QStringLiteral(".\\bin\\x\\a.dll")), "1.0.17");
    EXPECT_TRUE(action.IsExecuted());
    EXPECT_FALSE(action.IsNeedUpdate());
    EXPECT_EQ(window.progress(), (std::vector<int>{100512, 101000}));
    EXPECT_EQ(calls.front(), std::make_tuple(4, 1, 1000u, 512u));
    EXPECT_TRUE(LogText().contains(
        "CUpdateActionWebDownload::run() - Download succeeded. DownloadURL(" +
        Url(QStringLiteral("d/a.dll")) + "), LocalDownloadPath(" + program + "bin/x/a.dll)"));
}

TEST_F(UpdateActionTest, AFailedDownloadKeepsTheOldFileAndRecordsNothing) {
    ASSERT_TRUE(ziptest::WriteFile(program + "a.dll", "old"));
    ASSERT_TRUE(registry->SetFileVersion(QStringLiteral(".\\a.dll"), QStringLiteral("1.0")));
    StartWeb();
    CUpdateActionWebDownload action(environment, Url(QStringLiteral("a.dll")), ".",
                                    QStringLiteral("1.1"));

    EXPECT_FALSE(action.run(4, 2, window.handle()));
    EXPECT_EQ(Read(QStringLiteral("a.dll")), "old");
    EXPECT_EQ(Recorded(QStringLiteral(".\\a.dll")), "1.0");
    EXPECT_FALSE(action.IsExecuted());
    EXPECT_TRUE(action.IsNeedUpdate());
    // The not-found answer fills the action's segment.
    EXPECT_EQ(window.progress(), std::vector<int>{200100});
    EXPECT_EQ(
        calls,
        (std::vector<std::tuple<int, int, std::uint32_t, std::uint32_t>>{{4, 2, 100u, 100u}}));
    EXPECT_TRUE(
        LogText().contains("CUpdateActionWebDownload::Download() - 404 Not Found. DownloadURL(" +
                           Url(QStringLiteral("a.dll")) + ")"));
    EXPECT_TRUE(LogText().contains("CUpdateActionWebDownload::run() - Download failed."));
}

TEST_F(UpdateActionTest, APlaceholderVersionIsFetchedOnlyWhileNothingIsRecorded) {
    CUpdateActionWebDownload action(environment, QStringLiteral("http://h/a.dll"), ".",
                                    QStringLiteral("-1.-1.-1"));
    EXPECT_TRUE(action.IsNeedUpdate());
    ASSERT_TRUE(registry->SetFileVersion(QStringLiteral(".\\a.dll"), QStringLiteral("-1.-1.-1")));
    EXPECT_FALSE(action.IsNeedUpdate());
}

struct SelfCase {
    const char* label;
    QString url;
    QString recorded;  // empty: nothing recorded for the program
    bool launcherReplacement;
    bool upsprigUpdate;
    QString relativePath;
};

void PrintTo(const SelfCase& c, std::ostream* os) {
    *os << c.label;
}

class SelfUpdateCases : public UpdateFolderFixture,
                        public ::testing::WithParamInterface<SelfCase> {};

TEST_P(SelfUpdateCases, AreRecognisedWhenTheListBringsANewerProgram) {
    const SelfCase& c = GetParam();
    if (!c.recorded.isEmpty()) {
        ASSERT_TRUE(registry->SetFileVersion(QStringLiteral(".\\launcher"), c.recorded));
        ASSERT_TRUE(registry->SetFileVersion(QStringLiteral(".\\upsprig"), c.recorded));
    }
    CUpdateActionWebDownload action(environment, c.url, ".", QStringLiteral("1.0.5"));
    EXPECT_EQ(action.IsLauncherReplacement(), c.launcherReplacement);
    EXPECT_EQ(action.IsUpsprigUpdate(), c.upsprigUpdate);
    EXPECT_EQ(action.GetRelativeFilePath(), c.relativePath);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, SelfUpdateCases,
    ::testing::Values(
        SelfCase{"new launcher", "http://h/launcher", {}, true, false, ".\\launcher.new"},
        SelfCase{"newer launcher", "http://h/launcher", "1.0.4", true, false, ".\\launcher.new"},
        SelfCase{"launcher in any case", "http://h/Launcher", "1.0.4", true, false,
                 ".\\launcher.new"},
        SelfCase{"upsprig in any case", "http://h/UPSPRIG", "1.0.4", false, true, ".\\upsprig"},
        SelfCase{"same launcher in any case", "http://h/LAUNCHER", "1.0.5", false, false,
                 ".\\LAUNCHER"},
        SelfCase{"same launcher", "http://h/launcher", "1.0.5", false, false, ".\\launcher"},
        SelfCase{"new upsprig", "http://h/upsprig", "1.0.4", false, true, ".\\upsprig"},
        SelfCase{"same upsprig", "http://h/upsprig", "1.0.5", false, false, ".\\upsprig"},
        SelfCase{"another program", "http://h/tessaly", {}, false, false, ".\\tessaly"}));

TEST_F(UpdateActionTest, ALauncherDownloadArrivesBesideTheRunningOneAndIsNotRecorded) {
    Serve(QStringLiteral("launcher"), "new launcher");
    ASSERT_TRUE(ziptest::WriteFile(program + "launcher", "running launcher"));
    StartWeb();
    CUpdateActionWebDownload action(environment, Url(QStringLiteral("launcher")), ".",
                                    QStringLiteral("1.0.5"));
    ASSERT_TRUE(action.IsLauncherReplacement());

    ASSERT_TRUE(action.run(1, 0, window.handle()));
    EXPECT_EQ(Read(QStringLiteral("launcher.new")), "new launcher");
    EXPECT_EQ(Read(QStringLiteral("launcher")), "running launcher");
    EXPECT_EQ(Recorded(QStringLiteral(".\\launcher.new")), "<none>");
    EXPECT_EQ(Recorded(QStringLiteral(".\\launcher")), "<none>");
}

TEST_F(UpdateActionTest, AFailedLauncherDownloadStartsTheClientAgain) {
    StartWeb();
    CUpdateActionWebDownload action(environment, Url(QStringLiteral("launcher")), ".",
                                    QStringLiteral("1.0.5"));
    executeAgent->SetTarget(QStringLiteral("upsprig"));
    executeAgent->SetVersion(QStringLiteral("1.0.5"), false);

    EXPECT_FALSE(action.run(1, 0, window.handle()));
    EXPECT_EQ(executeAgent->GetTarget(), updatetest::kExecuteFile);
    EXPECT_FALSE(executeAgent->IsElevationHandOver());
    EXPECT_FALSE(Exists(QStringLiteral("launcher.new")));
}

TEST_F(UpdateActionTest, HistoryIsTheDownloadOfHistoryIntoTheFolder) {
    EXPECT_TRUE(
        CUpdateActionWebDownload(environment, "http://h/x/history.TXT", ".", "1").IsHistoryFile());
    EXPECT_FALSE(
        CUpdateActionWebDownload(environment, "http://h/History.txt", "doc", "1").IsHistoryFile());
    EXPECT_FALSE(CUpdateActionWebDownload(environment, "http://h/OldHistory.txt.bak", ".", "1")
                     .IsHistoryFile());
}

class ZipActionTest : public UpdateFolderFixture {
protected:
    // An archive of main.xml and images/bg.bin, served as skin.zip.
    void ServeSkin(const QByteArray& bendFrom = {}, const QByteArray& bendTo = {}) {
        const QString source = temp.filePath(QStringLiteral("source"));
        ASSERT_TRUE(ziptest::WriteFile(source + "/main.xml", "<skin/>"));
        ASSERT_TRUE(ziptest::WriteFile(source + "/images/bg.bin", QByteArray(2000, '\x07')));
        ASSERT_TRUE(ziptest::WriteFile(source + "/zz/evil.txt", "evil"));
        const QString zip = www + "skin.zip";
        const QStringList items = bendFrom.isEmpty()
                                      ? QStringList{"main.xml", "images"}
                                      : QStringList{"main.xml", "images", "zz/evil.txt"};
        ASSERT_TRUE(ziptest::Zip(source, zip, items));
        if (!bendFrom.isEmpty()) {
            ASSERT_TRUE(ziptest::Bend(zip, bendFrom, bendTo));
        }
    }
};

TEST_F(ZipActionTest, UnpacksBelowItsFolderRemovesTheArchiveAndRecordsTheVersion) {
    ServeSkin();
    StartWeb();
    CUpdateActionExtractZip action(environment, Url(QStringLiteral("skin.zip")),
                                   QStringLiteral("Skin"), QStringLiteral("2.1"));
    ASSERT_TRUE(action.IsValidation());

    ASSERT_TRUE(action.run(2, 0, window.handle()));
    EXPECT_EQ(Read(QStringLiteral("Skin/main.xml")), "<skin/>");
    EXPECT_EQ(Read(QStringLiteral("Skin/images/bg.bin")), QByteArray(2000, '\x07'));
    EXPECT_FALSE(Exists(QStringLiteral("Skin/skin.zip")));
    EXPECT_EQ(Recorded(QStringLiteral(".\\extract_zip\\.\\Skin\\skin.zip")), "2.1");
    EXPECT_FALSE(action.IsNeedUpdate());
    EXPECT_FALSE(window.progress().empty());
}

TEST_F(ZipActionTest, AnItemLeavingTheFolderWritesNothingAndFails) {
    ServeSkin("zz/evil.txt", "../evil.txt");
    StartWeb();
    CUpdateActionExtractZip action(environment, Url(QStringLiteral("skin.zip")),
                                   QStringLiteral("Skin"), QStringLiteral("2.1"));

    EXPECT_FALSE(action.run(1, 0, window.handle()));
    EXPECT_TRUE(
        QDir(program + "Skin").isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_FALSE(Exists(QStringLiteral("evil.txt")));
    EXPECT_EQ(Recorded(QStringLiteral(".\\extract_zip\\.\\Skin\\skin.zip")), "<none>");
    EXPECT_FALSE(action.IsExecuted());
    EXPECT_TRUE(LogText().contains("CUpdateActionExtractZip::run() - Extract failed"));
}

TEST_F(ZipActionTest, AFailedDownloadRecordsNothing) {
    StartWeb();
    CUpdateActionExtractZip action(environment, Url(QStringLiteral("missing.zip")),
                                   QStringLiteral("Skin"), QStringLiteral("2.1"));
    EXPECT_FALSE(action.run(1, 0, window.handle()));
    EXPECT_EQ(Recorded(QStringLiteral(".\\extract_zip\\.\\Skin\\missing.zip")), "<none>");
    EXPECT_TRUE(LogText().contains("CUpdateActionExtractZip::Download() - 404 Not Found."));
    EXPECT_TRUE(LogText().contains("CUpdateActionExtractZip::run() - Download failed."));
}

class IniActionTest : public UpdateFolderFixture {};

TEST_F(IniActionTest, SetsTheKeyInLauncherFolderAndRecordsTheVersion) {
    CUpdateActionINI action(environment, QStringLiteral("conf\\Messenger.Config"),
                            QStringLiteral("AppSetting"), QStringLiteral("Server"),
                            QStringLiteral("10.0.0.7"), QStringLiteral("3"));
    ASSERT_TRUE(action.IsValidation());
    ASSERT_TRUE(action.run(1, 0, window.handle()));
    EXPECT_EQ(CIniReader(program + "conf/Messenger.Config")
                  .GetString("AppSetting", "Server", "<missing>"),
              "10.0.0.7");
    EXPECT_EQ(Recorded(QStringLiteral(".\\conf\\Messenger.Config\\AppSetting\\Server\\")), "3");
    EXPECT_FALSE(action.IsNeedUpdate());
    EXPECT_TRUE(window.progress().empty());
}

TEST_F(IniActionTest, PrefersTheUsersCopyInTheDataFolder) {
    ASSERT_TRUE(ziptest::WriteFile(data + "Messenger.Config", "[AppSetting]\r\nServer=old\r\n"));
    CUpdateActionINI action(environment, QStringLiteral("Messenger.Config"),
                            QStringLiteral("AppSetting"), QStringLiteral("Server"),
                            QStringLiteral("new"), QStringLiteral("3"));
    ASSERT_TRUE(action.run(1, 0, window.handle()));
    EXPECT_EQ(CIniReader(data + "Messenger.Config").GetString("AppSetting", "Server", ""), "new");
    EXPECT_FALSE(Exists(QStringLiteral("Messenger.Config")));
}

TEST_F(IniActionTest, WithThePlaceholderVersionTheKeysValueDecides) {
    CUpdateActionINI action(environment, QStringLiteral("Messenger.Config"),
                            QStringLiteral("AppSetting"), QStringLiteral("Mode"),
                            QStringLiteral("fast"), QStringLiteral("-1.-1.-1"));
    ASSERT_TRUE(action.IsNeedUpdate());
    ASSERT_TRUE(action.run(1, 0, window.handle()));
    EXPECT_EQ(Recorded(QStringLiteral(".\\Messenger.Config\\AppSetting\\Mode\\")), "-1.-1.-1");
    EXPECT_FALSE(action.IsNeedUpdate());

    ASSERT_TRUE(CIniWriter(program + "Messenger.Config").WriteString("AppSetting", "Mode", "slow"));
    EXPECT_TRUE(action.IsNeedUpdate());
    // Case matters.
    ASSERT_TRUE(CIniWriter(program + "Messenger.Config").WriteString("AppSetting", "Mode", "FAST"));
    EXPECT_TRUE(action.IsNeedUpdate());
}

}  // namespace
