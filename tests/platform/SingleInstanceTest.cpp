#include <sys/stat.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/SingleInstance.h"

using platform::SingleInstance;

namespace {

constexpr int kWaitMs = 10000;
const QString kName = QStringLiteral("Tessaly001");

}  // namespace

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }

    // Another program holding (or trying) the guard, as in the real case.
    QByteArray startHolder(QProcess& holder) {
        holder.start(QStringLiteral(TESSALY_BUS_PEER),
                     {QStringLiteral("lock"), temp.path(), kName});
        if (!holder.waitForStarted(kWaitMs))
            return {};
        if (!QTest::qWaitFor([&] { return holder.canReadLine(); }, kWaitMs))
            return {};
        return holder.readLine().trimmed();
    }

    QTemporaryDir temp;
};

TEST_F(SingleInstanceTest, ASecondGuardIsDuplicatedAndTakesTheNameOverWhenTheFirstGoes) {
    auto first = std::make_unique<SingleInstance>(temp.path());
    ASSERT_FALSE(first->isDuplicated(kName));
    EXPECT_TRUE(first->holdsName());

    SingleInstance second(temp.path());
    EXPECT_TRUE(second.isDuplicated(kName));
    EXPECT_FALSE(second.holdsName());
    SingleInstance otherName(temp.path());
    EXPECT_FALSE(otherName.isDuplicated(QStringLiteral("Vistrel001")));

    // The duplicate goes on running, as a client does after it asked the old
    // one to end: once the old one is gone it holds the name itself.
    first.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.holdsName(); }, kWaitMs));
    SingleInstance third(temp.path());
    EXPECT_TRUE(third.isDuplicated(kName));
}

TEST_F(SingleInstanceTest, TheNameIsFreeAgainAfterTheHolderIsDestroyed) {
    {
        SingleInstance first(temp.path());
        ASSERT_FALSE(first.isDuplicated(kName));
    }
    SingleInstance again(temp.path());
    EXPECT_FALSE(again.isDuplicated(kName));
}

TEST_F(SingleInstanceTest, ALiveProgramHoldsItAndOneThatCrashedLeavesNothingThatCounts) {
    QProcess holder;
    ASSERT_EQ(startHolder(holder), QByteArray("held"));
    {
        SingleInstance guard(temp.path());
        EXPECT_TRUE(guard.isDuplicated(kName));
    }
    holder.kill();  // SIGKILL: no clean-up at all
    ASSERT_TRUE(holder.waitForFinished(kWaitMs));
    ASSERT_TRUE(QFile::exists(temp.path() + QStringLiteral("/Tessaly001.lock")));
    ASSERT_TRUE(QFile::exists(temp.path() + QStringLiteral("/Tessaly001")));

    SingleInstance guard(temp.path());
    EXPECT_FALSE(guard.isDuplicated(kName));
    QProcess late;
    EXPECT_EQ(startHolder(late), QByteArray("duplicated"));
    late.kill();
    late.waitForFinished(kWaitMs);
}

TEST(SingleInstanceFolderTest, WithoutARuntimeFolderTheNameCannotBeHeld) {
    // The runtime folder is empty text when it cannot be made private: that
    // is no folder at all, not the root folder.
    struct stat before {};
    ASSERT_EQ(::stat("/", &before), 0);
    {
        SingleInstance guard{QString()};
        EXPECT_TRUE(guard.isDuplicated(kName));
        EXPECT_FALSE(guard.holdsName());
        EXPECT_FALSE(QFile::exists(QStringLiteral("/Tessaly001.lock")));
    }
    struct stat after {};
    ASSERT_EQ(::stat("/", &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
}

TEST_F(SingleInstanceTest, ANameThatIsNotAPlainFileNameCannotBeHeld) {
    for (const char* bad : {"", "../Tessaly001", "a/b", ".lock", "Tessaly 001"}) {
        SingleInstance guard(temp.path());
        EXPECT_TRUE(guard.isDuplicated(QString::fromLatin1(bad))) << bad;
        EXPECT_FALSE(guard.holdsName()) << bad;
    }
}
