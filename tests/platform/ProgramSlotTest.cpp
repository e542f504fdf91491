#include <memory>
#include <set>
#include <vector>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/MessageDispatcher.h"
#include "platform/ProgramSlot.h"
#include "platform/WindowHandle.h"

using namespace platform;

namespace {

constexpr int kWaitMs = 10000;

// A second program holding a slot of `folder` until it is killed.
class SlotHolder {
public:
    explicit SlotHolder(const QString& folder) {
        process_.start(QStringLiteral(TESSALY_BUS_PEER), {QStringLiteral("slot"), folder});
    }
    ~SlotHolder() { kill(); }
    // The slot it took; -1 when it said nothing.
    int slot() {
        if (!process_.waitForStarted(kWaitMs) || !process_.waitForReadyRead(kWaitMs))
            return -1;
        const QByteArray line = process_.readLine().trimmed();
        return line.startsWith("slot ") ? line.mid(5).toInt() : -1;
    }
    void kill() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();  // no chance to clean up: the kernel must free the slot
            process_.waitForFinished(kWaitMs);
        }
    }

private:
    QProcess process_;
};

}  // namespace

TEST(ProgramSlotTest, ProgramsRunningAtOnceHoldDifferentSlotsAndADeadOnesSlotIsFreeAgain) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    std::vector<std::unique_ptr<SlotHolder>> holders;
    std::set<int> seen;
    for (int i = 0; i < 4; ++i) {
        holders.push_back(std::make_unique<SlotHolder>(runtime.path()));
        seen.insert(holders.back()->slot());
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));

    holders[1]->kill();  // slot 2; killed, so only the kernel can have freed it
    SlotHolder next(runtime.path());
    EXPECT_EQ(next.slot(), 2);
    ProgramSlot inThisProcess(runtime.path());
    EXPECT_EQ(inThisProcess.number(), 5u);
}

TEST(ProgramSlotTest, TakersInOneProcessCountAsSeparateHoldersUpToTheLastSlot) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    std::vector<std::unique_ptr<ProgramSlot>> taken;
    for (std::uint32_t expected = 1; expected <= WindowHandle::kMaxSlot; ++expected) {
        taken.push_back(std::make_unique<ProgramSlot>(runtime.path()));
        ASSERT_EQ(taken.back()->number(), expected);
    }
    EXPECT_EQ(ProgramSlot(runtime.path()).number(), 0u);  // all taken
    taken[41].reset();
    EXPECT_EQ(ProgramSlot(runtime.path()).number(), 42u);
}

TEST(ProgramSlotTest, NoFolderMeansNoSlot) {
    EXPECT_EQ(ProgramSlot(QString()).number(), 0u);
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QFile blocker(runtime.path() + QStringLiteral("/slots"));  // a file where the folder goes
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    EXPECT_EQ(ProgramSlot(runtime.path()).number(), 0u);
}

TEST(ProgramSlotTest, ThisProgramHasASlotAndItsHandlesCarryIt) {
    const std::uint32_t slot = ProgramSlot::current();
    ASSERT_GE(slot, 1u);
    ASSERT_LE(slot, WindowHandle::kMaxSlot);
    EXPECT_EQ(MessageDispatcher::programSlot(), slot);
    EXPECT_EQ(ProgramSlot::current(), slot);  // kept for the process's life
}

namespace {

// A program of the suite started in a runtime folder of its own, so that it
// takes slot 1 there: the handle of its one window, or the null handle.
class WindowProgram {
public:
    WindowProgram(const QString& runtime, const QString& busFolder) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        process_.setProcessEnvironment(environment);
        process_.start(QStringLiteral(TESSALY_BUS_PEER),
                       {QStringLiteral("window"), busFolder, QStringLiteral("Tessaly_Test"),
                        QStringLiteral("창")});
    }
    ~WindowProgram() { kill(); }
    WindowHandle window() {
        if (!process_.waitForStarted(kWaitMs) || !process_.waitForReadyRead(kWaitMs))
            return {};
        const QByteArray line = process_.readLine().trimmed();
        return line.startsWith("ready ") ? WindowHandle::fromText(QString::fromLatin1(line.mid(6)))
                                         : WindowHandle();
    }
    void kill() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(kWaitMs);
        }
    }

