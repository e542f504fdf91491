#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/CDuplicationProcess.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniReader.h"
#include "core/CIniWriter.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CRegistry.h"
#include "core/CServerInfo_.h"
#include "core/ClientMessages.h"
#include "core/ClientStartup.h"
#include "platform/Clock.h"
#include "platform/MessageDispatcher.h"
#include "platform/ProgramBus.h"
#include "platform/RegistryStore.h"
#include "platform/ScriptedPrompt.h"
#include "platform/SecretHandOver.h"
#include "platform/WindowMessages.h"
#include "tests/support/ScopedEnv.h"

using platform::PromptAnswer;

namespace {

CQuarrowMessengerApp& App() {
    return CQuarrowMessengerApp::Instance();
}

const QString kAppInfo = QStringLiteral("MessengerAppInfo");
const QString kServerInfo = QStringLiteral("MessengerServerInfo");
const QString kNoPassword = QStringLiteral("{3F6A1C92-7B04-4E58-9D2C-0A71E5B3F846}");
const QDateTime kNow(QDate(2026, 3, 5), QTime(10, 30));

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Each test gets its own settings file, registry store and a hand-moved
// clock, and an application object with nothing left from before.
class ClientStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        settingsPath_ = temp_.filePath(QStringLiteral("Messenger.Config"));
        CEnviromentInfo_::SetConfigFilePath(settingsPath_);
        platform::RegistryStore::setUserStorePath(temp_.filePath(QStringLiteral("registry.ini")));
        platform::setClock(&clock_);
        App().SetArgLogin(QString(), QString());
        App().SetArgUrl(QString());
        App().SetDailyCounter(0);
        App().BuildRestartArgs(false);
        CMyInfo_::ClearAtLogout();
    }
    void TearDown() override {
        platform::setClock(nullptr);
        platform::RegistryStore::setUserStorePath(QString());
        CMyInfo_::ClearAtLogout();
        App().BuildRestartArgs(false);
    }

    QString path(const QString& name) const { return temp_.filePath(name); }
    CIniReader Settings() const { return CIniReader(settingsPath_); }
    CIniWriter SettingsWriter() const { return CIniWriter(settingsPath_); }

    QTemporaryDir temp_;
    QString settingsPath_;
    platform::ManualClock clock_{kNow};
};

TEST_F(ClientStartupTest, SettingsAreSeededFromTheProgramFolderOnceAndThenUsed) {
    ASSERT_TRUE(QDir().mkpath(path("program")));
    ASSERT_TRUE(QDir().mkpath(path("data")));
    ASSERT_TRUE(
        WriteFile(path("program/Messenger.Config"), "[MessengerAppInfo]\r\nAPP_NAME=A\r\n"));

    const QString located = ClientStartup::LocateSettings(path("data"), path("program"));
    EXPECT_EQ(QFileInfo(located), QFileInfo(path("data/Messenger.Config")));
    EXPECT_EQ(CEnviromentInfo_::GetConfigFilePath(), located);
    EXPECT_EQ(ReadFile(located), ReadFile(path("program/Messenger.Config")));

    // The user's own copy stays as it is.
    ASSERT_TRUE(WriteFile(located, "[MessengerAppInfo]\r\nAPP_NAME=B\r\n"));
    ClientStartup::LocateSettings(path("data"), path("program"));
    EXPECT_EQ(ClientStartup::ReadAppName(App()), QStringLiteral("B"));
    EXPECT_EQ(App().GetAppName(), QStringLiteral("B"));
}

TEST_F(ClientStartupTest, AppNameDefaultsToTheProductName) {
    EXPECT_EQ(ClientStartup::ReadAppName(App()), QStringLiteral("메신저"));
    EXPECT_EQ(App().GetAppName(), QStringLiteral("메신저"));
}

struct CommandLineCase {
    const char* name;
    QStringList arguments;
    QString userId;
    QString password;
    QString url;
};

