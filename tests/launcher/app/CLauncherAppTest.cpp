// Launcher's start-up in this process: the settings file, the two guards,
// the arguments and the rights decision, through to the start of the target
// program by the progress window.

#include <atomic>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/CDuplicationProcess.h"
#include "core/CLogFile.h"
#include "launcher/CExecuteAgent.h"
#include "launcher/CFileVersionInfoAgent.h"
#include "launcher/CLauncherApp.h"
#include "launcher/CLauncherInfoXML.h"
#include "launcher/CUpdateActionThread.h"
#include "launcher/CUpdaterAgent.h"
#include "launcher/CalcProgress.h"
#include "launcher/UpdateMessages.h"
#include "platform/Folders.h"
#include "platform/ScriptedPrompt.h"
#include "platform/SecretHandOver.h"
#include "tests/launcher/app/LauncherTestFolder.h"
#include "tests/launcher/app/ScriptedUpdateThread.h"
#include "tests/servers/web/WebDouble.h"

namespace {

using launchertest::LauncherSettings;
using launchertest::LauncherTestFolder;
using platform::SecretHandOver;

const QString kDuplicateText = QStringLiteral(
    "현재 메신저 업데이트를 진행중입니다.\r\n메신저 업데이트가 완료될 때까지 잠시 기다려 "
    "주세요.");
const QString kRightsText = QStringLiteral(
    "메신저를 업데이트 하기 위해서는 사용 권한이 필요합니다.\r\n\r\nLauncher 프로그램을 "
    "종료합니다.");

struct CollectCase {
    const char* what;
    QStringList arguments;
    QStringList collected;
    QString overrideUrl;
};

void PrintTo(const CollectCase& c, std::ostream* os) {
    *os << c.what;
}

class CollectArgumentsTest : public ::testing::TestWithParam<CollectCase> {};

TEST_P(CollectArgumentsTest, TakesTheArgTokens) {
    const CollectCase& c = GetParam();
    QString overrideUrl;
    EXPECT_EQ(CLauncherApp::CollectArguments(c.arguments, &overrideUrl), c.collected) << c.what;
    EXPECT_EQ(overrideUrl, c.overrideUrl) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CollectArgumentsTest,
    ::testing::Values(
        CollectCase{"user, password and list URL",
                    {"/arg:kim", "/arg:pa ss", "/arg:http://h/list"},
                    {"/arg:kim", "/arg:pa ss", "/arg:http://h/list"},
                    "http://h/list"},
        CollectCase{"other words are left out", {"word", "/arg:kim", "more"}, {"/arg:kim"}, ""},
        CollectCase{"without any /arg: every word goes on", {"a", "b"}, {"a", "b"}, ""},
        CollectCase{"empty words are dropped", {"", "/arg:x", ""}, {"/arg:x"}, ""},
        CollectCase{"the prefix is case-sensitive", {"/ARG:x", "y"}, {"/ARG:x", "y"}, ""},
        CollectCase{"the first URL token wins",
                    {"/arg:https://a/l", "/arg:http://b/l"},
                    {"/arg:https://a/l", "/arg:http://b/l"},
                    "https://a/l"},
        CollectCase{"a bare prefix", {"/arg:"}, {"/arg:"}, ""}));

// An update list on the web double with one download, "a.dll".
void WriteUpdateList(const QString& root, const webdouble::WebDouble& server) {
    QFile a(root + QStringLiteral("/a.dll"));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write("new a");
    QFile list(root + QStringLiteral("/list.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(QStringLiteral("download:%1\t.\t1.2.3\r\n")
                   .arg(server.url(QStringLiteral("/a.dll")))
                   .toLatin1());
}

class CLauncherAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        platform::Folders::setProgramFolderOverride(folder.path());
        platform::setPrompt(&prompt);
        CLogFile::Instance().Open(folder.file(QStringLiteral("test.log")), false);
    }
    void TearDown() override {
        CLogFile::Instance().Close();
        platform::setPrompt(nullptr);
        platform::Folders::setProgramFolderOverride({});
    }

    static LauncherSettings settings() {
        LauncherSettings s;
        // The test keeps the log open itself.
        s.logFileName.clear();
        return s;
    }

