// The update thread against the web server double: what it tells the
// progress window, in which order, and what it leaves in the program folder.

#include <algorithm>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include "core/CLogFile.h"
#include "launcher/CExecuteAgent.h"
#include "launcher/CFileVersionInfoAgent.h"
#include "launcher/CLauncherInfoXML.h"
#include "launcher/CUpdateActionThread.h"
#include "launcher/CUpdaterAgent.h"
#include "launcher/CalcProgress.h"
#include "launcher/UpdateMessages.h"
#include "platform/MessageDispatcher.h"
#include "tests/launcher/app/LauncherTestFolder.h"
#include "tests/servers/web/WebDouble.h"

namespace {

using launchertest::LauncherTestFolder;

constexpr int kBarWidth = 200;

// The progress window as the thread sees it: records every message.
class RecordingWindow final : public platform::MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t,
                                std::intptr_t lParam) override {
        messages.emplace_back(message, lParam);
        return 0;
    }
    bool ended() const {
        for (const auto& [message, lParam] : messages) {
            if (message == kUpdateDoneMessage || message == kUpdateNoServerMessage)
                return true;
        }
        return false;
    }
    std::vector<std::uint32_t> kinds() const {
        std::vector<std::uint32_t> result;
        for (const auto& [message, lParam] : messages)
            result.push_back(message);
        return result;
    }
    std::vector<std::intptr_t> progress() const {
        std::vector<std::intptr_t> result;
        for (const auto& [message, lParam] : messages) {
            if (message == kUpdateProgressMessage)
                result.push_back(lParam);
        }
        return result;
    }
    std::vector<std::pair<std::uint32_t, std::intptr_t>> messages;
};

class CUpdateActionThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(server.started()) << server.error().toStdString();
        ASSERT_TRUE(window.handle());
        CLogFile::Instance().Open(folder.file(QStringLiteral("test.log")), false);
        executor = std::make_unique<CExecuteAgent>(QStringLiteral("client.sh"), folder.path());
        registry = std::make_unique<CFileVersionInfoAgent>(folder.path());
        UpdateEnvironment environment;
        environment.launcherFolder = folder.path();
        environment.dataFolder = folder.path();
        environment.registry = registry.get();
        environment.executeAgent = executor.get();
        environment.executeFile = QStringLiteral("client.sh");
        environment.notFoundMarker = QStringLiteral("NOT_FOUND_PAGE");
        environment.calcProgress = [](int count, int index, std::uint32_t total,
                                      std::uint32_t done) {
            return CalcProgress(kBarWidth, count, index, total, done);
        };
        updater = std::make_unique<CUpdaterAgent>(environment);
        ASSERT_TRUE(info.LoadFromBytes(launchertest::LauncherXml(settings())));
    }
    void TearDown() override { CLogFile::Instance().Close(); }

    static launchertest::LauncherSettings settings() {
        launchertest::LauncherSettings s;
        s.barWidth = kBarWidth;
        return s;
    }

    // The thread's parts; `running` answers whether the target still runs.
    CUpdateActionThread::Parts parts(bool elevationNeeded = false) {
        CUpdateActionThread::Parts p;
        p.updater = updater.get();
        p.executor = executor.get();
        p.info = &info;
        p.elevationNeeded = elevationNeeded;
        p.isRunning = [this](const QString& program) {
            runningAsked.append(program);
            return runningChecksLeft-- > 0;
        };
        p.sleep = [this](std::chrono::milliseconds pause) { pauses.push_back(pause); };
        return p;
    }

    void serve(const QString& name, const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(root.filePath(name)).path()));
        QFile f(root.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString fileUrl(const QString& name) const { return server.url(QStringLiteral("/") + name); }

    // Runs the thread over the list at `listPath` until it reports its end,
    // then ends it as the window does.
    void runThread(const QString& listPath, bool elevationNeeded = false) {
        CUpdateActionThread thread(parts(elevationNeeded));
        ASSERT_TRUE(thread.Start(window.handle(), server.url(listPath)));
        const QDeadlineTimer deadline(platform::test::kBoundMs);
        while (!recorder.ended() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(recorder.ended());
        thread.PostQuit();
        EXPECT_TRUE(thread.WaitForEnd(std::chrono::milliseconds(platform::test::kBoundMs)));
    }

    QString log() const { return folder.logText(QStringLiteral("test.log")); }

    QTemporaryDir root;
    webdouble::WebDouble server{root.path()};
    LauncherTestFolder folder;
    RecordingWindow recorder;
    struct Registration {
        explicit Registration(RecordingWindow& target)
            : registration(platform::MessageDispatcher::instance().registerTarget(target)) {}
        platform::WindowHandle handle() const { return registration.handle(); }
        platform::WindowRegistration registration;
    } window{recorder};
    CLauncherInfoXML info;
    std::unique_ptr<CExecuteAgent> executor;
    std::unique_ptr<CFileVersionInfoAgent> registry;
    std::unique_ptr<CUpdaterAgent> updater;
    int runningChecksLeft = 0;
    QStringList runningAsked;
    std::vector<std::chrono::milliseconds> pauses;
};

TEST_F(CUpdateActionThreadTest, AListThatCannotBeFetchedIsReportedAlone) {
    runThread(QStringLiteral("/no-such-list.txt"));
    EXPECT_EQ(recorder.kinds(), std::vector<std::uint32_t>{kUpdateNoServerMessage});
    EXPECT_TRUE(
        log().contains(QStringLiteral("CUpdateActionThread::Run() - LogFromWeb() failed.")));
}

TEST_F(CUpdateActionThreadTest, NothingToUpdateFillsTheBar) {
    serve(QStringLiteral("list.txt"), "noupdate\r\n");
    runThread(QStringLiteral("/list.txt"));
    EXPECT_EQ(recorder.kinds(),
              (std::vector<std::uint32_t>{kUpdateActionCountMessage, kUpdateProgressMessage,
                                          kUpdateDoneMessage}));
    EXPECT_EQ(recorder.messages[0].second, 0);
    EXPECT_EQ(recorder.messages[1].second, kBarWidth);
    EXPECT_TRUE(runningAsked.isEmpty());
    EXPECT_TRUE(
        log().contains(QStringLiteral("CUpdateActionThread::Run() - UpdateActionCount(0)")));
}

TEST_F(CUpdateActionThreadTest, RunsEveryActionAndReportsTheirProgress) {
    serve(QStringLiteral("files/a.dll"), QByteArray(1500, 'a'));
    serve(QStringLiteral("files/b.dll"), QByteArray(700, 'b'));
    serve(QStringLiteral("list.txt"),
          (QStringLiteral("download:%1\tbin\t1.0.1\r\ndownload:%2\t.\t2.0\r\n")
               .arg(fileUrl(QStringLiteral("files/a.dll")), fileUrl(QStringLiteral("files/b.dll"))))
              .toLatin1());
    runThread(QStringLiteral("/list.txt"));
    ASSERT_FALSE(recorder.messages.empty());
    EXPECT_EQ(recorder.messages.front(),
              std::make_pair(kUpdateActionCountMessage, std::intptr_t{2}));
    EXPECT_EQ(recorder.messages.back().first, kUpdateDoneMessage);
    const std::vector<std::intptr_t> progress = recorder.progress();
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), kBarWidth);
    EXPECT_EQ(folder.readFile(QStringLiteral("bin/a.dll")), QByteArray(1500, 'a'));
    EXPECT_EQ(folder.readFile(QStringLiteral("b.dll")), QByteArray(700, 'b'));
    QString version;
    EXPECT_TRUE(registry->GetFileVersion(QStringLiteral(".\\bin\\a.dll"), version));
    EXPECT_EQ(version, QStringLiteral("1.0.1"));
    // The target did not run: no pause before the actions.
    EXPECT_EQ(runningAsked, QStringList{QStringLiteral("client.sh")});
    EXPECT_TRUE(pauses.empty());
}