TEST_F(ClientStartupTest, CommandLineValues) {
    const std::vector<CommandLineCase> cases = {
        {"id and password", {"/arg:kim", "/arg:secret"}, "kim", "secret", ""},
        {"placeholder is no password", {"/arg:kim", "/arg:" + kNoPassword}, "kim", "", ""},
        {"placeholder followed by a URL",
         {"/arg:kim", "/arg:" + kNoPassword, "/arg:http://x"},
         "kim",
         "",
         "http://x"},
        {"placeholder with blanks around it",
         {"/arg:kim", "/arg:  " + kNoPassword + " "},
         "kim",
         "",
         ""},
        {"one value only", {"/arg:kim"}, "", "", ""},
        {"no values", {}, "", "", ""},
        {"blanks trimmed", {"/arg:  kim ", "/arg: pw  "}, "kim", "pw", ""},
        {"one argument holding both", {"/arg:kim /arg:pw"}, "kim", "pw", ""},
        {"empty pieces dropped", {"/arg:/arg:kim", "/arg:pw"}, "kim", "pw", ""},
        {"http URL",
         {"/arg:kim", "/arg:pw", "/arg:http://a.example/x"},
         "kim",
         "pw",
         "http://a.example/x"},
        {"https URL",
         {"/arg:kim", "/arg:pw", "/arg:https://a.example"},
         "kim",
         "pw",
         "https://a.example"},
        {"URL kept untrimmed",
         {"/arg:kim", "/arg:pw", "/arg:http://a", "/arg:more"},
         "kim",
         "pw",
         "http://a "},
        {"other scheme", {"/arg:kim", "/arg:pw", "/arg:ftp://a.example"}, "kim", "pw", ""},
        {"upper-case scheme", {"/arg:kim", "/arg:pw", "/arg:HTTP://a.example"}, "kim", "pw", ""},
    };
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        App().SetArgLogin(QString(), QString());
        App().SetArgUrl(QString());
        ClientStartup::ApplyCommandLine(c.arguments, App());
        EXPECT_EQ(App().GetArgUserId(), c.userId);
        EXPECT_EQ(App().GetArgPassword(), c.password);
        EXPECT_EQ(App().GetArgUrl(), c.url);
    }
}

TEST_F(ClientStartupTest, LogSwitchAppendsToTodaysLog) {
    const QString logFolder = path("log");
    ASSERT_TRUE(QDir().mkpath(logFolder));
    const QString today = logFolder + QStringLiteral("/Messenger_20260305.log");
    ASSERT_TRUE(WriteFile(today, "earlier line\r\n"));
    ASSERT_TRUE(WriteFile(logFolder + QStringLiteral("/Messenger_20260304.log"), "yesterday"));

    CLogFile log;
    ClientStartup::OpenOrClearLog({"-log", "/arg:kim"}, temp_.path(), log);
    log.WriteText(QStringLiteral("started"));
    log.Close();

    const QByteArray text = ReadFile(today);
    EXPECT_TRUE(text.startsWith("earlier line\r\n"));
    EXPECT_TRUE(text.contains(CLogFile::kStartBanner));
    EXPECT_TRUE(text.contains("started"));
    EXPECT_TRUE(QFile::exists(logFolder + QStringLiteral("/Messenger_20260304.log")));
}

