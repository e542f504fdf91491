// The progress window on the offscreen platform: its place, shape and
// picture, and the flow of the update thread's messages through to the start
// of the target program, with a scripted thread.

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include <QBitmap>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "core/CLogFile.h"
#include "launcher/CExecuteAgent.h"
#include "launcher/CFileVersionInfoAgent.h"
#include "launcher/CLauncherDlg.h"
#include "launcher/CLauncherInfoXML.h"
#include "launcher/CUpdaterAgent.h"
#include "launcher/UpdateMessages.h"
#include "platform/DesktopOpener.h"
#include "platform/ScriptedPrompt.h"
#include "tests/launcher/app/LauncherTestFolder.h"
#include "tests/launcher/app/ScriptedUpdateThread.h"

namespace {

using launchertest::LauncherSettings;
using launchertest::LauncherTestFolder;
using launchertest::ScriptedUpdateThread;
using Script = ScriptedUpdateThread;
using Step = ScriptedUpdateThread::Step;

struct RegionCase {
    const char* what;
    QSize size;
    int offsetX, offsetY, offsetX2, offsetY2;
    QRect expected;
};

void PrintTo(const RegionCase& c, std::ostream* os) {
    *os << c.what;
}

class RegionRectTest : public ::testing::TestWithParam<RegionCase> {};

TEST_P(RegionRectTest, FollowsTheSixValues) {
    const RegionCase& c = GetParam();
    EXPECT_EQ(CLauncherDlg::RegionRect(c.size, c.offsetX, c.offsetY, c.offsetX2, c.offsetY2),
              c.expected)
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegionRectTest,
    ::testing::Values(
        RegionCase{"no offsets: the whole window", {300, 100}, 0, 0, 0, 0, QRect(0, 0, 300, 100)},
        RegionCase{
            "negative x counts from the right", {300, 100}, -10, 0, 0, 0, QRect(290, 0, 10, 100)},
        RegionCase{
            "negative y counts from the bottom", {300, 100}, 0, -30, 0, 0, QRect(0, 70, 300, 30)},
        RegionCase{"right and bottom inset", {300, 100}, 2, 3, 4, 5, QRect(2, 3, 294, 92)}));

// The window with its parts over a folder of the test's own.
class CLauncherDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        platform::setPrompt(&prompt);
        CLogFile::Instance().Open(folder.file(QStringLiteral("test.log")), false);
    }
    void TearDown() override {
        CLogFile::Instance().Close();
        platform::setPrompt(nullptr);
        platform::DesktopOpener::setOpenerProgram({});
    }

    // Writes the folder and loads its "Launcher.xml".
    void prepare(const LauncherSettings& settings = withUpdateServer()) {
        ASSERT_TRUE(folder.write(settings));
        ASSERT_TRUE(info.Load(folder.file(QStringLiteral("Launcher.xml"))));
        executor = std::make_unique<CExecuteAgent>(
            settings.executeFile, folder.path(), [this](const platform::LaunchRequest& request) {
                started.push_back(request);
                return CExecuteAgent::StartOutcome{startSucceeds, startDenied};
            });
        registry = std::make_unique<CFileVersionInfoAgent>(folder.path());
        UpdateEnvironment environment;
        environment.launcherFolder = folder.path();
        environment.dataFolder = folder.path();
        environment.registry = registry.get();
        environment.executeAgent = executor.get();
        environment.executeFile = settings.executeFile;
        environment.notFoundMarker = settings.noFindFile;
        environment.calcProgress = [](int, int, std::uint32_t, std::uint32_t) { return 0; };
        updater = std::make_unique<CUpdaterAgent>(environment);
    }
    static LauncherSettings withUpdateServer() {
        LauncherSettings settings;
        settings.url = QStringLiteral("http://127.0.0.1:9/list");
        return settings;
    }

    CLauncherDlg::Context context(std::vector<Step> steps) {
        CLauncherDlg::Context c;
        c.info = &info;
        c.executor = executor.get();
        c.registry = registry.get();
        c.updater = updater.get();
        c.folder = folder.path();
        c.createThread = [this, steps = std::move(steps)]() -> std::unique_ptr<UpdateThread> {
            ++threadsMade;
            if (!threadsWork)
                return nullptr;
            return std::make_unique<ScriptedUpdateThread>(steps, threadRecord);
        };
        c.beforeProgramStart = [this] { ++releasesBeforeStart; };
        return c;
    }

    // Runs the window over `steps` until it has closed.
    void run(std::vector<Step> steps) {
        dialog = std::make_unique<CLauncherDlg>(QStringLiteral("http://override/list"),
                                                context(std::move(steps)));
        dialog->DoModal();
    }

    QString log() const { return folder.logText(QStringLiteral("test.log")); }
    QString registryFile() const { return registry->GetFilePath(); }

    LauncherTestFolder folder;
    platform::ScriptedPrompt prompt;
    CLauncherInfoXML info;
    std::unique_ptr<CExecuteAgent> executor;
    std::unique_ptr<CFileVersionInfoAgent> registry;
    std::unique_ptr<CUpdaterAgent> updater;
    std::unique_ptr<CLauncherDlg> dialog;
    std::vector<platform::LaunchRequest> started;
    bool startSucceeds = true;
    bool startDenied = false;
    bool threadsWork = true;
    int threadsMade = 0;
    int releasesBeforeStart = 0;
    ScriptedUpdateThread::Record threadRecord;
};