    void prepare(const LauncherSettings& s = settings()) {
        ASSERT_TRUE(folder.write(s));
        executor = std::make_unique<CExecuteAgent>(
            s.executeFile, folder.path(), [this](const platform::LaunchRequest& request) {
                guardsFreeAtStart = !held(CLauncherApp::kLauncherGuardName) &&
                                    !held(CLauncherApp::kUpsprigGuardName);
                started.push_back(request);
                return CExecuteAgent::StartOutcome{true, false};
            });
        registry = std::make_unique<CFileVersionInfoAgent>(folder.path());
        UpdateEnvironment environment;
        environment.launcherFolder = folder.path();
        environment.dataFolder = folder.path();
        environment.registry = registry.get();
        environment.executeAgent = executor.get();
        environment.executeFile = s.executeFile;
        environment.notFoundMarker = s.noFindFile;
        environment.url = s.url;
        environment.url2 = s.url2;
        environment.calcProgress = [](int count, int index, std::uint32_t total,
                                      std::uint32_t done) {
            return CalcProgress(200, count, index, total, done);
        };
        updater = std::make_unique<CUpdaterAgent>(environment);
    }

    CLauncherApp::Options options() {
        CLauncherApp::Options o;
        o.guardFolder = guardFolder();
        o.otherGuardWait = otherGuardWait;
        o.isElevated = [this] { return mayWrite; };
        o.isPackageManaged = [this](const QString& programFolder) {
            askedFolder = programFolder;
            return packageManaged;
        };
        o.executor = executor.get();
        o.dialogContext = [this](bool elevationNeeded) {
            elevationDecided = elevationNeeded;
            CLauncherDlg::Context c;
            c.info = &CLauncherInfoXML::Instance();
            c.executor = executor.get();
            c.registry = registry.get();
            c.updater = updater.get();
            c.createThread = [this, elevationNeeded]() -> std::unique_ptr<UpdateThread> {
                threadCreated = true;
                guardsHeldWhileRunning =
                    held(CLauncherApp::kLauncherGuardName) && held(CLauncherApp::kUpsprigGuardName);
                CUpdateActionThread::Parts parts;
                parts.updater = updater.get();
                parts.executor = executor.get();
                parts.info = &CLauncherInfoXML::Instance();
                parts.elevationNeeded = elevationNeeded;
                parts.isRunning = [](const QString&) { return false; };
                parts.sleep = [](std::chrono::milliseconds) {};
                return std::make_unique<CUpdateActionThread>(parts);
            };
            return c;
        };
        return o;
    }

    // Starts Launcher with `arguments`; its result (always false).
    bool start(const QStringList& arguments) {
        CLauncherApp app(options());
        const bool result = app.InitInstance(arguments);
        elevationNeeded = app.IsElevationNeeded();
        app.ExitInstance();
        return result;
    }

    QString guardFolder() const { return folder.file(QStringLiteral("run")); }
    // Whether someone holds the guard (a probe that lets it go again at once).
    bool held(const char* name) const {
        CDuplicationProcess probe(guardFolder());
        return probe.IsDuplicated(QString::fromLatin1(name));
    }
    QString log() const { return folder.logText(QStringLiteral("test.log")); }

    // Launcher's settings name the web double's update list, which has one
    // download, "a.dll".
    void prepareWithUpdateList(const QString& root, const webdouble::WebDouble& server) {
        ASSERT_NO_FATAL_FAILURE(WriteUpdateList(root, server));
        LauncherSettings s = settings();
        s.url = server.url(QStringLiteral("/list.txt"));
        prepare(s);
    }

    LauncherTestFolder folder;
    platform::ScriptedPrompt prompt;
    std::unique_ptr<CExecuteAgent> executor;
    std::unique_ptr<CFileVersionInfoAgent> registry;
    std::unique_ptr<CUpdaterAgent> updater;
    std::vector<platform::LaunchRequest> started;
    std::chrono::milliseconds otherGuardWait{platform::test::kBoundMs};
    bool mayWrite = true;
    bool packageManaged = false;
    QString askedFolder;
    bool threadCreated = false;
    bool guardsFreeAtStart = false;
    bool guardsHeldWhileRunning = false;
    std::optional<bool> elevationDecided;
    bool elevationNeeded = false;
};