TEST_F(ClientStartupTest, WithoutTheLogSwitchOnlyLogFilesAreDeleted) {
    const QString logFolder = path("log");
    ASSERT_TRUE(QDir().mkpath(logFolder + QStringLiteral("/x.log")));
    ASSERT_TRUE(WriteFile(logFolder + QStringLiteral("/x.log/inner.log"), "inner"));
    ASSERT_TRUE(WriteFile(logFolder + QStringLiteral("/Messenger_20260301.log"), "old"));
    ASSERT_TRUE(WriteFile(logFolder + QStringLiteral("/.hidden.log"), "old"));
    ASSERT_TRUE(WriteFile(logFolder + QStringLiteral("/notes.txt"), "keep"));
    ASSERT_TRUE(WriteFile(path("outside.log"), "not ours"));
    ASSERT_TRUE(QFile::link(path("outside.log"), logFolder + QStringLiteral("/link.log")));

    CLogFile log;
    // "-log" counts only as the first argument.
    ClientStartup::OpenOrClearLog({"/arg:kim", "-log"}, temp_.path(), log);
    log.WriteText(QStringLiteral("dropped"));

    EXPECT_FALSE(QFile::exists(logFolder + QStringLiteral("/Messenger_20260301.log")));
    EXPECT_FALSE(QFile::exists(logFolder + QStringLiteral("/.hidden.log")));
    EXPECT_TRUE(QFileInfo(logFolder + QStringLiteral("/x.log")).isDir());
    EXPECT_TRUE(QFile::exists(logFolder + QStringLiteral("/x.log/inner.log")));
    EXPECT_TRUE(QFile::exists(logFolder + QStringLiteral("/notes.txt")));
    EXPECT_TRUE(QFileInfo(logFolder + QStringLiteral("/link.log")).isSymLink());
    EXPECT_EQ(ReadFile(path("outside.log")), QByteArray("not ours"));
    // Nothing was opened: no log of today appeared.
    EXPECT_FALSE(QFile::exists(logFolder + QStringLiteral("/Messenger_20260305.log")));
}

TEST_F(ClientStartupTest, CollectLogFilesListsFullPathsOfFilesOnly) {
    ASSERT_TRUE(QDir().mkpath(path("log/sub.log")));
    ASSERT_TRUE(WriteFile(path("log/a.log"), "a"));
    ASSERT_TRUE(WriteFile(path("log/a.log.bak"), "b"));
    QStringList files{QStringLiteral("kept")};
    ClientStartup::CollectLogFiles(path("log"), files);
    EXPECT_EQ(files, (QStringList{QStringLiteral("kept"), path("log/a.log")}));

    QStringList none;
    ClientStartup::CollectLogFiles(path("missing"), none);
    EXPECT_TRUE(none.isEmpty());
}

struct DailyCounterCase {
    const char* name;
    std::optional<qint64> dayOffsetSeconds;  // relative to now; nullopt: no "Day"
    std::optional<QString> number;           // nullopt: no "Number"
    std::uint32_t counter;
};

TEST_F(ClientStartupTest, DailyCounterIsRestoredOnlyWithinADay) {
    const qint64 now = kNow.toSecsSinceEpoch();
    const std::vector<DailyCounterCase> cases = {
        {"same second", 0, QStringLiteral("41"), 41},
        {"86399 seconds old", -86399, QStringLiteral("41"), 41},
        {"86400 seconds old", -86400, QStringLiteral("41"), 0},
        {"a week old", -7 * 86400, QStringLiteral("41"), 0},
        {"in the future", 1, QStringLiteral("41"), 0},
        {"no Day", std::nullopt, QStringLiteral("41"), 0},
        {"no Number", -10, std::nullopt, 0},
        {"Number with trailing text", -10, QStringLiteral("17x"), 17},
    };
    for (const DailyCounterCase& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path("registry.ini"));
        if (c.dayOffsetSeconds) {
            ASSERT_TRUE(CRegistry::SetValue("Day", QString::number(now + *c.dayOffsetSeconds)));
        }
        if (c.number) {
            ASSERT_TRUE(CRegistry::SetValue("Number", *c.number));
        }
        App().SetDailyCounter(1000);

        EXPECT_EQ(ClientStartup::RestoreDailyCounter(App()), c.counter);
        EXPECT_EQ(CRegistry::GetValue("Day"), QString::number(now));
        if (c.counter != 0) {
            EXPECT_EQ(App().NextNumberText(), QString::number(c.counter + 1));
        }
    }
}

