#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/RegistryStore.h"

using platform::RegistryRoot;
using platform::RegistryStore;

namespace {

class RegistryStoreTest : public ::testing::Test {
protected:
    QString storePath() const { return dir_.filePath(QStringLiteral("tessaly/registry.ini")); }

    QByteArray stored() const {
        QFile file(storePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }

    QTemporaryDir dir_;
    RegistryStore store_{storePath()};
};

const QString kKey = QStringLiteral("SOFTWARE\\Tessaly");

TEST_F(RegistryStoreTest, ValuesLiveInOneSectionPerKey) {
    ASSERT_TRUE(store_.setValue(RegistryRoot::CurrentUser, kKey, QStringLiteral("RecentlyUserId"),
                                QStringLiteral("홍길동")));
    ASSERT_TRUE(store_.setValue(RegistryRoot::LocalMachine, kKey, QStringLiteral("Day"),
                                QStringLiteral("20260101")));
    EXPECT_EQ(stored(), QByteArray("[HKEY_CURRENT_USER\\SOFTWARE\\Tessaly]\r\n"
                                   "RecentlyUserId=\xC8\xAB\xB1\xE6\xB5\xBF\r\n"
                                   "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessaly]\r\n"
                                   "Day=20260101\r\n"));
    EXPECT_EQ(store_.value(RegistryRoot::CurrentUser, kKey, QStringLiteral("RecentlyUserId")),
              QStringLiteral("홍길동"));
}

TEST_F(RegistryStoreTest, KeyPathsAndNamesIgnoreCaseAndEdgeBackslashes) {
    ASSERT_TRUE(store_.setValue(RegistryRoot::CurrentUser, kKey, QStringLiteral("Number"),
                                QStringLiteral("3")));
    EXPECT_EQ(store_.value(RegistryRoot::CurrentUser, QStringLiteral("software\\TESSALY\\"),
                           QStringLiteral("number")),
              QStringLiteral("3"));
    EXPECT_EQ(store_.value(RegistryRoot::LocalMachine, kKey, QStringLiteral("Number")),
              std::nullopt);
    EXPECT_EQ(store_.value(RegistryRoot::CurrentUser, QStringLiteral("SOFTWARE\\Other"),
                           QStringLiteral("Number")),
              std::nullopt);
}

TEST_F(RegistryStoreTest, RemovesValues) {
    ASSERT_TRUE(store_.setValue(RegistryRoot::CurrentUser, kKey, QStringLiteral("ServerList"),
                                QStringLiteral("a;b")));
    ASSERT_TRUE(store_.removeValue(RegistryRoot::CurrentUser, kKey, QStringLiteral("serverlist")));
    EXPECT_EQ(store_.value(RegistryRoot::CurrentUser, kKey, QStringLiteral("ServerList")),
              std::nullopt);
    EXPECT_TRUE(store_.removeValue(RegistryRoot::CurrentUser, kKey, QStringLiteral("ServerList")));
}

TEST_F(RegistryStoreTest, StoreFolderAndFileAreTheUsersAlone) {
    ASSERT_TRUE(store_.setValue(RegistryRoot::CurrentUser, kKey, QStringLiteral("Day"),
                                QStringLiteral("1")));
    struct stat info {};
    ASSERT_EQ(
        ::stat(QFile::encodeName(dir_.filePath(QStringLiteral("tessaly"))).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(storePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(RegistryStoreTest, MultiLineValueIsRefused) {
    EXPECT_FALSE(store_.setValue(RegistryRoot::CurrentUser, kKey, QStringLiteral("ServerList"),
                                 QStringLiteral("a\nb")));
    EXPECT_EQ(store_.value(RegistryRoot::CurrentUser, kKey, QStringLiteral("ServerList")),
              std::nullopt);
}

TEST_F(RegistryStoreTest, ValuesReadBackAsSet) {
    const QString values[] = {
        QString(),
        QStringLiteral(" "),
        QStringLiteral("\""),
        QStringLiteral("\"\""),
        QStringLiteral("a\"b"),
        QStringLiteral("  padded  "),
        QStringLiteral("\"quoted\""),
        QStringLiteral(" \"quoted\" "),
        QStringLiteral("C:\\Program Files\\Tessaly\\"),
        QStringLiteral("홍길동"),
        QStringLiteral(" 메신저 설정 "),
    };
    for (const QString& value : values) {
        ASSERT_TRUE(
            store_.setValue(RegistryRoot::CurrentUser, kKey, QStringLiteral("Value"), value))
            << value.toStdString();
        EXPECT_EQ(store_.value(RegistryRoot::CurrentUser, kKey, QStringLiteral("Value")), value)
            << value.toStdString();
    }
}

TEST_F(RegistryStoreTest, ValueThatCannotReadBackIsRefused) {
    ASSERT_TRUE(store_.setValue(RegistryRoot::CurrentUser, kKey, QStringLiteral("Name"),
                                QStringLiteral("old")));
    EXPECT_FALSE(store_.setValue(RegistryRoot::CurrentUser, kKey, QStringLiteral("Name"),
                                 QStringLiteral("snow \u2603 man")));
    EXPECT_EQ(store_.value(RegistryRoot::CurrentUser, kKey, QStringLiteral("Name")),
              QStringLiteral("old"));
}

TEST_F(RegistryStoreTest, UserStoreFollowsTheNamedPath) {
    RegistryStore::setUserStorePath(storePath());
    ASSERT_TRUE(RegistryStore::user().setValue(RegistryRoot::CurrentUser, kKey,
                                               QStringLiteral("Day"), QStringLiteral("7")));
    EXPECT_EQ(store_.value(RegistryRoot::CurrentUser, kKey, QStringLiteral("Day")),
              QStringLiteral("7"));

    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("config"))));
    RegistryStore::setUserStorePath(QString());
    EXPECT_EQ(RegistryStore::user().filePath(),
              dir_.filePath(QStringLiteral("config/tessaly/registry.ini")));
    if (oldConfig.isEmpty()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
}

}  // namespace

TEST_F(RegistryStoreTest, SubKeysAreTheNamesRightBelowAKeyEachOnce) {
    const QString mail = QStringLiteral("SOFTWARE\\Clients\\Mail");
    const auto set = [this](RegistryRoot root, const QString& key) {
        ASSERT_TRUE(store_.setValue(root, key, QStringLiteral("@"), QStringLiteral("x")));
    };
    set(RegistryRoot::LocalMachine, mail + QStringLiteral("\\Thunderbird\\shell\\open\\command"));
    set(RegistryRoot::LocalMachine, mail + QStringLiteral("\\메일\\Protocols"));
    set(RegistryRoot::LocalMachine, mail + QStringLiteral("\\thunderbird"));
    set(RegistryRoot::LocalMachine, mail);
    set(RegistryRoot::LocalMachine, QStringLiteral("SOFTWARE\\Clients\\MailBox\\Other"));
    set(RegistryRoot::CurrentUser, mail + QStringLiteral("\\UserOnly"));

    EXPECT_EQ(store_.subKeyNames(RegistryRoot::LocalMachine, mail + QStringLiteral("\\")),
              QStringList({QStringLiteral("Thunderbird"), QStringLiteral("메일")}));
    EXPECT_EQ(store_.subKeyNames(RegistryRoot::CurrentUser, mail),
              QStringList{QStringLiteral("UserOnly")});
    EXPECT_TRUE(
        store_.subKeyNames(RegistryRoot::LocalMachine, mail + QStringLiteral("\\None")).isEmpty());
}

TEST_F(RegistryStoreTest, KeysAreMadeAndRemovedWithTheirOwnValuesOnly) {
    const QString key = QStringLiteral("SOFTWARE\\Classes\\Sample");
    const QString flag = key + QStringLiteral("\\Flag");
    ASSERT_TRUE(store_.createKey(RegistryRoot::LocalMachine, flag));
    ASSERT_TRUE(store_.createKey(RegistryRoot::LocalMachine, flag.toUpper()));
    EXPECT_EQ(stored(), QByteArray("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Sample\\Flag]\r\n"));
    EXPECT_EQ(store_.subKeyNames(RegistryRoot::LocalMachine, key),
              QStringList{QStringLiteral("Flag")});
    EXPECT_TRUE(store_.valueNames(RegistryRoot::LocalMachine, flag).isEmpty());

    ASSERT_TRUE(
        store_.setValue(RegistryRoot::LocalMachine, key, QStringLiteral("@"), QStringLiteral("x")));
    ASSERT_TRUE(store_.setValue(RegistryRoot::LocalMachine, key, QStringLiteral("Kind"),
                                QStringLiteral("y")));
    ASSERT_TRUE(store_.setValue(RegistryRoot::CurrentUser, key, QStringLiteral("Kind"),
                                QStringLiteral("z")));
    EXPECT_EQ(store_.valueNames(RegistryRoot::LocalMachine, key),
              QStringList({QStringLiteral("@"), QStringLiteral("Kind")}));

    ASSERT_TRUE(store_.removeKey(RegistryRoot::LocalMachine, key));
    EXPECT_TRUE(store_.valueNames(RegistryRoot::LocalMachine, key).isEmpty());
    EXPECT_EQ(store_.subKeyNames(RegistryRoot::LocalMachine, key),
              QStringList{QStringLiteral("Flag")});
    EXPECT_EQ(store_.value(RegistryRoot::CurrentUser, key, QStringLiteral("Kind")),
              QStringLiteral("z"));

    ASSERT_TRUE(store_.removeKey(RegistryRoot::LocalMachine, flag));
    EXPECT_TRUE(store_.subKeyNames(RegistryRoot::LocalMachine, key).isEmpty());
    EXPECT_TRUE(store_.removeKey(RegistryRoot::LocalMachine, flag));
    EXPECT_FALSE(store_.createKey(RegistryRoot::LocalMachine, QStringLiteral("Bad\nName")));
}
