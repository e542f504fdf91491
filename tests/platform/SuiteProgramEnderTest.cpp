#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/Folders.h"
#include "platform/SuiteProgramEnder.h"
#include "tests/platform/TestThreads.h"
#include "tests/support/OutsideProcess.h"

using platform::Folders;
using platform::SuiteProgramEnder;
using testsupport::OutsideProcess;
using Instances = platform::SuiteProgramEnder::Instances;

namespace {

const QString kProgram = QStringLiteral("tessaly_sleeper");
// Once the signal has been sent the process dies at once; this bounds a
// machine busy with other tests.
constexpr int kExitMs = platform::test::kBoundMs;

QString executableOf(pid_t pid) {
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
}

// A program folder holding a copy of the sleeper, and a second folder with
// another copy of the same file, as the suite's programs would be copied
// elsewhere. Each test has its own copies, so tests running in parallel never
// see each other's sleepers.
class SuiteProgramEnderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(programDir_.isValid());
        ASSERT_TRUE(otherDir_.isValid());
        ASSERT_TRUE(QFile::copy(QStringLiteral(TESSALY_SLEEPER), suiteProgram()));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TESSALY_SLEEPER), otherCopy()));
        Folders::setProgramFolderOverride(programDir_.path());
    }
    void TearDown() override { Folders::setProgramFolderOverride(QString()); }

    QString suiteProgram() const { return programDir_.filePath(kProgram); }
    QString otherCopy() const { return otherDir_.filePath(kProgram); }

    // Runs a program and fails the test when it does not come up.
    std::unique_ptr<OutsideProcess> run(const QString& program, const QStringList& argv) {
        auto process = std::make_unique<OutsideProcess>(program, argv);
        EXPECT_TRUE(process->started()) << program.toStdString();
        return process;
    }
    std::unique_ptr<OutsideProcess> runSuiteProgram() {
        return run(suiteProgram(), {suiteProgram()});
    }

    QTemporaryDir programDir_;
    QTemporaryDir otherDir_;
};

TEST_F(SuiteProgramEnderTest, EndsTheProgramRunFromTheProgramFolder) {
    auto suite = runSuiteProgram();
    ASSERT_TRUE(suite->running());

    EXPECT_EQ(SuiteProgramEnder::end(kProgram, Instances::All), 1);
    ASSERT_TRUE(suite->waitForExit(kExitMs));
    EXPECT_TRUE(suite->endedBySignal(SIGTERM));
    EXPECT_EQ(SuiteProgramEnder::end(kProgram, Instances::All), 0);
}

TEST_F(SuiteProgramEnderTest, LeavesTheSameFileRunFromAnotherFolder) {
    auto copy = run(otherCopy(), {otherCopy()});
    auto suite = runSuiteProgram();
    ASSERT_TRUE(copy->running());

    EXPECT_EQ(SuiteProgramEnder::end(kProgram, Instances::All), 1);
    ASSERT_TRUE(suite->waitForExit(kExitMs));
    EXPECT_TRUE(copy->running());
}

TEST_F(SuiteProgramEnderTest, LeavesAProcessThatOnlyCallsItselfByTheName) {
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(sleep.isEmpty());
    // Its argv[0] is the program file of the suite; its executable is another file.
    auto impostor = run(sleep, {suiteProgram(), QStringLiteral("30")});
    auto copy = run(otherCopy(), {suiteProgram()});
    ASSERT_TRUE(impostor->running());
    ASSERT_TRUE(copy->running());

    EXPECT_EQ(SuiteProgramEnder::end(kProgram, Instances::All), 0);
    // One that is ended shows that a signal sent to the others would have landed.
    auto suite = runSuiteProgram();
    EXPECT_EQ(SuiteProgramEnder::end(kProgram, Instances::All), 1);
    ASSERT_TRUE(suite->waitForExit(kExitMs));
    EXPECT_TRUE(impostor->running());
    EXPECT_TRUE(copy->running());
}