TEST_F(ClientStartupTest, ServerPortFromSettingsOrDefaultWrittenBack) {
    struct Case {
        const char* name;
        std::optional<QString> stored;
        int port;
        QString afterwards;
    };
    const std::vector<Case> cases = {
        {"missing", std::nullopt, 15000, "15000"},
        {"empty", QString(), 15000, "15000"},
        {"a number", QStringLiteral("9090"), 9090, "9090"},
        {"a number with text", QStringLiteral("8080abc"), 8080, "8080abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(settingsPath_);
        if (c.stored) {
            ASSERT_TRUE(SettingsWriter().WriteString(kServerInfo, "PORT", *c.stored));
        }
        CServerInfo_::SetServerPort(1);

        EXPECT_EQ(ClientStartup::ApplyServerPort(), c.port);
        EXPECT_EQ(CServerInfo_::GetServerPort(), c.port);
        EXPECT_EQ(Settings().GetString(kServerInfo, "PORT", "absent"), c.afterwards);
    }
}

TEST_F(ClientStartupTest, PresentationSettingsAreReadWithDefaultsAndNotWritten) {
    ClientStartup::ApplyPresentationSettings(App());
    EXPECT_EQ(App().GetUserPresentationMethod(), 0);
    EXPECT_EQ(App().GetWhisperInviteUserPresentationMethod(), 1);
    EXPECT_EQ(App().GetTimeMethod(), 0);
    EXPECT_FALSE(QFile::exists(settingsPath_));

    ASSERT_TRUE(SettingsWriter().WriteInt(kAppInfo, "USER_PRESENTATION_METHOD", 3));
    ASSERT_TRUE(SettingsWriter().WriteInt(kAppInfo, "WHISPER_INVITE_USER_PRESENTATION_METHOD", 5));
    ASSERT_TRUE(SettingsWriter().WriteInt(kAppInfo, "TIME_METHOD", 1));
    const QByteArray before = ReadFile(settingsPath_);
    ClientStartup::ApplyPresentationSettings(App());
    EXPECT_EQ(App().GetUserPresentationMethod(), 3);
    EXPECT_EQ(App().GetWhisperInviteUserPresentationMethod(), 5);
    EXPECT_EQ(App().GetTimeMethod(), 1);
    EXPECT_EQ(ReadFile(settingsPath_), before);
}

// Restarting Launcher at exit.
class LauncherRestartTest : public ClientStartupTest {
protected:
    ClientStartup::Starter Recorder(std::optional<platform::ChildId> result = 4242) {
        return [this, result](const platform::LaunchRequest& request) {
            started_.push_back(request);
            return result;
        };
    }
    std::vector<platform::LaunchRequest> started_;
};

TEST_F(LauncherRestartTest, NothingStartsWithoutAPendingUpdate) {
    CMyInfo_::SetUserId(QStringLiteral("kim"));
    App().BuildRestartArgs(false);
    EXPECT_TRUE(ClientStartup::RestartLauncher(App(), path("program/"), Recorder()));
    EXPECT_TRUE(started_.empty());
    EXPECT_FALSE(App().IsUpdatePending());
    EXPECT_TRUE(App().GetRestartArgs().arguments.isEmpty());
}

TEST_F(LauncherRestartTest, ThePasswordTravelsOnlyThroughTheHandOver) {
    CMyInfo_::SetUserId(QStringLiteral("kim"));
    CMyInfo_::SetPassword(QStringLiteral("s3cret pass"));
    App().BuildRestartArgs(true);
    ASSERT_TRUE(ClientStartup::RestartLauncher(App(), path("program/"), Recorder()));

    ASSERT_EQ(started_.size(), 1u);
    const platform::LaunchRequest& request = started_.front();
    EXPECT_EQ(request.program, path("program/launcher"));
    EXPECT_EQ(request.workingFolder, path("program/"));
    EXPECT_EQ(request.secrets, QStringList{QStringLiteral("s3cret pass")});
    for (const QString& argument : request.arguments)
        EXPECT_FALSE(argument.contains(QStringLiteral("s3cret"))) << argument.toStdString();
    // What Launcher gets once it has resolved the hand-over.
    EXPECT_EQ(platform::SecretHandOver::replacePlaceholders(request.arguments, request.secrets),
              (QStringList{"/arg:kim", "/arg:s3cret pass"}));
}

TEST_F(LauncherRestartTest, AnEmptyPasswordTravelsAsThePlaceholderText) {
    CMyInfo_::SetUserId(QStringLiteral("kim"));
    App().BuildRestartArgs(true);
    ASSERT_TRUE(ClientStartup::RestartLauncher(App(), path("program/"), Recorder()));
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_.front().arguments, (QStringList{"/arg:kim", "/arg:" + kNoPassword}));
    EXPECT_TRUE(started_.front().secrets.isEmpty());

    // And the client started with it logs in without a password.
    ClientStartup::ApplyCommandLine(started_.front().arguments, App());
    EXPECT_EQ(App().GetArgUserId(), QStringLiteral("kim"));
    EXPECT_EQ(App().GetArgPassword(), QString());
}