// The window while the update runs: frameless, top-most, centred, clipped,
// showing the background with the leftmost progress pixels of the bar.
TEST_F(CLauncherDlgTest, ShowsTheProgressThatTheThreadReports) {
    LauncherSettings settings = withUpdateServer();
    settings.regionOffsetX = -10;
    prepare(settings);
    bool checked = false;
    run({Script::Send(kUpdateActionCountMessage, 4), Script::Send(kUpdateProgressMessage, 75),
         Script::Check([&] {
             checked = true;
             ASSERT_TRUE(dialog->isVisible());
             EXPECT_EQ(dialog->windowTitle(), settings.appName);
             EXPECT_EQ(dialog->size(), QSize(300, 100));
             const QRect screen = QGuiApplication::primaryScreen()->geometry();
             EXPECT_EQ(dialog->pos(), QPoint(screen.x() + (screen.width() - 300) / 2,
                                             screen.y() + (screen.height() - 100) / 2));
             EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
             EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
             EXPECT_EQ(dialog->mask().boundingRect(), QRect(290, 0, 10, 100));
             EXPECT_EQ(dialog->GetActionCount(), 4);
             EXPECT_EQ(dialog->GetProgress(), 75);

             const QImage shown = dialog->grab().toImage();
             const int barRow = settings.barTop + 5;
             EXPECT_EQ(shown.pixelColor(settings.barLeft, barRow), launchertest::kBarColour);
             EXPECT_EQ(shown.pixelColor(settings.barLeft + 74, barRow), launchertest::kBarColour);
             EXPECT_EQ(shown.pixelColor(settings.barLeft + 75, barRow),
                       launchertest::kBackgroundColour);
             EXPECT_EQ(shown.pixelColor(settings.barLeft - 1, barRow),
                       launchertest::kBackgroundColour);
             EXPECT_EQ(shown.pixelColor(settings.barLeft + 10, settings.barTop + 10),
                       launchertest::kBackgroundColour);
         }),
         Script::Send(kUpdateProgressMessage, 150), Script::Check([&] {
             const QImage shown = dialog->grab().toImage();
             EXPECT_EQ(shown.pixelColor(settings.barLeft + 149, settings.barTop + 5),
                       launchertest::kBarColour);
             EXPECT_EQ(shown.pixelColor(settings.barLeft + 150, settings.barTop + 5),
                       launchertest::kBackgroundColour);
         }),
         Script::Post(kUpdateDoneMessage)});
    EXPECT_TRUE(checked);
    EXPECT_EQ(threadRecord.starts, 1);
    EXPECT_EQ(threadRecord.window, dialog->GetSafeHwnd());
    EXPECT_EQ(threadRecord.overrideUrl, QStringLiteral("http://override/list"));
    EXPECT_EQ(threadRecord.quits, 1);
    EXPECT_EQ(threadRecord.waits, 1);
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, folder.file(settings.executeFile));
    EXPECT_EQ(releasesBeforeStart, 1);
    // Actions were counted: the registry is written.
    EXPECT_TRUE(QFileInfo::exists(registryFile()));
    EXPECT_TRUE(prompt.requests().isEmpty());
}

