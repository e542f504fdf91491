// Upsprig's two modes with real files in a program folder of the test's own:
// the replacement of Launcher's program file, the version it records, and
// the start of Launcher with the arguments it was handed.

#include <memory>
#include <ostream>
#include <vector>

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "core/CDuplicationProcess.h"
#include "core/CLogFile.h"
#include "launcher/CExecuteAgent.h"
#include "launcher/CFileVersionInfoAgent.h"
#include "launcher/upsprig/CUpsprigAgent.h"
#include "launcher/upsprig/CUpsprigApp.h"
#include "platform/Folders.h"
#include "platform/ScriptedPrompt.h"
#include "platform/SecretHandOver.h"
#include "tests/launcher/app/LauncherTestFolder.h"

namespace {

using launchertest::LauncherSettings;
using launchertest::LauncherTestFolder;
using platform::SecretHandOver;

const QByteArray kOldLauncher = "#!/bin/sh\n# the old launcher\n";
const QByteArray kNewLauncher = "#!/bin/sh\n# the new launcher\n";

QString ph(int index) {
    return QStringLiteral("/arg:") + SecretHandOver::placeholder(index);
}

class CUpsprigTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        LauncherSettings settings;
        settings.upsprigLogFileName.clear();
        ASSERT_TRUE(folder.write(settings));
        platform::Folders::setProgramFolderOverride(folder.path());
        platform::setPrompt(&prompt);
        CLogFile::Instance().Open(folder.file(QStringLiteral("test.log")), false);
        registry = std::make_unique<CFileVersionInfoAgent>(folder.path());
    }
    void TearDown() override {
        CLogFile::Instance().Close();
        platform::setPrompt(nullptr);
        platform::Folders::setProgramFolderOverride({});
    }

    CUpsprigAgent::Parts parts() {
        CUpsprigAgent::Parts p;
        p.folder = folder.path();
        p.guardFolder = guardFolder();
        p.registry = registry.get();
        p.isRunning = [this](const QString& program) {
            runningAsked.append(program);
            return runningChecksLeft-- > 0;
        };
        p.terminate = [this](const QString& program) {
            terminated.append(program);
            return false;
        };
        p.start =
            [this](const platform::LaunchRequest& request) -> std::optional<platform::ChildId> {
            ownGuardFreeAtStart = !held(CUpsprigApp::kGuardName);
            started.push_back(request);
            if (!startSucceeds)
                return std::nullopt;
            return platform::ChildId{4242};
        };
        p.sleep = [this](std::chrono::milliseconds pause) {
            pauses.push_back(pause);
            if (pauses.size() == releaseLauncherGuardAfter)
                launcherGuard.reset();
        };
        return p;
    }

    // Runs Upsprig with `arguments` (argv after the program name).
    void run(const QStringList& arguments) {
        CUpsprigAgent agent(parts());
        CUpsprigApp app(&agent, guardFolder());
        EXPECT_FALSE(app.InitInstance(arguments));
        app.ExitInstance();
    }

    void writeLaunchers(bool withNew = true) {
        ASSERT_TRUE(folder.writeFile(QStringLiteral("launcher"), kOldLauncher));
        if (withNew) {
            ASSERT_TRUE(folder.writeFile(QStringLiteral("launcher.new"), kNewLauncher));
        }
    }

    QString guardFolder() const { return folder.file(QStringLiteral("run")); }
    bool held(const char* name) const {
        CDuplicationProcess probe(guardFolder());
        return probe.IsDuplicated(QString::fromLatin1(name));
    }
    QString log() const { return folder.logText(QStringLiteral("test.log")); }
    QByteArray registryText() const {
        return folder.readFile(QStringLiteral("FileVersionInfo.txt"));
    }

    LauncherTestFolder folder;
    platform::ScriptedPrompt prompt;
    std::unique_ptr<CFileVersionInfoAgent> registry;
    std::vector<platform::LaunchRequest> started;
    QStringList terminated;
    QStringList runningAsked;
    int runningChecksLeft = 0;
    std::vector<std::chrono::milliseconds> pauses;
    std::unique_ptr<CDuplicationProcess> launcherGuard;
    std::size_t releaseLauncherGuardAfter = 0;
    bool startSucceeds = true;
    bool ownGuardFreeAtStart = false;
};