TEST_F(LauncherRestartTest, ALaterCallWithoutUpdateDropsTheArgumentsAndAFailedStartIsReported) {
    CMyInfo_::SetUserId(QStringLiteral("kim"));
    CMyInfo_::SetPassword(QStringLiteral("pw"));
    App().BuildRestartArgs(true);
    EXPECT_FALSE(ClientStartup::RestartLauncher(App(), path("program/"), Recorder(std::nullopt)));
    EXPECT_EQ(started_.size(), 1u);

    App().BuildRestartArgs(false);
    EXPECT_TRUE(App().GetRestartArgs().arguments.isEmpty());
    EXPECT_TRUE(App().GetRestartArgs().secrets.isEmpty());
}

TEST_F(LauncherRestartTest, AMissingLauncherFailsQuietly) {
    CMyInfo_::SetUserId(QStringLiteral("kim"));
    App().BuildRestartArgs(true);
    EXPECT_FALSE(ClientStartup::RestartLauncher(App(), path("no-such-folder/")));
}

// The client's way to its Launcher goes by the program folder's real path.
class LauncherProgramTest : public ClientStartupTest {
protected:
    void SetUp() override {
        ClientStartupTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("real/tessaly")));
        ASSERT_TRUE(QFile::link(path("real/tessaly"), path("linked")));
        configHome_.emplace("XDG_CONFIG_HOME", QFile::encodeName(path("config")));
    }
    void TearDown() override {
        configHome_.reset();
        ClientStartupTest::TearDown();
    }
    QString realLauncher() const {
        return QFileInfo(path("real/tessaly")).canonicalFilePath() + QStringLiteral("/launcher");
    }
    QString entryPath() const { return path("config/autostart/메신저.desktop"); }

    std::optional<testsupport::ScopedEnv> configHome_;
};

TEST_F(LauncherProgramTest, NamesTheLauncherInTheRealProgramFolder) {
    struct Case {
        const char* what;
        QString folder;
        QString launcher;
    };
    const Case cases[] = {
        {"the folder itself", path("real/tessaly/"), realLauncher()},
        {"without the slash", path("real/tessaly"), realLauncher()},
        {"through a link", path("linked/"), realLauncher()},
        {"through a link and a dot", path("linked/./"), realLauncher()},
        {"a folder that is not there", path("gone/"), path("gone/launcher")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClientStartup::LauncherProgram(c.folder), c.launcher) << c.what;
}

TEST_F(LauncherProgramTest, TheRestartStartsTheRealLauncher) {
    CMyInfo_::SetUserId(QStringLiteral("kim"));
    App().BuildRestartArgs(true);
    std::vector<platform::LaunchRequest> started;
    ASSERT_TRUE(ClientStartup::RestartLauncher(App(), path("linked/"),
                                               [&](const platform::LaunchRequest& request) {
                                                   started.push_back(request);
                                                   return std::optional<platform::ChildId>(1);
                                               }));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, realLauncher());
}

