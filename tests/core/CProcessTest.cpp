#include <csignal>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/CProcess.h"
#include "platform/Folders.h"
#include "tests/support/OutsideProcess.h"

namespace {

constexpr int kWaitMs = 10000;

// Alive and not merely waiting to be reaped.
bool isRunning(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray line = stat.readAll();
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName > 0 && afterName + 2 < line.size() && line.at(afterName + 2) != 'Z';
}

QList<platform::ChildId> childrenNamed(const QString& program) {
    QList<platform::ChildId> found;
    for (platform::ChildId child : platform::ProcessLauncher::runningChildren()) {
        if (platform::ProcessLauncher::childProgram(child) == program) {
            found.append(child);
        }
    }
    return found;
}

// A sleeper that is not our child: its parent shell has exited.
class OutsideSleeper {
public:
    explicit OutsideSleeper(const QString& folder) {
        const QString pidFile = folder + QStringLiteral("/outside.pid");
        QProcess::execute(
            QStringLiteral("sh"),
            {QStringLiteral("-c"),
             QStringLiteral("sleep 30 </dev/null >/dev/null 2>&1 & echo $! > '%1'").arg(pidFile)});
        QFile file(pidFile);
        if (file.open(QIODevice::ReadOnly)) {
            pid_ = file.readAll().trimmed().toLongLong();
        }
    }
    ~OutsideSleeper() {
        if (pid_ > 0) {
            ::kill(static_cast<pid_t>(pid_), SIGKILL);
        }
    }
    qint64 pid() const { return pid_; }

private:
    qint64 pid_ = 0;
};

struct ScopedProgramFolder {
    explicit ScopedProgramFolder(const QString& folder) {
        platform::Folders::setProgramFolderOverride(folder);
    }
    ~ScopedProgramFolder() { platform::Folders::setProgramFolderOverride(QString()); }
};

TEST(CProcess, ExecutePassesQuotedArgumentsWithoutAShell) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString script = folder.filePath(QStringLiteral("record.sh"));
    const QString output = folder.filePath(QStringLiteral("argv.txt"));
    const QString marker = folder.filePath(QStringLiteral("shell-ran"));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "#!/bin/sh\n"
            "out=\"$1\"; shift\n"
            "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.tmp\"\n"
            "mv \"$out.tmp\" \"$out\"\n");
        file.close();
        ASSERT_TRUE(file.setPermissions(file.permissions() | QFile::ExeOwner));
    }

    const QString commandLine =
        QStringLiteral("\"%1\" \"%2\" \"two words\" plain \"a;b $(touch %3)\" \\\"q\\\"")
            .arg(script, output, marker);
    ASSERT_TRUE(CProcess::Execute(commandLine));

    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(output); }, kWaitMs));
    QFile recorded(output);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(recorded.readAll()),
              QStringLiteral("two words\nplain\na;b $(touch %1)\n\"q\"\n").arg(marker));
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(CProcess, ExecuteFailsForNothingToStart) {
    EXPECT_FALSE(CProcess::Execute(QString()));
    EXPECT_FALSE(CProcess::Execute(QStringLiteral("   ")));
    EXPECT_FALSE(CProcess::Execute(QStringLiteral("/nonexistent/tessaly-program --flag")));
}

TEST(CProcess, TerminateByNameEndsOnlyOurOwnChild) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    OutsideSleeper outside(folder.path());
    ASSERT_GT(outside.pid(), 0);
    ASSERT_TRUE(isRunning(outside.pid()));

    // No child of ours is called like that: the outside sleeper is refused.
    EXPECT_FALSE(CProcess::Terminate(QStringLiteral("sleep")));
    EXPECT_FALSE(CProcess::Terminate(platform::ChildId{outside.pid()}));

    ASSERT_TRUE(CProcess::Execute(QStringLiteral("sleep 30")));
    const QList<platform::ChildId> ours = childrenNamed(QStringLiteral("sleep"));
    ASSERT_EQ(ours.size(), 1);

    EXPECT_TRUE(CProcess::Terminate(QStringLiteral("LEE")));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !platform::ProcessLauncher::isChildRunning(ours.first()); }, kWaitMs));
    EXPECT_TRUE(isRunning(outside.pid()));
    EXPECT_FALSE(CProcess::Terminate(QStringLiteral("sleep")));
    EXPECT_TRUE(isRunning(outside.pid()));
}

// A program of the suite that this client did not start (the user or another
// program did) is ended by a part of its name; the same program file run from
// any other folder is not.
TEST(CProcess, TerminateByNameEndsAProgramOfTheSuiteThatWeDidNotStart) {
    QTemporaryDir suite;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(suite.isValid());
    ASSERT_TRUE(elsewhere.isValid());
    const QString program = suite.filePath(QStringLiteral("tessaly_sleeper"));
    const QString copy = elsewhere.filePath(QStringLiteral("tessaly_sleeper"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESSALY_SLEEPER), program));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESSALY_SLEEPER), copy));
    const ScopedProgramFolder programFolder(suite.path());

    testsupport::OutsideProcess other(copy, {copy});
    testsupport::OutsideProcess running(program, {program});
    ASSERT_TRUE(other.running());
    ASSERT_TRUE(running.running());

    EXPECT_FALSE(CProcess::Terminate(QStringLiteral("launcher")));
    EXPECT_TRUE(CProcess::Terminate(QStringLiteral("SLEEPER")));
    EXPECT_TRUE(running.waitForExit(kWaitMs));
    EXPECT_FALSE(CProcess::Terminate(QStringLiteral("SLEEPER")));
    EXPECT_TRUE(other.running());
}

TEST(CProcess, TerminateRefusesAnEmptyName) {
    ASSERT_TRUE(CProcess::Execute(QStringLiteral("sleep 30")));
    const QList<platform::ChildId> ours = childrenNamed(QStringLiteral("sleep"));
    ASSERT_FALSE(ours.isEmpty());
    EXPECT_FALSE(CProcess::Terminate(QString()));
    EXPECT_TRUE(platform::ProcessLauncher::isChildRunning(ours.first()));
    EXPECT_TRUE(CProcess::Terminate(ours.first()));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !platform::ProcessLauncher::isChildRunning(ours.first()); }, kWaitMs));
}

}  // namespace