TEST_F(CLauncherAppTest, StartsTheClientWithItsTokensAsSecrets) {
    prepare();
    EXPECT_FALSE(start({QStringLiteral("/arg:kim"), QStringLiteral("/arg:pa ss\"word")}));
    ASSERT_EQ(started.size(), 1u);
    const platform::LaunchRequest& request = started[0];
    EXPECT_EQ(request.program, folder.file(QStringLiteral("client.sh")));
    EXPECT_EQ(request.arguments,
              (QStringList{QStringLiteral("/arg:") + SecretHandOver::placeholder(0),
                           QStringLiteral("/arg:") + SecretHandOver::placeholder(1)}));
    EXPECT_EQ(request.secrets, (QStringList{QStringLiteral("kim"), QStringLiteral("pa ss\"word")}));
    EXPECT_TRUE(guardsFreeAtStart);
    const QString text = log();
    EXPECT_TRUE(text.contains(QStringLiteral("CLauncherApp::InitInstance()")));
    EXPECT_TRUE(text.contains(QStringLiteral("CLauncherApp::ExitInstance()")));
    EXPECT_FALSE(text.contains(QStringLiteral("pa ss")));
    EXPECT_TRUE(prompt.requests().isEmpty());
}

TEST_F(CLauncherAppTest, AMissingSettingsFileEndsWithItsMessage) {
    EXPECT_FALSE(start({}));
    EXPECT_TRUE(started.empty());
    ASSERT_EQ(prompt.requests().size(), 1);
    EXPECT_EQ(prompt.requests().constFirst().caption, QStringLiteral("오류 안내"));
    EXPECT_EQ(prompt.requests().constFirst().text,
              QStringLiteral("환경설정 파일이 존재하지 않거나, 파일 내용이 유효하지 "
                             "않습니다.\r\n\r\nLauncher 프로그램을 종료합니다."));
    EXPECT_EQ(prompt.requests().constFirst().icon, platform::PromptIcon::Error);
}

TEST_F(CLauncherAppTest, ASecondLauncherIsRefusedAtOnce) {
    prepare();
    CDuplicationProcess first(guardFolder());
    ASSERT_FALSE(first.IsDuplicated(QString::fromLatin1(CLauncherApp::kLauncherGuardName)));
    EXPECT_FALSE(start({QStringLiteral("/arg:kim")}));
    EXPECT_TRUE(started.empty());
    ASSERT_EQ(prompt.requests().size(), 1);
    EXPECT_EQ(prompt.requests().constFirst().text, kDuplicateText);
    EXPECT_EQ(prompt.requests().constFirst().caption, folder.settings().appName);
    EXPECT_TRUE(log().contains(QStringLiteral("CLauncherApp::InitInstance() - 중복 실행")));
}

TEST_F(CLauncherAppTest, HoldsBothGuardsWhileItUpdates) {
    LauncherSettings s = settings();
    s.url = QStringLiteral("http://127.0.0.1:9/list");
    prepare(s);
    start({});
    EXPECT_TRUE(guardsHeldWhileRunning);
    EXPECT_TRUE(guardsFreeAtStart);
    EXPECT_FALSE(held(CLauncherApp::kLauncherGuardName));
}