TEST_F(LauncherProgramTest, StartAtLoginWritesAnEntryThatStartsTheRealLauncher) {
    ASSERT_TRUE(ClientStartup::SetStartAtLogin(true, QStringLiteral("메신저"), path("linked/")));
    QFile entry(entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(
        text.contains(QStringLiteral("\nExec=\"") + realLauncher() + QStringLiteral("\"\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nName=메신저\n"))) << text.toStdString();

    ASSERT_TRUE(ClientStartup::SetStartAtLogin(false, QStringLiteral("메신저"), path("linked/")));
    EXPECT_FALSE(QFileInfo::exists(entryPath()));
}

// The second client's questions and commands to the first.
class FakeRunningWindow final : public RunningClientWindow {
public:
    // The window is there for this many look-ups, then gone.
    explicit FakeRunningWindow(int presentForFinds) : presentForFinds_(presentForFinds) {}
    bool find() override { return finds_++ < presentForFinds_; }
    void send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t) override {
        sent.push_back({message, wParam, platform::clock().tickCount()});
    }
    struct Sent {
        std::uint32_t message;
        std::uintptr_t wParam;
        std::uint32_t atTick;
    };
    std::vector<Sent> sent;

private:
    int presentForFinds_;
    int finds_ = 0;
};

TEST_F(ClientStartupTest, NoRunningWindowEndsStartUpWithoutAQuestion) {
    FakeRunningWindow running(0);
    platform::ScriptedPrompt prompt;
    EXPECT_FALSE(ClientStartup::ResolveSecondStart(running, prompt));
    EXPECT_TRUE(prompt.requests().isEmpty());
    EXPECT_TRUE(running.sent.empty());
}

TEST_F(ClientStartupTest, AnsweringNoRestoresTheRunningClientAndEndsStartUp) {
    for (PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Cancel}) {
        FakeRunningWindow running(100);
        platform::ScriptedPrompt prompt;
        prompt.queueAnswer(answer);
        EXPECT_FALSE(ClientStartup::ResolveSecondStart(running, prompt));

        ASSERT_EQ(prompt.requests().size(), 1);
        const platform::PromptRequest asked = prompt.lastRequest();
        EXPECT_EQ(asked.caption, QStringLiteral("중복 실행"));
        EXPECT_EQ(asked.text, QStringLiteral("기존에 실행중인 메신저가 있습니다.\r\n기존에 "
                                             "실행중인 메신저를 종료하시겠습니까?"));
        EXPECT_EQ(asked.buttons, platform::PromptButtons::YesNo);
        EXPECT_EQ(asked.icon, platform::PromptIcon::Question);
        EXPECT_EQ(asked.owner, nullptr);
        ASSERT_EQ(running.sent.size(), 1u);
        EXPECT_EQ(running.sent[0].message, platform::WM_SYSCOMMAND);
        EXPECT_EQ(running.sent[0].wParam, platform::SC_RESTORE);
    }
}

