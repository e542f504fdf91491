// The secret store where the desktop has none: the session bus points at a
// socket nobody listens on, as on a machine without a desktop session.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/mainwnd/KeychainPasswordStore.h"
#include "core/CLogFile.h"

TEST(KeychainPasswordStoreTest, WithoutASecretStoreNothingIsSavedAndTheLogKeepsNoPassword) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray oldBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            ("unix:path=" + folder.filePath(QStringLiteral("no-bus"))).toUtf8());
    const QString logPath = folder.filePath(QStringLiteral("password.log"));
    CLogFile::Instance().Open(logPath, false);

    KeychainPasswordStore store;
    store.save(QStringLiteral("kimmj"), QStringLiteral("s3cret!"));
    EXPECT_TRUE(store.load(QStringLiteral("kimmj")).isEmpty());
    store.forget(QStringLiteral("kimmj"));
    EXPECT_TRUE(store.load(QStringLiteral("kimmj")).isEmpty());
    CLogFile::Instance().Close();
    qputenv("DBUS_SESSION_BUS_ADDRESS", oldBus);

    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    EXPECT_TRUE(lines.contains("[ PASSWORD ] save kimmj")) << lines.constData();
    EXPECT_FALSE(lines.contains("s3cret!")) << lines.constData();
}