// Whoever still runs the old file keeps its content: the new one takes the
// name by a rename, not by writing into the running file.
TEST_F(CUpsprigTest, ReplacesLauncherByRenameWhileTheOldFileIsOpen) {
    writeLaunchers();
    QFile old(folder.file(QStringLiteral("launcher")));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    run({QStringLiteral("/Version:1.0.7"), QStringLiteral("/Argument:/arg:kim \"/arg:pa ss\"")});

    EXPECT_EQ(old.readAll(), kOldLauncher);
    EXPECT_EQ(folder.readFile(QStringLiteral("launcher")), kNewLauncher);
    EXPECT_FALSE(folder.exists(QStringLiteral("launcher.new")));
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("launcher"))).isExecutable());
    EXPECT_EQ(registryText(), QByteArray(".\\launcher\t1.0.7\r\n"));
    EXPECT_EQ(terminated, QStringList{QStringLiteral("launcher")});
    // Only the replaced file and the registry are left beside the settings.
    const QStringList leftovers =
        QDir(folder.path())
            .entryList({QStringLiteral("launcher*")}, QDir::Files | QDir::CaseSensitive);
    EXPECT_EQ(leftovers, QStringList{QStringLiteral("launcher")});

    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, folder.file(QStringLiteral("launcher")));
    EXPECT_EQ(started[0].workingFolder, folder.path());
    EXPECT_EQ(started[0].arguments, (QStringList{ph(0), ph(1)}));
    EXPECT_EQ(started[0].secrets, (QStringList{QStringLiteral("kim"), QStringLiteral("pa ss")}));
    EXPECT_TRUE(ownGuardFreeAtStart);
    EXPECT_TRUE(prompt.requests().isEmpty());
    const QString text = log();
    EXPECT_TRUE(text.contains(
        QStringLiteral("CUpsprigApp::InitInstance() - Argument:Version(1.0.7), RunMode()")));
    EXPECT_FALSE(text.contains(QStringLiteral("pa ss")));
}

TEST_F(CUpsprigTest, AMissingNewLauncherCopiesNothingAndStartsTheOldOne) {
    writeLaunchers(false);
    run({QStringLiteral("/Version:1.0.7"), QStringLiteral("/Argument:/arg:kim")});
    EXPECT_EQ(folder.readFile(QStringLiteral("launcher")), kOldLauncher);
    EXPECT_FALSE(folder.exists(QStringLiteral("FileVersionInfo.txt")));
    EXPECT_TRUE(log().contains(QStringLiteral("CUpsprigAgent::UpdateLauncher() - No find file:") +
                               folder.file(QStringLiteral("launcher.new"))));
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(CUpsprigTest, AnInvalidVersionCopiesNothingAndStartsLauncher) {
    writeLaunchers();
    run({QStringLiteral("/Version:1.0a"), QStringLiteral("/Argument:/arg:kim")});
    EXPECT_TRUE(log().contains(QStringLiteral("CUpsprigAgent::Run() - InvalidVersionString:\r\n")));
    EXPECT_EQ(folder.readFile(QStringLiteral("launcher")), kOldLauncher);
    EXPECT_EQ(folder.readFile(QStringLiteral("launcher.new")), kNewLauncher);
    EXPECT_TRUE(terminated.isEmpty());
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(CUpsprigTest, WithoutAnOldLauncherTheNewOneIsPutInPlace) {
    ASSERT_TRUE(folder.writeFile(QStringLiteral("launcher.new"), kNewLauncher));
    run({QStringLiteral("/Version:2.0")});
    EXPECT_TRUE(log().contains(QStringLiteral("CUpsprigAgent::Wait() - No find file:") +
                               folder.file(QStringLiteral("launcher"))));
    EXPECT_TRUE(pauses.empty());
    EXPECT_EQ(folder.readFile(QStringLiteral("launcher")), kNewLauncher);
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("launcher"))).isExecutable());
    ASSERT_EQ(started.size(), 1u);
    // An empty Argument starts Launcher without arguments.
    EXPECT_TRUE(started[0].arguments.isEmpty());
    EXPECT_TRUE(started[0].secrets.isEmpty());
}

TEST_F(CUpsprigTest, AReadOnlyOldLauncherIsReplacedToo) {
    writeLaunchers();
    ASSERT_TRUE(QFile::setPermissions(folder.file(QStringLiteral("launcher")),
                                      QFile::ReadOwner | QFile::ExeOwner));
    run({QStringLiteral("/Version:1.1")});
    EXPECT_EQ(folder.readFile(QStringLiteral("launcher")), kNewLauncher);
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("launcher"))).isWritable());
    EXPECT_TRUE(registryText().contains(".\\launcher\t1.1"));
}