// An Upsprig that runs holds its guard; Launcher waits a while for it.
class UpsprigGuardHolder {
public:
    UpsprigGuardHolder(const QString& folder, int holdMs) {
        thread_ = std::thread([this, folder, holdMs] {
            {
                CDuplicationProcess guard(folder);
                taken_ = !guard.IsDuplicated(QString::fromLatin1(CLauncherApp::kUpsprigGuardName));
                holding_ = true;
                const QDeadlineTimer until(holdMs);
                while (!until.hasExpired() && !stop_)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            released_ = true;
        });
        platform::test::pollUntil([this] { return holding_.load(); });
    }
    ~UpsprigGuardHolder() {
        stop_ = true;
        platform::test::joinFinished(
            thread_, platform::test::pollUntil([this] { return released_.load(); }));
    }
    bool taken() const { return taken_; }
    bool released() const { return released_; }

private:
    std::atomic<bool> taken_{false};
    std::atomic<bool> holding_{false};
    std::atomic<bool> stop_{false};
    std::atomic<bool> released_{false};
    std::thread thread_;
};

TEST_F(CLauncherAppTest, WaitsForUpsprigsGuardThatIsFreedSoon) {
    prepare();
    UpsprigGuardHolder upsprig(guardFolder(), 300);
    ASSERT_TRUE(upsprig.taken());
    start({QStringLiteral("/arg:kim")});
    EXPECT_TRUE(upsprig.released());
    EXPECT_EQ(started.size(), 1u);
    EXPECT_TRUE(prompt.requests().isEmpty());
}

TEST_F(CLauncherAppTest, RefusesWhileUpsprigKeepsRunning) {
    prepare();
    otherGuardWait = std::chrono::milliseconds(300);
    UpsprigGuardHolder upsprig(guardFolder(), platform::test::kBoundMs);
    ASSERT_TRUE(upsprig.taken());
    start({QStringLiteral("/arg:kim")});
    EXPECT_TRUE(started.empty());
    ASSERT_EQ(prompt.requests().size(), 1);
    EXPECT_EQ(prompt.requests().constFirst().text, kDuplicateText);
    // Its own guard was let go again.
    EXPECT_FALSE(held(CLauncherApp::kLauncherGuardName));
}

struct RightsCase {
    const char* what;
    QStringList arguments;
    bool mayWrite;
    bool refused;
    bool elevationNeeded;
};

void PrintTo(const RightsCase& c, std::ostream* os) {
    *os << c.what;
}

class RightsTest : public CLauncherAppTest, public ::testing::WithParamInterface<RightsCase> {};

TEST_P(RightsTest, DecidesWhetherItMayUpdate) {
    const RightsCase& c = GetParam();
    prepare();
    mayWrite = c.mayWrite;
    start(c.arguments);
    if (c.refused) {
        EXPECT_TRUE(started.empty()) << c.what;
        ASSERT_EQ(prompt.requests().size(), 1) << c.what;
        EXPECT_EQ(prompt.requests().constFirst().text, kRightsText) << c.what;
        EXPECT_FALSE(elevationDecided) << c.what;
        return;
    }
    EXPECT_TRUE(prompt.requests().isEmpty()) << c.what;
    EXPECT_EQ(elevationNeeded, c.elevationNeeded) << c.what;
    EXPECT_EQ(elevationDecided, c.elevationNeeded) << c.what;
    // Nothing to update: the client starts directly, elevation or not.
    ASSERT_EQ(started.size(), 1u) << c.what;
    EXPECT_EQ(started[0].program, folder.file(QStringLiteral("client.sh"))) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RightsTest,
    ::testing::Values(
        RightsCase{"elevated run mode without rights", {"/RunMode:uac"}, false, true, false},
        RightsCase{
            "elevated run mode, any spelling, with rights", {"-runmode:UAC"}, true, false, false},
        RightsCase{"normal run mode without rights", {"/arg:kim"}, false, false, true},
        RightsCase{"normal run mode with rights", {"/arg:kim"}, true, false, false},
        RightsCase{"another run mode without rights", {"/RunMode:fast"}, false, false, true}));

// A "/arg:http" token names the update list, while url stays configured.
TEST_F(CLauncherAppTest, FetchesTheListFromTheUrlInItsArguments) {
    QTemporaryDir root;
    webdouble::WebDouble server(root.path());
    ASSERT_TRUE(server.started()) << server.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(WriteUpdateList(root.path(), server));
    LauncherSettings s = settings();
    s.url = QStringLiteral("http://127.0.0.1:9/unused");
    prepare(s);
    const QString listUrl = server.url(QStringLiteral("/list.txt"));
    start({QStringLiteral("/arg:kim"), QStringLiteral("/arg:secret"),
           QStringLiteral("/arg:") + listUrl});
    EXPECT_EQ(folder.readFile(QStringLiteral("a.dll")), QByteArray("new a"));
    const QList<webdouble::RecordedRequest> requests = server.requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.constFirst().method, QByteArray("POST"));
    EXPECT_EQ(requests.constFirst().path, QByteArray("/list.txt"));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].secrets,
              (QStringList{QStringLiteral("kim"), QStringLiteral("secret"), listUrl}));
    // The registry was saved when the window closed.
    EXPECT_TRUE(folder.readFile(QStringLiteral("FileVersionInfo.txt")).contains(".\\a.dll\t1.2.3"));
}