TEST_F(CUpdateActionThreadTest, AFailedActionIsLoggedAndTheNextStillRuns) {
    serve(QStringLiteral("files/b.dll"), "bbb");
    serve(QStringLiteral("list.txt"),
          (QStringLiteral("download:%1\t.\t1.0\r\ndownload:%2\t.\t1.0\r\n")
               .arg(fileUrl(QStringLiteral("files/missing.dll")),
                    fileUrl(QStringLiteral("files/b.dll"))))
              .toLatin1());
    runThread(QStringLiteral("/list.txt"));
    EXPECT_TRUE(log().contains(
        QStringLiteral("CUpdateActionThread::Run() - UpdateActionCount(2) failed.")));
    EXPECT_EQ(folder.readFile(QStringLiteral("b.dll")), QByteArray("bbb"));
    EXPECT_FALSE(registry->Contains(QStringLiteral(".\\missing.dll")));
    EXPECT_EQ(recorder.messages.back().first, kUpdateDoneMessage);
}

// Without the rights to update, nothing is downloaded: the start is turned
// to Upsprig's hand-over, which brings up a Launcher that has them.
TEST_F(CUpdateActionThreadTest, WithoutRightsNoActionRunsAndUpsprigTakesOver) {
    serve(QStringLiteral("files/a.dll"), "aaa");
    serve(QStringLiteral("list.txt"),
          (QStringLiteral("download:%1\t.\t1.0\r\n").arg(fileUrl(QStringLiteral("files/a.dll"))))
              .toLatin1());
    runThread(QStringLiteral("/list.txt"), true);
    EXPECT_EQ(recorder.kinds(),
              (std::vector<std::uint32_t>{kUpdateActionCountMessage, kUpdateDoneMessage}));
    EXPECT_EQ(recorder.messages[0].second, 1);
    EXPECT_FALSE(folder.exists(QStringLiteral("a.dll")));
    EXPECT_TRUE(executor->IsElevationHandOver());
    EXPECT_EQ(executor->GetTarget(), QStringLiteral("upsprig"));
    EXPECT_TRUE(executor->GetVersion().isEmpty());
}

struct TargetWaitCase {
    const char* what;
    int checksWhileRunning;  // how many checks find the target still running
    std::size_t pauses;      // pauses of 10 ms before the actions run
};

void PrintTo(const TargetWaitCase& c, std::ostream* os) {
    *os << c.what;
}

class TargetWaitTest : public CUpdateActionThreadTest,
                       public ::testing::WithParamInterface<TargetWaitCase> {};

TEST_P(TargetWaitTest, WaitsABoundedTimeForTheTargetToEnd) {
    const TargetWaitCase& c = GetParam();
    runningChecksLeft = c.checksWhileRunning;
    serve(QStringLiteral("files/a.dll"), "aaa");
    serve(QStringLiteral("list.txt"),
          (QStringLiteral("download:%1\t.\t1.0\r\n").arg(fileUrl(QStringLiteral("files/a.dll"))))
              .toLatin1());
    runThread(QStringLiteral("/list.txt"));
    EXPECT_EQ(pauses.size(), c.pauses) << c.what;
    for (const auto pause : pauses)
        EXPECT_EQ(pause, CUpdateActionThread::kTargetEndCheckPause);
    // Whatever the target did, the actions ran.
    EXPECT_EQ(folder.readFile(QStringLiteral("a.dll")), QByteArray("aaa")) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, TargetWaitTest,
                         ::testing::Values(TargetWaitCase{"ends after five checks", 5, 5},
                                           TargetWaitCase{"never ends", 1000000, 300}));

// A long program name is also looked for by its first 15 characters, as a
// process listing cut to that length would show it.
TEST_F(CUpdateActionThreadTest, ALongTargetNameIsAlsoLookedForByItsStart) {
    ASSERT_TRUE(info.LoadFromBytes(launchertest::LauncherXml([] {
        launchertest::LauncherSettings s = settings();
        s.executeFile = QStringLiteral("tessaly-client-program");
        return s;
    }())));
    serve(QStringLiteral("files/a.dll"), "aaa");
    serve(QStringLiteral("list.txt"),
          (QStringLiteral("download:%1\t.\t1.0\r\n").arg(fileUrl(QStringLiteral("files/a.dll"))))
              .toLatin1());
    runThread(QStringLiteral("/list.txt"));
    EXPECT_EQ(runningAsked, (QStringList{QStringLiteral("tessaly-client-program"),
                                         QStringLiteral("tessaly-client-")}));
}

}  // namespace