TEST_F(ClientStartupTest, AnsweringYesSendsTheQuitCommandWhileTheWindowStays) {
    struct Case {
        const char* name;
        int presentForFinds;  // the first look-up included
        std::size_t sends;
    };
    const std::vector<Case> cases = {
        {"gone after the first command", 1, 1},
        {"gone after the third command", 3, 3},
        {"never goes", 1000, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock_.setTickCount(0);
        FakeRunningWindow running(c.presentForFinds);
        platform::ScriptedPrompt prompt;
        prompt.queueAnswer(PromptAnswer::Yes);
        EXPECT_TRUE(ClientStartup::ResolveSecondStart(running, prompt));

        ASSERT_EQ(running.sent.size(), c.sends);
        for (std::size_t i = 0; i < running.sent.size(); ++i) {
            EXPECT_EQ(running.sent[i].message, platform::WM_COMMAND);
            EXPECT_EQ(running.sent[i].wParam, ID_APP_QUIT);
            EXPECT_EQ(running.sent[i].atTick, 300u * i);
        }
        EXPECT_EQ(clock_.tickCount(), 300u * c.sends);
    }
}

// The same flow between two bus endpoints: the running client's main window
// on one, the second client on the other.
TEST_F(ClientStartupTest, TheSecondClientEndsTheFirstThroughTheBus) {
    const QString folder = path("run/");
    platform::ProgramBus first(folder, QStringLiteral("first"));
    platform::ProgramBus second(folder, QStringLiteral("second"));
    ASSERT_TRUE(first.isListening());
    ASSERT_TRUE(second.isListening());
    ClientStartup::AllowCrossProcessMessages(first);

    class MainWindow final : public platform::MessageTarget {
    public:
        std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t) override {
            received.push_back({message, wParam});
            if (message == platform::WM_COMMAND && wParam == ID_APP_QUIT && ++quits == 2 && onQuit)
                onQuit();
            return 0;
        }
        std::vector<std::pair<std::uint32_t, std::uintptr_t>> received;
        int quits = 0;
        std::function<void()> onQuit;
    } window;
    platform::WindowRegistration registration =
        platform::MessageDispatcher::instance().registerTarget(window);
    first.addWindow(registration.handle(), QStringLiteral("Tessaly_MainWnd"),
                    QStringLiteral("메신저"));
    window.onQuit = [&] { first.removeWindow(registration.handle()); };

    BusRunningClientWindow running(second);
    platform::ScriptedPrompt prompt;
    prompt.queueAnswer(PromptAnswer::No);
    prompt.queueAnswer(PromptAnswer::Yes);
    EXPECT_FALSE(ClientStartup::ResolveSecondStart(running, prompt));
    EXPECT_TRUE(ClientStartup::ResolveSecondStart(running, prompt));

    using Received = std::pair<std::uint32_t, std::uintptr_t>;
    EXPECT_EQ(window.received,
              (std::vector<Received>{{platform::WM_SYSCOMMAND, platform::SC_RESTORE},
                                     {platform::WM_COMMAND, ID_APP_QUIT},
                                     {platform::WM_COMMAND, ID_APP_QUIT}}));

    // A code outside the declared ones does not get in.
    const platform::BusAddress to{first.endpointPath(), registration.handle()};
    EXPECT_EQ(second.send(to, platform::WM_USER + 1, 0, 0), std::intptr_t{0});
    EXPECT_EQ(window.received.size(), 3u);
}

TEST_F(ClientStartupTest, FirewallRegistrationIsNeverDueHere) {
    EXPECT_FALSE(ClientStartup::IsXpFamily());
}

TEST(CDuplicationProcessTest, TheSecondGuardOfANameIsDuplicated) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto first = std::make_unique<CDuplicationProcess>(folder.path());
    EXPECT_FALSE(first->IsDuplicated(QStringLiteral("Tessaly001")));
    CDuplicationProcess second(folder.path());
    EXPECT_TRUE(second.IsDuplicated(QStringLiteral("Tessaly001")));
    CDuplicationProcess otherName(folder.path());
    EXPECT_FALSE(otherName.IsDuplicated(QStringLiteral("Vistrel001")));
}

TEST(CDuplicationProcessTest, AGuardThatCannotBeMadeCountsAsDuplicated) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CDuplicationProcess badName(folder.path());
    EXPECT_TRUE(badName.IsDuplicated(QStringLiteral("../Tessaly001")));
    CDuplicationProcess noFolder{QString()};
    EXPECT_TRUE(noFolder.IsDuplicated(QStringLiteral("Tessaly001")));
}

TEST(ClientStartupArgumentsTest, TheProgramNameIsDroppedAndPlaceholdersWithoutSecretsEmptied) {
    // This process got no hand-over: a placeholder resolves to nothing and
    // never reaches the login as text.
    const QStringList argv{"/opt/tessaly/Tessaly", "/arg:kim",
                           "/arg:" + platform::SecretHandOver::placeholder(0)};
    EXPECT_EQ(ClientStartup::ResolvedArguments(argv), (QStringList{"/arg:kim", "/arg:"}));
}
