#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/ProcessLauncher.h"
#include "tests/support/OutsideProcess.h"

using platform::ChildId;
using platform::LaunchRequest;
using platform::ProcessLauncher;

namespace {

constexpr int kWaitMs = 10000;
const QString kShell = QStringLiteral("/bin/sh");

// The shell writes its arguments after the first, each followed by NUL, and
// renames the file into place when complete.
const QString kWriteArgv = QStringLiteral(
    "out=$1; shift; for a do printf '%s\\0' \"$a\"; done > \"$out.part\" && mv \"$out.part\" "
    "\"$out\"");

LaunchRequest shell(const QString& script, const QStringList& arguments = {}) {
    return LaunchRequest{kShell, QStringList{"-c", script, "sh"} + arguments, {}, {}};
}

QByteArray waitForFile(const QString& path) {
    if (!QTest::qWaitFor([&] { return QFile::exists(path); }, kWaitMs)) {
        return {};
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList nulSeparated(const QByteArray& bytes) {
    QStringList fields;
    for (const QByteArray& field : bytes.split('\0')) {
        fields.append(QString::fromUtf8(field));
    }
    fields.removeLast();  // after the final NUL
    return fields;
}

bool waitUntilGone(ChildId id) {
    return QTest::qWaitFor([&] { return !ProcessLauncher::isChildRunning(id); }, kWaitMs);
}

// A reaped child is no child of ours any more: waitpid has nothing to collect.
bool isReaped(ChildId id) {
    errno = 0;
    return ::waitpid(static_cast<pid_t>(id), nullptr, WNOHANG) == -1 && errno == ECHILD;
}

class ProcessLauncherTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(ProcessLauncherTest, ChildReceivesEveryArgumentExactly) {
    const QStringList arguments = {"two words",
                                   "with \"double\" and 'single' quotes",
                                   "",
                                   "  blanks around  ",
                                   "한국어 메신저",
                                   "back\\slash\\\"",
                                   "$HOME `id` $(id) *",
                                   "/arg:user /arg:pass",
                                   "-c"};
    auto id = ProcessLauncher::start(shell(kWriteArgv, QStringList{path("argv")} + arguments));
    ASSERT_TRUE(id);

    EXPECT_EQ(nulSeparated(waitForFile(path("argv"))), arguments);
    EXPECT_TRUE(waitUntilGone(*id));
}

TEST_F(ProcessLauncherTest, ChildRunsInItsWorkingFolderDetachedFromOurStreams) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("work folder"));
    const QString work = path("work folder");
    // A descriptor without close-on-exec must not reach the child.
    const int stray = ::open("/dev/zero", O_RDONLY);
    ASSERT_GE(stray, 0);
    const QString script =
        QStringLiteral(
            "if [ -e /proc/$$/fd/%1 ]; then leak=open; else leak=closed; fi; "
            "printf '%s\\0' \"$(pwd)\" \"$(readlink /proc/$$/fd/0)\" \"$(readlink /proc/$$/fd/1)\" "
            "\"$(readlink /proc/$$/fd/2)\" \"$leak\" \"$(cut -d' ' -f6 /proc/$$/stat)\" \"$$\" "
            "> report.part && mv report.part report")
            .arg(stray);
    LaunchRequest request = shell(script);
    request.workingFolder = work;
    auto id = ProcessLauncher::start(request);
    ::close(stray);
    ASSERT_TRUE(id);

    const QStringList report = nulSeparated(waitForFile(work + "/report"));
    ASSERT_EQ(report.size(), 7);
    EXPECT_EQ(report[0], QDir(work).canonicalPath());
    EXPECT_EQ(report[1], "/dev/null");
    EXPECT_EQ(report[2], "/dev/null");
    EXPECT_EQ(report[3], "/dev/null");
    EXPECT_EQ(report[4], "closed");
    // Leader of its own session: our terminal's hang-up does not reach it.
    EXPECT_EQ(report[5], report[6]);
    EXPECT_TRUE(waitUntilGone(*id));
}

TEST_F(ProcessLauncherTest, ProgramThatCannotRunIsNotStarted) {
    QFile plain(path("not-executable"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("#!/bin/sh\nexit 0\n");
    plain.close();
    ASSERT_TRUE(plain.setPermissions(QFile::ReadOwner | QFile::WriteOwner));

    const std::vector<LaunchRequest> requests = {
        {path("missing"), {}, {}, {}},
        {"tessaly-no-such-program-on-path", {}, {}, {}},
        {path("not-executable"), {}, {}, {}},
        {dir.path(), {}, {}, {}},
        {"", {"x"}, {}, {}},
        {kShell, {"-c", "exit 0"}, path("missing folder"), {}},
        {kShell, {"-c", QString("exit 0") + QChar(0) + "rm"}, {}, {}},
    };
    for (const LaunchRequest& request : requests) {
        EXPECT_FALSE(ProcessLauncher::start(request).has_value())
            << request.program.toStdString() << " in " << request.workingFolder.toStdString();
    }
}

TEST_F(ProcessLauncherTest, EndChildEndsOurChildOnceAndLeavesNoZombie) {
    auto id = ProcessLauncher::start(shell("exec sleep 60"));
    ASSERT_TRUE(id);
    EXPECT_TRUE(ProcessLauncher::isChildRunning(*id));
    EXPECT_TRUE(ProcessLauncher::runningChildren().contains(*id));
    EXPECT_EQ(ProcessLauncher::childProgram(*id), kShell);

    EXPECT_TRUE(ProcessLauncher::endChild(*id));
    ASSERT_TRUE(waitUntilGone(*id));
    EXPECT_FALSE(ProcessLauncher::endChild(*id));
    EXPECT_FALSE(ProcessLauncher::runningChildren().contains(*id));
    EXPECT_TRUE(ProcessLauncher::childProgram(*id).isEmpty());
    EXPECT_TRUE(isReaped(*id));
}

TEST_F(ProcessLauncherTest, ChildThatEndsByItselfIsReaped) {
    auto id = ProcessLauncher::start({"true", {}, {}, {}});
    ASSERT_TRUE(id);
    ASSERT_TRUE(waitUntilGone(*id));
    EXPECT_TRUE(isReaped(*id));
    EXPECT_FALSE(ProcessLauncher::endChild(*id));
}

TEST_F(ProcessLauncherTest, EndChildRefusesProcessesWeDidNotStart) {
    // A process of ours that the launcher did not start.
    testsupport::OutsideProcess outside(kShell, {kShell, "-c", "exec sleep 60"});
    ASSERT_TRUE(outside.running());
    for (ChildId id : {ChildId(outside.pid()), ChildId(::getpid()), ChildId(1), ChildId(0),
                       ChildId(-1), ChildId(-::getpgrp())}) {
        EXPECT_FALSE(ProcessLauncher::endChild(id)) << id;
        EXPECT_FALSE(ProcessLauncher::isChildRunning(id)) << id;
    }
    EXPECT_TRUE(outside.running());
}

TEST_F(ProcessLauncherTest, ChildrenStartedFromManyThreadsAreAllTrackedAndReaped) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 5;
    std::vector<std::vector<ChildId>> started(kThreads);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                auto id = ProcessLauncher::start(shell("exit 0"));
                id ? started[t].push_back(*id) : void(++failures);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, 0);
    for (const auto& ids : started) {
        for (ChildId id : ids) {
            EXPECT_TRUE(waitUntilGone(id));
            EXPECT_TRUE(isReaped(id));
        }
    }
}

struct SplitCase {
    const char16_t* commandLine;
    QStringList argv;
};

TEST(ProcessLauncherSplitTest, FollowsTheWindowsRuntimeRules) {
    const std::vector<SplitCase> cases = {
        {u"", {}},
        {u"   \t ", {}},
        {u"Launcher.exe /arg:user /arg:pass", {"Launcher.exe", "/arg:user", "/arg:pass"}},
        {u"\"C:\\Program Files\\Tessaly\\Launcher.exe\" /arg:a ",
         {"C:\\Program Files\\Tessaly\\Launcher.exe", "/arg:a"}},
        {u"regsvr32.exe \"C:\\Tessaly\\Ferrit.dll\" /s",
         {"regsvr32.exe", "C:\\Tessaly\\Ferrit.dll", "/s"}},
        // The program name takes no escapes: its backslash before a quote stays.
        {u"\"C:\\dir\\\"x y", {"C:\\dir\\x", "y"}},
        {u"  p \t a\tb  ", {"p", "a", "b"}},
        {u"p \"a b\" c", {"p", "a b", "c"}},
        {u"p a\"b c\"d", {"p", "ab cd"}},
        {u"p a\\\\b \\x\\", {"p", "a\\\\b", "\\x\\"}},
        {u"p a\\\"b", {"p", "a\"b"}},
        {u"p a\\\\\\\"b", {"p", "a\\\"b"}},
        {u"p \"a\\\\\" b", {"p", "a\\", "b"}},
        {u"p \"\" x", {"p", "", "x"}},
        {u"p \"a\"\"b\"", {"p", "a\"b"}},
        {u"p \"unterminated arg", {"p", "unterminated arg"}},
        {u"p 한국어 \"공백 있는 이름\"", {"p", "한국어", "공백 있는 이름"}},
    };
    for (const SplitCase& c : cases) {
        const QString line = QString::fromUtf16(c.commandLine);
        EXPECT_EQ(ProcessLauncher::splitCommandLine(line), c.argv) << line.toStdString();
    }
}

}  // namespace