TEST_F(CLauncherDlgTest, IsDraggedByAnyPoint) {
    prepare();
    QPoint before;
    QPoint after;
    run({Script::Check([&] {
             before = dialog->pos();
             const QPoint grip(120, 30);
             QMouseEvent press(QEvent::MouseButtonPress, grip, dialog->mapToGlobal(grip),
                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(dialog.get(), &press);
             const QPoint to = grip + QPoint(25, 40);
             QMouseEvent move(QEvent::MouseMove, to, dialog->mapToGlobal(to), Qt::NoButton,
                              Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(dialog.get(), &move);
             QMouseEvent release(QEvent::MouseButtonRelease, to, dialog->mapToGlobal(to),
                                 Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
             QCoreApplication::sendEvent(dialog.get(), &release);
             after = dialog->pos();
         }),
         Script::Post(kUpdateDoneMessage)});
    EXPECT_EQ(after - before, QPoint(25, 40));
}

TEST_F(CLauncherDlgTest, TheWindowSystemCannotCloseItWhileTheThreadWorks) {
    prepare();
    bool stillOpen = false;
    run({Script::Check([&] {
             dialog->close();
             QCoreApplication::processEvents();
             stillOpen = dialog->isVisible();
         }),
         Script::Post(kUpdateDoneMessage)});
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(CLauncherDlgTest, AnUnreachableServerIsLoggedAndTheTargetStarts) {
    prepare();
    run({Script::Post(kUpdateNoServerMessage)});
    EXPECT_EQ(threadRecord.quits, 1);
    EXPECT_EQ(threadRecord.waits, 1);
    EXPECT_TRUE(log().contains(
        QStringLiteral("CLauncherDlg::OnNotifyNoConnectUpdateServer() - 업데이트 서버로의 접속이 "
                       "실패하였습니다.")));
    EXPECT_EQ(started.size(), 1u);
    // Nothing was counted: the registry is left alone.
    EXPECT_FALSE(QFileInfo::exists(registryFile()));
}

TEST_F(CLauncherDlgTest, NoUpdateAddressStartsTheTargetWithoutAThread) {
    prepare(LauncherSettings());
    run({});
    EXPECT_EQ(threadsMade, 0);
    EXPECT_TRUE(log().contains(
        QStringLiteral("CLauncherDlg::OnInitDialog() - IsValidation_UpdateServerInfo false.")));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(registryFile()));
}

TEST_F(CLauncherDlgTest, AMissingPictureShowsTheErrorAndStartsNothing) {
    prepare();
    ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("images/bar.png"))));
    run({});
    EXPECT_EQ(threadsMade, 0);
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(prompt.requests().size(), 1);
    const platform::PromptRequest box = prompt.lastRequest();
    EXPECT_EQ(box.caption, folder.settings().appName);
    EXPECT_EQ(box.icon, platform::PromptIcon::Error);
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Launcher를 실행하는 중에")));
    const QString text = log();
    EXPECT_TRUE(
        text.contains(QStringLiteral("CLauncherDlg::OnInitDialog() - Launcher image load "
                                     "failed.(")));
    EXPECT_TRUE(text.contains(QStringLiteral("  ") + folder.file(QStringLiteral("back.png"))));
    EXPECT_TRUE(
        text.contains(QStringLiteral("  ") + folder.file(QStringLiteral("images/bar.png"))));
}

TEST_F(CLauncherDlgTest, AThreadThatCannotBeMadeStartsNothing) {
    prepare();
    threadsWork = false;
    run({});
    EXPECT_EQ(threadsMade, 1);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(log().contains(
        QStringLiteral("CLauncherDlg::OnInitDialog() - thread creation failed failed.")));
}

// The thread turned the start to Upsprig's elevation hand-over: the
// registry is not saved, since the elevated Launcher does the updates.
TEST_F(CLauncherDlgTest, AnElevationHandOverSavesNothingAndStartsUpsprig) {
    prepare();
    run({Script::Send(kUpdateActionCountMessage, 5), Script::Check([&] {
             executor->SetVersion(QString(), true);
             executor->SetTarget(QString::fromLatin1(CExecuteAgent::kUpsprigProgram));
         }),
         Script::Post(kUpdateDoneMessage)});
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, folder.file(QStringLiteral("upsprig")));
    EXPECT_TRUE(started[0].arguments.contains(QStringLiteral("/RunMode:UAC")));
    EXPECT_FALSE(QFileInfo::exists(registryFile()));
}

struct StartFailureCase {
    const char* what;
    bool handOver;
    bool denied;
    bool boxShown;
};

void PrintTo(const StartFailureCase& c, std::ostream* os) {
    *os << c.what;
}

class StartFailureTest : public CLauncherDlgTest,
                         public ::testing::WithParamInterface<StartFailureCase> {};

