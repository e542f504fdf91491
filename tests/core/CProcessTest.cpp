#include <csignal>
#include <unistd.h>

#include <QDir>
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

// Only the exact program file of the suite's folder, or a child started from
// a file of exactly that name, is found.
TEST(CProcess, FindsOnlyTheExactProgramFileOfTheSuite) {
    QTemporaryDir suite;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(suite.isValid());
    ASSERT_TRUE(elsewhere.isValid());
    const QString program = suite.filePath(QStringLiteral("tessaly_sleeper"));
    const QString longer = suite.filePath(QStringLiteral("tessaly_sleeper_two"));
    const QString copy = elsewhere.filePath(QStringLiteral("tessaly_idle"));
    for (const QString& path : {program, longer, copy})
        ASSERT_TRUE(QFile::copy(QStringLiteral(TESSALY_SLEEPER), path));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESSALY_SLEEPER),
                            suite.filePath(QStringLiteral("tessaly_idle"))));
    const ScopedProgramFolder programFolder(suite.path());

    // The suite's own tessaly_idle is not running, only a copy elsewhere.
    testsupport::OutsideProcess other(copy, {copy});
    testsupport::OutsideProcess running(longer, {program});
    ASSERT_TRUE(other.running());
    ASSERT_TRUE(running.running());
    EXPECT_FALSE(CProcess::IsRunning(QStringLiteral("tessaly_idle")));
    EXPECT_FALSE(CProcess::IsRunning(QStringLiteral("tessaly_sleeper")));
    EXPECT_TRUE(CProcess::IsRunning(QStringLiteral("tessaly_sleeper_two")));
    EXPECT_EQ(CProcess::FindProcess(QStringLiteral("tessaly_sleeper_two")), qint64(running.pid()));

    testsupport::OutsideProcess exact(program, {program});
    ASSERT_TRUE(exact.running());
    EXPECT_EQ(CProcess::FindProcess(QStringLiteral("tessaly_sleeper")), qint64(exact.pid()));
    for (const char* name : {"", "TESSALY_SLEEPER", "sleeper", "tessaly_sleepe", "tessaly_sleeper2",
                             "../tessaly_sleeper", "tessaly_sleeper/"}) {
        EXPECT_FALSE(CProcess::IsRunning(QString::fromLatin1(name))) << name;
        EXPECT_EQ(CProcess::FindProcess(QString::fromLatin1(name)), std::nullopt) << name;
    }
}

TEST(CProcess, FindsAChildByItsProgramFileName) {
    ASSERT_TRUE(CProcess::Execute(QStringLiteral("sleep 30")));
    const QList<platform::ChildId> ours = childrenNamed(QStringLiteral("sleep"));
    ASSERT_EQ(ours.size(), 1);
    EXPECT_EQ(CProcess::FindProcess(QStringLiteral("sleep")), ours.first());
    EXPECT_TRUE(CProcess::IsRunning(QStringLiteral("sleep")));
    EXPECT_FALSE(CProcess::IsRunning(QStringLiteral("slee")));
    EXPECT_FALSE(CProcess::IsRunning(QStringLiteral("SLEEP")));
    ASSERT_TRUE(CProcess::Terminate(ours.first()));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !platform::ProcessLauncher::isChildRunning(ours.first()); }, kWaitMs));
    EXPECT_FALSE(CProcess::IsRunning(QStringLiteral("sleep")));
}

TEST(CProcess, MayUpdateOnlyAWritableFolderOutsideTheSystemFolders) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString readOnly = folder.filePath(QStringLiteral("read-only"));
    ASSERT_TRUE(QDir().mkpath(readOnly));
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
    const QString linkToUsr = folder.filePath(QStringLiteral("usr-link"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin"), linkToUsr));

    EXPECT_TRUE(CProcess::MayUpdateFolder(folder.path()));
    EXPECT_TRUE(CProcess::MayUpdateFolder(folder.path() + u'/'));
    // Root may write anywhere, but never updates the system's folders.
    EXPECT_EQ(CProcess::MayUpdateFolder(readOnly), ::geteuid() == 0);
    for (const QString& system :
         {QStringLiteral("/usr"), QStringLiteral("/usr/bin/"), QStringLiteral("/opt"), linkToUsr}) {
        EXPECT_FALSE(CProcess::MayUpdateFolder(system)) << system.toStdString();
    }
    EXPECT_FALSE(CProcess::MayUpdateFolder(folder.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(CProcess::MayUpdateFolder(QString()));
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(CProcess, IsElevatedAsksTheProgramFolderOrTheTestsProbe) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        const ScopedProgramFolder programFolder(folder.path());
        EXPECT_TRUE(CProcess::IsElevated());
    }
    {
        const ScopedProgramFolder programFolder(QStringLiteral("/usr/bin"));
        EXPECT_FALSE(CProcess::IsElevated());
        CProcess::SetElevationProbe([] { return true; });
        EXPECT_TRUE(CProcess::IsElevated());
        CProcess::SetElevationProbe(nullptr);
        EXPECT_FALSE(CProcess::IsElevated());
    }
    CProcess::SetElevationProbe([] { return false; });
    const ScopedProgramFolder programFolder(folder.path());
    EXPECT_FALSE(CProcess::IsElevated());
    CProcess::SetElevationProbe(nullptr);
}

}  // namespace