TEST_F(SuiteProgramEnderTest, LeavesTheProgramRunByAnotherUser) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "running a program as another user needs root";
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    ASSERT_FALSE(setpriv.isEmpty());
    // The other user must be able to reach and run the program file.
    ASSERT_EQ(::chmod(QFile::encodeName(programDir_.path()).constData(), 0755), 0);
    constexpr const char* kNobody = "65534";
    auto foreign = run(setpriv, {setpriv, QStringLiteral("--reuid=%1").arg(kNobody),
                                 QStringLiteral("--regid=%1").arg(kNobody),
                                 QStringLiteral("--clear-groups"), suiteProgram()});
    const QString canonical = QFileInfo(suiteProgram()).canonicalFilePath();
    ASSERT_TRUE(platform::test::pollUntil(
        [&] { return !foreign->running() || executableOf(foreign->pid()) == canonical; }));
    ASSERT_TRUE(foreign->running()) << "the program did not run as the other user";

    EXPECT_EQ(SuiteProgramEnder::end(kProgram, Instances::All), 0);
    auto suite = runSuiteProgram();
    EXPECT_EQ(SuiteProgramEnder::end(kProgram, Instances::All), 1);
    ASSERT_TRUE(suite->waitForExit(kExitMs));
    EXPECT_TRUE(foreign->running());
}

TEST_F(SuiteProgramEnderTest, EndsTheFirstInstanceOrAll) {
    auto first = runSuiteProgram();
    auto second = runSuiteProgram();
    auto third = runSuiteProgram();

    // The lowest process id is the first.
    OutsideProcess* lowest = first.get();
    for (OutsideProcess* process : {second.get(), third.get()}) {
        if (process->pid() < lowest->pid())
            lowest = process;
    }
    EXPECT_EQ(SuiteProgramEnder::end(kProgram, Instances::First), 1);
    ASSERT_TRUE(lowest->waitForExit(kExitMs));
    int stillRunning = 0;
    for (OutsideProcess* process : {first.get(), second.get(), third.get()})
        stillRunning += process->running() ? 1 : 0;
    EXPECT_EQ(stillRunning, 2);

    EXPECT_EQ(SuiteProgramEnder::end(kProgram, Instances::All), 2);
    for (OutsideProcess* process : {first.get(), second.get(), third.get()})
        EXPECT_TRUE(process->waitForExit(kExitMs));
}

TEST_F(SuiteProgramEnderTest, FindsTheProgramThroughALinkedProgramFolder) {
    QTemporaryDir linkDir;
    ASSERT_TRUE(linkDir.isValid());
    const QString link = linkDir.filePath(QStringLiteral("suite"));
    ASSERT_TRUE(QFile::link(programDir_.path(), link));
    Folders::setProgramFolderOverride(link);
    auto suite = runSuiteProgram();

    EXPECT_EQ(SuiteProgramEnder::end(kProgram, Instances::All), 1);
    EXPECT_TRUE(suite->waitForExit(kExitMs));
}

TEST_F(SuiteProgramEnderTest, RefusesNamesThatAreNotPlainFileNames) {
    auto suite = runSuiteProgram();
    auto copy = run(otherCopy(), {otherCopy()});
    const QString outside =
        QStringLiteral("../") + QFileInfo(otherDir_.path()).fileName() + u'/' + kProgram;
    for (const QString& name : {QString(), QStringLiteral("."), QStringLiteral(".."), outside,
                                otherCopy(), QStringLiteral("tessaly_") + QChar(0)}) {
        EXPECT_EQ(SuiteProgramEnder::end(name, Instances::All), 0) << name.toStdString();
    }
    EXPECT_TRUE(suite->running());
    EXPECT_TRUE(copy->running());
}

TEST_F(SuiteProgramEnderTest, NoProgramFolderEndsNothing) {
    auto suite = runSuiteProgram();
    Folders::setProgramFolderOverride(programDir_.filePath(QStringLiteral("missing")));
    EXPECT_EQ(SuiteProgramEnder::end(kProgram, Instances::All), 0);
    EXPECT_TRUE(suite->running());
}

}  // namespace