TEST_P(StartFailureTest, ReportsAFailedStartUnlessTheHandOverWasRefused) {
    const StartFailureCase& c = GetParam();
    prepare();
    startSucceeds = false;
    startDenied = c.denied;
    run({Script::Check([&] {
             if (c.handOver) {
                 executor->SetVersion(QString(), true);
                 executor->SetTarget(QString::fromLatin1(CExecuteAgent::kUpsprigProgram));
             }
         }),
         Script::Post(kUpdateDoneMessage)});
    EXPECT_TRUE(
        log().contains(QStringLiteral("CLauncherDlg::OnDestroy() - execute program failed.")))
        << c.what;
    ASSERT_EQ(prompt.requests().size(), c.boxShown ? 1 : 0) << c.what;
    if (c.boxShown) {
        const QString target = c.handOver ? QStringLiteral("upsprig") : QStringLiteral("client.sh");
        EXPECT_EQ(
            prompt.requests().constFirst().text,
            QStringLiteral("\"%1\" 를 실행하는 중에 오류가 발생하였습니다.\r\n\r\n해당 파일이 "
                           "존재하지 않거나 올바른 Win32 파일이 아닙니다.")
                .arg(target))
            << c.what;
        EXPECT_EQ(prompt.requests().constFirst().icon, platform::PromptIcon::Error);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StartFailureTest,
                         ::testing::Values(StartFailureCase{"client missing", false, false, true},
                                           StartFailureCase{"client denied", false, true, true},
                                           StartFailureCase{"hand-over failed", true, false, true},
                                           StartFailureCase{"hand-over refused", true, true,
                                                            false}));

// A list that brings a new "History.txt" opens it with the desktop once the
// update is done.
TEST_F(CLauncherDlgTest, OpensANewHistoryFileAfterTheUpdate) {
    prepare();
    ASSERT_TRUE(folder.writeScript(QStringLiteral("opener.sh")));
    platform::DesktopOpener::setOpenerProgram(folder.file(QStringLiteral("opener.sh")));
    ASSERT_TRUE(updater->LoadFromReply(
        QStringLiteral("download:http://127.0.0.1:9/files/History.txt\t.\t1.0.1\n")));
    ASSERT_TRUE(updater->IsHistoryPending());
    ASSERT_TRUE(folder.writeFile(QStringLiteral("History.txt"), "what is new\r\n"));
    run({Script::Send(kUpdateActionCountMessage, 1), Script::Post(kUpdateDoneMessage)});
    const auto opened = folder.recording(QStringLiteral("opener.sh"));
    ASSERT_TRUE(opened);
    EXPECT_EQ(
        opened->arguments,
        QStringList{QUrl::fromLocalFile(folder.file(QStringLiteral("History.txt"))).toString()});
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(CLauncherDlgTest, APendingHistoryWithoutTheFileOpensNothing) {
    prepare();
    ASSERT_TRUE(folder.writeScript(QStringLiteral("opener.sh")));
    platform::DesktopOpener::setOpenerProgram(folder.file(QStringLiteral("opener.sh")));
    ASSERT_TRUE(updater->LoadFromReply(
        QStringLiteral("download:http://127.0.0.1:9/files/History.txt\t.\t1.0.1\n")));
    run({Script::Send(kUpdateActionCountMessage, 1), Script::Post(kUpdateDoneMessage)});
    EXPECT_FALSE(folder.recording(QStringLiteral("opener.sh"), 500));
    EXPECT_EQ(started.size(), 1u);
}

}  // namespace

namespace {

// The settings and pictures built beside the programs describe a window the
// program can show: the background fills it and the bar picture is as long
// as the bar.
TEST(ShippedLauncherSettings, DescribeTheDefaultWindow) {
    const QString programFolder = QFileInfo(QStringLiteral(LAUNCHER_PROGRAM)).path() + u'/';
    CLauncherInfoXML shipped;
    ASSERT_TRUE(shipped.Load(programFolder + QStringLiteral("Launcher.xml")));
    EXPECT_EQ(shipped.GetExecuteFile(), QStringLiteral("tessaly"));
    CPictureObj background;
    CPictureObj bar;
    ASSERT_TRUE(background.LoadFromFile(programFolder + shipped.GetBackgroundFile()));
    ASSERT_TRUE(bar.LoadFromFile(programFolder + shipped.GetProgressFile()));
    EXPECT_EQ(background.GetSizeInPixels(96, 96), shipped.GetSize());
    EXPECT_EQ(bar.GetSizeInPixels(96, 96).width(), shipped.GetProgressWidth());
    const QPoint barAt = shipped.GetProgressPosition();
    EXPECT_LE(barAt.x() + shipped.GetProgressWidth(), shipped.GetSize().width());
    EXPECT_LE(barAt.y() + bar.GetSizeInPixels(96, 96).height(), shipped.GetSize().height());
}

}  // namespace