// A copy that fails twice leaves the old Launcher and the registry alone,
// removes the new file and still starts Launcher.
TEST_F(CUpsprigTest, AReplacementThatFailsIsLoggedAndTheOldLauncherStarts) {
    ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("launcher"))));
    ASSERT_TRUE(folder.writeFile(QStringLiteral("launcher.new"), kNewLauncher));
    run({QStringLiteral("/Version:1.1")});
    EXPECT_TRUE(log().contains(
        QStringLiteral("CUpsprigAgent::UpdateLauncher() - File copy failed:SRC(%1), DEST(%2), "
                       "ErrNum:")
            .arg(folder.file(QStringLiteral("launcher.new")),
                 folder.file(QStringLiteral("launcher")))));
    EXPECT_EQ(terminated.size(), 2);
    EXPECT_FALSE(folder.exists(QStringLiteral("launcher.new")));
    EXPECT_FALSE(folder.exists(QStringLiteral("FileVersionInfo.txt")));
    EXPECT_TRUE(QDir(folder.path())
                    .entryList({QStringLiteral("launcher.*")}, QDir::Files | QDir::CaseSensitive)
                    .isEmpty());
    EXPECT_EQ(started.size(), 1u);
}

struct RestartCase {
    const char* what;
    QStringList arguments;
    QStringList launcherArguments;
    QStringList secrets;
};

void PrintTo(const RestartCase& c, std::ostream* os) {
    *os << c.what;
}

class RestartModeTest : public CUpsprigTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartModeTest, StartsLauncherAgainInTheElevatedRunMode) {
    const RestartCase& c = GetParam();
    writeLaunchers();
    run(c.arguments);
    ASSERT_EQ(started.size(), 1u) << c.what;
    EXPECT_EQ(started[0].arguments, c.launcherArguments) << c.what;
    EXPECT_EQ(started[0].secrets, c.secrets) << c.what;
    // Nothing is copied, whatever version came along.
    EXPECT_EQ(folder.readFile(QStringLiteral("launcher")), kOldLauncher) << c.what;
    EXPECT_TRUE(folder.exists(QStringLiteral("launcher.new"))) << c.what;
    EXPECT_TRUE(terminated.isEmpty()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestartModeTest,
    ::testing::Values(RestartCase{"no arguments", {"/RunMode:UAC"}, {"/RunMode:UAC"}, {}},
                      RestartCase{"one token, run mode in lower case",
                                  {"/RunMode:uac", "/Argument:/arg:kim"},
                                  {ph(0), "/RunMode:UAC"},
                                  {"kim"}},
                      RestartCase{
                          "a version is ignored",
                          {"/Version:3.0", "-runmode:Uac", "/Argument: /arg:kim \"/arg:a b\" "},
                          {ph(0), ph(1), "/RunMode:UAC"},
                          {"kim", "a b"}}));

// Launcher hands its tokens over joined into one text, which Upsprig trims:
// white space at the end of the last value, or at the start of the first,
// still reaches the new Launcher.
TEST_F(CUpsprigTest, HandsOnValuesThatEndInWhiteSpace) {
    const QStringList values[] = {
        {QStringLiteral("kim"), QStringLiteral("pw\u3000")},
        {QStringLiteral("kim"), QStringLiteral("pw\u00a0")},
        {QStringLiteral("kim"), QStringLiteral("pw\n")},
        {QStringLiteral("kim"), QStringLiteral("pw ")},
    };
    writeLaunchers();
    for (const QStringList& secrets : values) {
        QStringList tokens;
        for (const QString& value : secrets)
            tokens.append(QStringLiteral("/arg:") + value);
        started.clear();
        run({QStringLiteral("/RunMode:UAC"),
             QStringLiteral("/Argument:") + CExecuteAgent::JoinArguments(tokens)});
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].secrets, secrets) << secrets.last().toStdString();
        EXPECT_EQ(started[0].arguments,
                  (QStringList{ph(0), ph(1), QStringLiteral("/RunMode:UAC")}));
    }
    // Nor does a word that is all white space vanish.
    started.clear();
    run({QStringLiteral("/RunMode:UAC"),
         QStringLiteral("/Argument:") +
             CExecuteAgent::JoinArguments({QStringLiteral("\u3000"), QStringLiteral("word")})});
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].arguments, (QStringList{QStringLiteral("\u3000"), QStringLiteral("word"),
                                                 QStringLiteral("/RunMode:UAC")}));
}