private:
    QProcess process_;
};

}  // namespace

TEST(ProgramSlotTest, AProgramStartedInTheSlotOfOneThatEndedGivesOutOtherHandles) {
    QTemporaryDir runtime;
    QTemporaryDir bus;
    ASSERT_TRUE(runtime.isValid());
    ASSERT_TRUE(bus.isValid());
    std::vector<WindowHandle> windows;
    for (int start = 0; start < 3; ++start) {
        WindowProgram program(runtime.path(), bus.path());
        windows.push_back(program.window());
        program.kill();  // it ends without a word: only its record tells the next start
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
        ASSERT_FALSE(windows[i].isNull()) << i;
        EXPECT_EQ(windows[i].slot(), 1u) << i;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(windows[i], windows[j]) << i << " " << j;
    }
}

TEST(ProgramSlotTest, EachStartBeginsAfterEverythingTheLastOneReserved) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    std::set<std::uint32_t> firstStart;
    ProgramSlot::Start reserved;
    {
        ProgramSlot slot(runtime.path());
        ASSERT_EQ(slot.number(), 1u);
        // Past the first block, so that a second reservation is recorded.
        for (std::uint32_t i = 0; i < ProgramSlot::kSerialBlock + 3; ++i)
            firstStart.insert(slot.takeSerial());
        EXPECT_EQ(firstStart.size(), ProgramSlot::kSerialBlock + 3);
        reserved = slot.start();
        EXPECT_EQ(reserved.reserved, 2 * ProgramSlot::kSerialBlock);
        const auto seen = ProgramSlot::runningStart(runtime.path(), 1);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->first, reserved.first);
        EXPECT_EQ(seen->reserved, reserved.reserved);
    }
    EXPECT_FALSE(ProgramSlot::runningStart(runtime.path(), 1));  // nobody holds it

    ProgramSlot next(runtime.path());
    ASSERT_EQ(next.number(), 1u);
    const auto running = ProgramSlot::runningStart(runtime.path(), 1);
    ASSERT_TRUE(running);
    EXPECT_EQ(running->first, reserved.first + reserved.reserved);
    const std::uint32_t serial = next.takeSerial();
    EXPECT_EQ(serial, running->first);
    EXPECT_FALSE(firstStart.contains(serial));
    EXPECT_TRUE(running->covers(serial));
    for (const std::uint32_t old : {*firstStart.begin(), *firstStart.rbegin()})
        EXPECT_FALSE(running->covers(old)) << old;
    EXPECT_FALSE(ProgramSlot::runningStart(runtime.path(), 2));
    EXPECT_FALSE(ProgramSlot::runningStart(QString(), 1));
}

TEST(ProgramSlotTest, SerialsWrapPastTheTopAndAStartNeverHandsOneOutTwice) {
    struct Case {
        ProgramSlot::Start start;
        std::uint32_t serial;
        bool covered;
    };
    constexpr std::uint32_t top = WindowHandle::kMaxSerial;
    const Case cases[] = {
        {{1, 0}, 1, false},
        {{1, 1}, 1, true},
        {{1, 1}, 2, false},
        {{top - 1, 4}, top - 1, true},
        {{top - 1, 4}, top, true},
        {{top - 1, 4}, 1, true},
        {{top - 1, 4}, 2, true},
        {{top - 1, 4}, 3, false},
        {{top - 1, 4}, top - 2, false},
        {{500, top}, 499, true},  // every serial, once
        {{500, top}, 0, false},
        {{500, top}, top + 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.start.covers(c.serial), c.covered)
            << c.start.first << "+" << c.start.reserved << " " << c.serial;
    }

    // A start that begins near the top goes on at 1.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    ASSERT_TRUE(QDir().mkpath(runtime.path() + QStringLiteral("/slots")));
    QFile record(runtime.path() + QStringLiteral("/slots/1.lock"));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write(QByteArray::number(top - 1) + " 00000001\n");
    record.close();
    ProgramSlot slot(runtime.path());
    ASSERT_EQ(slot.number(), 1u);
    EXPECT_EQ(slot.takeSerial(), top);
    EXPECT_EQ(slot.takeSerial(), 1u);
    EXPECT_EQ(slot.takeSerial(), 2u);
}
