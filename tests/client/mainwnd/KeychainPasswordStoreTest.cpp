// The secret store where the desktop has none (the session bus points at a
// socket nobody listens on, as on a machine without a desktop session), and
// one that takes every request and never answers, on a bus of the test's own.
#include <optional>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "client/mainwnd/KeychainPasswordStore.h"
#include "core/CLogFile.h"
#include "tests/platform/PrivateSessionBus.h"

namespace {

constexpr int kWaitMs = 20000;

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The desktop's secret service as a program that has hung: it owns the
// name, takes every call and answers none.
class SilentSecretService final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return QString(); }
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override {
        ++calls;
        return true;
    }
    int calls = 0;
};

}  // namespace

TEST(KeychainPasswordStoreTest, WithoutASecretStoreNothingIsSavedAndTheLogKeepsNoPassword) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray oldBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            ("unix:path=" + folder.filePath(QStringLiteral("no-bus"))).toUtf8());
    const QString logPath = folder.filePath(QStringLiteral("password.log"));
    CLogFile::Instance().Open(logPath, false);

    KeychainPasswordStore store;
    std::optional<bool> kept;
    store.save(QStringLiteral("kimmj"), QStringLiteral("s3cret!"), [&](bool k) { kept = k; });
    std::optional<QString> loaded;
    store.load(QStringLiteral("kimmj"), [&](const QString& password) { loaded = password; });
    // The requests run in order: the load's answer comes after the save's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.has_value(); }, kWaitMs));
    EXPECT_TRUE(loaded->isEmpty());
    EXPECT_EQ(kept, false) << "the save says that nothing was kept";
    loaded.reset();
    store.forget(QStringLiteral("kimmj"));
    store.load(QStringLiteral("kimmj"), [&](const QString& password) { loaded = password; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.has_value(); }, kWaitMs));
    EXPECT_TRUE(loaded->isEmpty());
    CLogFile::Instance().Close();
    qputenv("DBUS_SESSION_BUS_ADDRESS", oldBus);

    const QByteArray lines = fileBytes(logPath);
    EXPECT_TRUE(lines.contains("[ PASSWORD ] save kimmj")) << lines.constData();
    EXPECT_FALSE(lines.contains("s3cret!")) << lines.constData();
}

// The store runs in a caller program of its own (see its file), on a bus
// whose secret service is the silent one.
class KeychainPasswordStoreBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.installed()) << "dbus-daemon is not installed";
        ASSERT_TRUE(bus.running()) << bus.log().constData();
        ASSERT_TRUE(folder.isValid());
        QDBusConnection connection = bus.connection();
        ASSERT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.secrets")));
        ASSERT_TRUE(connection.registerVirtualObject(QStringLiteral("/org/freedesktop/secrets"),
                                                     &secrets, QDBusConnection::SubPath));
    }
    void TearDown() override { platform::test::stop(caller); }

    // Starts the caller with the bus as its session bus, on a desktop that
    // names no particular kind: the store is the freedesktop secret service.
    void startCaller(int answerBoundMs) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID"})
            environment.remove(QString::fromLatin1(name));
        caller.setProcessEnvironment(environment);
        caller.start(QStringLiteral(TESSALY_SECRET_STORE_CALLER),
                     {QString::number(answerBoundMs), logPath});
    }
    // Waits, running this thread's events (the silent service lives on
    // them), for the caller's line that begins with `word`.
    std::optional<QString> lineOf(const QString& word) {
        std::optional<QString> found;
        const bool came = QTest::qWaitFor(
            [&] {
                while (caller.canReadLine())
                    lines.append(QString::fromUtf8(caller.readLine()).trimmed());
                for (const QString& line : std::as_const(lines)) {
                    if (line == word || line.startsWith(word + u' '))
                        found = line;
                }
                return found.has_value() || caller.state() == QProcess::NotRunning;
            },
            kWaitMs);
        if (!came || !found)
            ADD_FAILURE() << "no line " << word.toStdString()
                          << " in: " << lines.join(u'|').toStdString();
        return found;
    }

    platform::test::PrivateSessionBus bus;
    SilentSecretService secrets;
    QTemporaryDir folder;
    QString logPath = folder.filePath(QStringLiteral("password.log"));
    QProcess caller;
    QStringList lines;
};

TEST_F(KeychainPasswordStoreBusTest, AStoreThatNeverAnswersCostsOneBoundedWaitOnce) {
    startCaller(300);
    // Each call returns at once, running none of the caller's events.
    EXPECT_EQ(lineOf(QStringLiteral("save")), QStringLiteral("save ran-events=0"));
    EXPECT_EQ(lineOf(QStringLiteral("forget")), QStringLiteral("forget ran-events=0"));
    EXPECT_EQ(lineOf(QStringLiteral("load")), QStringLiteral("load ran-events=0 answered=0"));
    // Past the bound the load answers that nothing is saved.
    EXPECT_EQ(lineOf(QStringLiteral("first-load")), QStringLiteral("first-load password="));
    EXPECT_EQ(lineOf(QStringLiteral("first-save")), QStringLiteral("first-save kept=0"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return secrets.calls > 0; }, kWaitMs))
        << "the requests never reached the store that does not answer";
    // From then on the store counts as absent: it answers at once, and asks
    // the store nothing more.
    EXPECT_EQ(lineOf(QStringLiteral("again")), QStringLiteral("again answered=1 password="));
    EXPECT_EQ(lineOf(QStringLiteral("save-again")), QStringLiteral("save-again answered=1 kept=0"));
    ASSERT_TRUE(lineOf(QStringLiteral("done")));
    ASSERT_TRUE(caller.state() == QProcess::NotRunning || caller.waitForFinished(kWaitMs));
    EXPECT_EQ(caller.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(caller.exitCode(), 0);

    const QByteArray log = fileBytes(logPath);
    EXPECT_TRUE(log.contains("[ PASSWORD ] save kimmj: no answer from the secret store"))
        << log.constData();
    EXPECT_TRUE(log.contains("[ PASSWORD ] save kimmj: the secret store has not answered"))
        << log.constData();
    EXPECT_TRUE(log.contains("[ PASSWORD ] forget kimmj: the secret store has not answered"))
        << log.constData();
    EXPECT_FALSE(log.contains("s3cret!")) << log.constData();
}
