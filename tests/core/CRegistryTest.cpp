#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/CRegistry.h"
#include "platform/RegistryStore.h"

namespace {

class CRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        platform::RegistryStore::setUserStorePath(folder_.filePath(QStringLiteral("registry.ini")));
    }
    void TearDown() override { platform::RegistryStore::setUserStorePath(QString()); }

    QTemporaryDir folder_;
};

TEST_F(CRegistryTest, ValuesLiveUnderTheClientKeyOfTheCurrentUser) {
    ASSERT_TRUE(CRegistry::SetValue(QStringLiteral("Day"), QStringLiteral("1767225600")));
    EXPECT_EQ(CRegistry::GetValue(QStringLiteral("Day")), QStringLiteral("1767225600"));
    EXPECT_EQ(platform::RegistryStore::user().value(platform::RegistryRoot::CurrentUser,
                                                    QStringLiteral("SOFTWARE\\Tessaly"),
                                                    QStringLiteral("Day")),
              QStringLiteral("1767225600"));
    EXPECT_FALSE(platform::RegistryStore::user()
                     .value(platform::RegistryRoot::LocalMachine,
                            QStringLiteral("SOFTWARE\\Tessaly"), QStringLiteral("Day"))
                     .has_value());
}

TEST_F(CRegistryTest, AbsentOrEmptyValueReadsEmpty) {
    EXPECT_EQ(CRegistry::GetValue(QStringLiteral("Number")), QString());
    ASSERT_TRUE(CRegistry::SetValue(QStringLiteral("Number"), QString()));
    EXPECT_EQ(CRegistry::GetValue(QStringLiteral("Number")), QString());
}

TEST_F(CRegistryTest, OverwritesAndKeepsKoreanText) {
    ASSERT_TRUE(CRegistry::SetValue(QStringLiteral("ServerList"), QStringLiteral("old")));
    ASSERT_TRUE(CRegistry::SetValue(QStringLiteral("ServerList"), QStringLiteral("본사;지사")));
    EXPECT_EQ(CRegistry::GetValue(QStringLiteral("ServerList")), QStringLiteral("본사;지사"));
    EXPECT_EQ(CRegistry::GetValue(QStringLiteral("RecentlyUserId")), QString());
}

TEST_F(CRegistryTest, SetValueReportsAStoreThatCannotBeWritten) {
    // The store's file would have to be created below a plain file.
    QFile blocker(folder_.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    platform::RegistryStore::setUserStorePath(folder_.filePath(QStringLiteral("blocker/r.ini")));
    EXPECT_FALSE(CRegistry::SetValue(QStringLiteral("Day"), QStringLiteral("1")));
    EXPECT_EQ(CRegistry::GetValue(QStringLiteral("Day")), QString());
}

}  // namespace