struct WaitCase {
    const char* what;
    std::size_t guardReleasedAfter;  // pauses until the old Launcher lets its guard go; 0: free
    int runningChecks;               // checks that find the old Launcher still running
    std::size_t pauses;
};

void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.what;
}

class WaitTest : public CUpsprigTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTest, WaitsForTheOldLauncherToLetGo) {
    const WaitCase& c = GetParam();
    writeLaunchers();
    if (c.guardReleasedAfter > 0) {
        launcherGuard = std::make_unique<CDuplicationProcess>(guardFolder());
        ASSERT_FALSE(
            launcherGuard->IsDuplicated(QString::fromLatin1(CUpsprigAgent::kLauncherGuardName)));
        releaseLauncherGuardAfter = c.guardReleasedAfter;
    }
    runningChecksLeft = c.runningChecks;
    run({QStringLiteral("/Version:1.2")});
    EXPECT_EQ(pauses.size(), c.pauses) << c.what;
    for (const auto pause : pauses)
        EXPECT_EQ(pause, CUpsprigAgent::kWaitPause);
    // The replacement follows the wait, however it ended.
    EXPECT_EQ(folder.readFile(QStringLiteral("launcher")), kNewLauncher) << c.what;
    EXPECT_FALSE(runningAsked.isEmpty());
    EXPECT_EQ(runningAsked.constFirst(), QStringLiteral("launcher"));
}

INSTANTIATE_TEST_SUITE_P(Cases, WaitTest,
                         ::testing::Values(WaitCase{"nothing to wait for", 0, 0, 0},
                                           WaitCase{"the guard goes after three pauses", 3, 0, 3},
                                           WaitCase{"the process ends after five checks", 0, 5, 5},
                                           WaitCase{"it never ends", 0, 1000000, 150}));

TEST_F(CUpsprigTest, ASecondUpsprigIsRefused) {
    writeLaunchers();
    CDuplicationProcess first(guardFolder());
    ASSERT_FALSE(first.IsDuplicated(QString::fromLatin1(CUpsprigApp::kGuardName)));
    run({QStringLiteral("/Version:1.2")});
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(folder.readFile(QStringLiteral("launcher.new")), kNewLauncher);
    ASSERT_EQ(prompt.requests().size(), 1);
    EXPECT_EQ(prompt.requests().constFirst().text,
              QStringLiteral(
                  "Upsprig가 중복 실행되었습니다.\r\n\r\n종료하신 다음에 다시 실행시켜 주세요."));
    EXPECT_TRUE(log().contains(QStringLiteral("CUpsprigApp::InitInstance() - 중복 실행")));
}

TEST_F(CUpsprigTest, ALauncherThatCannotBeStartedIsReported) {
    writeLaunchers();
    startSucceeds = false;
    run({QStringLiteral("/Version:1.2"), QStringLiteral("/Argument:/arg:kim")});
    const QString text = log();
    EXPECT_TRUE(
        text.contains(QStringLiteral("CUpsprigAgent::ExecuteLauncher() - Can't run program:") +
                      folder.file(QStringLiteral("launcher"))));
    EXPECT_TRUE(text.contains(QStringLiteral("CUpsprigApp::InitInstance() - Can't run program.")));
    ASSERT_EQ(prompt.requests().size(), 1);
    const QString appName = folder.settings().appName;
    EXPECT_EQ(prompt.requests().constFirst().caption, appName);
    EXPECT_EQ(prompt.requests().constFirst().text,
              QStringLiteral("%1를 실행시키는 중에 오류가 발생하였습니다.\r\n\r\n프로그램을 다시 "
                             "실행시켜 주세요.")
                  .arg(appName));
}

TEST_F(CUpsprigTest, AMissingSettingsFileEndsWithItsMessage) {
    ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("Launcher.xml"))));
    run({QStringLiteral("/Version:1.2")});
    EXPECT_TRUE(started.empty());
    ASSERT_EQ(prompt.requests().size(), 1);
    EXPECT_EQ(prompt.requests().constFirst().caption, QStringLiteral("오류 안내"));
    EXPECT_EQ(prompt.requests().constFirst().text,
              QStringLiteral("환경설정 파일이 존재하지 않거나, 파일 내용이 유효하지 "
                             "않습니다.\r\n\r\nLauncher 업데이트 프로그램을 종료합니다."));
}

}  // namespace
