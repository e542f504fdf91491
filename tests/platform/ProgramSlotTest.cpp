#include <memory>
#include <set>
#include <vector>

#include <QFile>
#include <QProcess>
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