struct PackageCase {
    const char* what;
    QStringList arguments;
    bool mayWrite;
    QStringList secrets = {"kim", "pw"};
};

void PrintTo(const PackageCase& c, std::ostream* os) {
    *os << c.what;
}

class PackageManagedTest : public CLauncherAppTest,
                           public ::testing::WithParamInterface<PackageCase> {};

// A suite that the package manager installed is updated by its package: the
// update list (configured or given) is not fetched, nothing is updated and
// Upsprig is not started, whatever the rights; the client starts with the
// tokens as it does when the list has nothing new.
TEST_P(PackageManagedTest, SkipsTheUpdateListAndStartsTheClient) {
    const PackageCase& c = GetParam();
    QTemporaryDir root;
    webdouble::WebDouble server(root.path());
    ASSERT_TRUE(server.started()) << server.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(prepareWithUpdateList(root.path(), server));
    packageManaged = true;
    mayWrite = c.mayWrite;

    EXPECT_FALSE(start(c.arguments));

    EXPECT_EQ(askedFolder, folder.path()) << c.what;
    EXPECT_TRUE(server.requests().isEmpty()) << c.what;
    EXPECT_FALSE(threadCreated) << c.what;
    EXPECT_FALSE(folder.exists(QStringLiteral("a.dll"))) << c.what;
    EXPECT_FALSE(folder.exists(QStringLiteral("FileVersionInfo.txt"))) << c.what;
    EXPECT_FALSE(elevationNeeded) << c.what;
    EXPECT_TRUE(prompt.requests().isEmpty()) << c.what;
    ASSERT_EQ(started.size(), 1u) << c.what;
    EXPECT_EQ(started[0].program, folder.file(QStringLiteral("client.sh"))) << c.what;
    EXPECT_EQ(started[0].secrets, c.secrets) << c.what;
    EXPECT_TRUE(guardsFreeAtStart) << c.what;
    const QString text = log();
    EXPECT_EQ(text.count(QStringLiteral("the package manager updates ") + folder.path() +
                         QStringLiteral("; no update list.")),
              1)
        << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackageManagedTest,
    ::testing::Values(PackageCase{"without rights", {"/arg:kim", "/arg:pw"}, false},
                      PackageCase{"with rights", {"/arg:kim", "/arg:pw"}, true},
                      PackageCase{"elevated run mode without rights",
                                  {"/arg:kim", "/arg:pw", "/RunMode:UAC"},
                                  false},
                      PackageCase{"with a list URL in the arguments",
                                  {"/arg:kim", "/arg:pw", "/arg:http://127.0.0.1:9/list"},
                                  true,
                                  {"kim", "pw", "http://127.0.0.1:9/list"}}));

// Any other folder is updated by Launcher: the list is fetched.
TEST_F(CLauncherAppTest, AFolderOfTheUsersOwnFetchesTheUpdateList) {
    QTemporaryDir root;
    webdouble::WebDouble server(root.path());
    ASSERT_TRUE(server.started()) << server.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(prepareWithUpdateList(root.path(), server));
    start({QStringLiteral("/arg:kim"), QStringLiteral("/arg:pw")});
    EXPECT_EQ(askedFolder, folder.path());
    EXPECT_TRUE(threadCreated);
    EXPECT_EQ(folder.readFile(QStringLiteral("a.dll")), QByteArray("new a"));
    EXPECT_FALSE(log().contains(QStringLiteral("the package manager updates")));
    ASSERT_EQ(started.size(), 1u);
}

}  // namespace
