#include <vector>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/ProcessLauncher.h"
#include "platform/SecretHandOver.h"

using platform::ChildId;
using platform::LaunchRequest;
using platform::ProcessLauncher;
using platform::SecretHandOver;

namespace {

constexpr int kWaitMs = 10000;
const QString kProbe = QStringLiteral(TESSALY_SECRET_PROBE);
const QString kPassword = QStringLiteral("s3cr3t 비밀번호 \"quoted\"");

QString ph(int index) {
    return SecretHandOver::placeholder(index);
}

TEST(SecretHandOverTest, PlaceholderCannotBeTypedAndDiffersPerIndex) {
    EXPECT_TRUE(ph(0).contains(QChar(0x1F)));
    EXPECT_NE(ph(0), ph(1));
    EXPECT_FALSE(ph(1).contains(ph(0)));
    EXPECT_FALSE(ph(1).contains(ph(10)));
    EXPECT_FALSE(ph(10).contains(ph(1)));
}

struct ReplaceCase {
    QString argument;
    QString resolved;
};

TEST(SecretHandOverTest, ReplacesPlaceholdersWhereverTheyStand) {
    const QStringList secrets = {"user-pass", "", "두번째"};
    const std::vector<ReplaceCase> cases = {
        {ph(0), "user-pass"},
        {"/arg:" + ph(0), "/arg:user-pass"},
        {"/arg:" + ph(0) + " /arg:" + ph(2) + "!", "/arg:user-pass /arg:두번째!"},
        {ph(1), ""},
        {ph(3), ""},
        {"x" + ph(999999) + "y", "xy"},
        {"plain 한국어 text", "plain 한국어 text"},
        // The Windows programs' own stand-in for an empty password is real input.
        {"{3F6A1C92-7B04-4E58-9D2C-0A71E5B3F846}", "{3F6A1C92-7B04-4E58-9D2C-0A71E5B3F846}"},
        {ph(0).chopped(1), ph(0).chopped(1)},
        {ph(0).chopped(1) + ph(2), ph(0).chopped(1) + "두번째"},
    };
    for (const ReplaceCase& c : cases) {
        EXPECT_EQ(SecretHandOver::replacePlaceholders({c.argument}, secrets),
                  QStringList{c.resolved})
            << c.argument.toStdString();
    }
    EXPECT_EQ(SecretHandOver::replacePlaceholders({ph(0), ph(1)}, {}), (QStringList{"", ""}));
}

TEST(SecretHandOverTest, EncodingRoundTripsAndIsBounded) {
    const QStringList secrets = {kPassword, "", QString(1000, u'가')};
    auto bytes = SecretHandOver::encode(secrets);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(SecretHandOver::decode(*bytes), secrets);
    // A secret cut short by the cap is dropped, the ones before it survive.
    EXPECT_EQ(SecretHandOver::decode(bytes->chopped(1)), secrets.mid(0, 2));
    EXPECT_EQ(SecretHandOver::decode(bytes->left(3)), QStringList{});

    const QString huge(SecretHandOver::kMaxBytes, u'a');
    EXPECT_FALSE(SecretHandOver::encode({huge}));
    EXPECT_TRUE(SecretHandOver::encode({huge.left(SecretHandOver::kMaxBytes - 4)}));
}

// Starts the probe, waits for its report and keeps it running until ended.
class SecretProbeTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (ChildId id : started_) {
            ProcessLauncher::endChild(id);
        }
    }

    std::optional<ChildId> start(LaunchRequest request) {
        auto id = ProcessLauncher::start(request);
        if (id) {
            started_.push_back(*id);
        }
        return id;
    }

    QJsonObject waitForReport() {
        const QString path = reportPath();
        if (!QTest::qWaitFor([&] { return QFile::exists(path); }, kWaitMs)) {
            return {};
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    static QByteArray commandLineOf(ChildId id) {
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(id));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString reportPath() const { return dir_.filePath("report.json"); }

private:
    QTemporaryDir dir_;
    std::vector<ChildId> started_;
};

TEST_F(SecretProbeTest, SecretReachesTheChildButNotItsCommandLine) {
    LaunchRequest request{kProbe,
                          {reportPath(), "/arg:kim.minsu", "/arg:" + ph(0), ph(1), ph(2)},
                          {},
                          {kPassword, "second"}};
    auto id = start(request);
    ASSERT_TRUE(id);

    const QJsonObject report = waitForReport();
    ASSERT_FALSE(report.isEmpty());
    EXPECT_EQ(report["first"].toVariant().toStringList(),
              (QStringList{"/arg:kim.minsu", "/arg:" + kPassword, "second", ""}));
    // Taken once: a later call finds no secrets, and never echoes a placeholder.
    EXPECT_EQ(report["second"].toVariant().toStringList(),
              (QStringList{"/arg:kim.minsu", "/arg:", "", ""}));
    EXPECT_EQ(report["namedFd"].toInt(), SecretHandOver::kChildFd);
    EXPECT_FALSE(report["namedFdOpenAfter"].toBool());
    EXPECT_FALSE(report["variableSetAfter"].toBool());

    const QByteArray commandLine = commandLineOf(*id);
    ASSERT_TRUE(commandLine.contains("/arg:kim.minsu"));
    EXPECT_FALSE(commandLine.contains(kPassword.toUtf8()));
    EXPECT_FALSE(commandLine.contains("s3cr3t"));
    EXPECT_FALSE(commandLine.contains("second"));
}

TEST_F(SecretProbeTest, ChildWithoutSecretsResolvesPlaceholdersToEmptyText) {
    auto id = start({kProbe, {reportPath(), "/arg:" + ph(0), ph(1)}, {}, {}});
    ASSERT_TRUE(id);

    const QJsonObject report = waitForReport();
    ASSERT_FALSE(report.isEmpty());
    EXPECT_EQ(report["first"].toVariant().toStringList(), (QStringList{"/arg:", ""}));
    EXPECT_EQ(report["namedFd"].toInt(), -1);
}

// A variable that names a descriptor we did not hand over (inherited from
// elsewhere) must neither be read nor have its descriptor closed.
TEST_F(SecretProbeTest, DescriptorThatIsNoHandOverPipeIsLeftAlone) {
    QTemporaryDir dir;
    const QString decoy = dir.filePath("decoy");
    QFile file(decoy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*SecretHandOver::encode({"not-a-secret"}));
    file.close();

    struct Case {
        QString assignment;
        int fd;
    };
    for (const Case& c : {Case{"5", 5}, Case{"0", 0}, Case{"2", 2}}) {
        QFile::remove(reportPath());
        const QString script = QStringLiteral("TESSALY_SECRETS_FD=%1 exec \"$0\" \"$@\" 5<\"%2\"")
                                   .arg(c.assignment, decoy);
        auto id = start({"/bin/sh", {"-c", script, kProbe, reportPath(), ph(0)}, {}, {}});
        ASSERT_TRUE(id);

        const QJsonObject report = waitForReport();
        ASSERT_FALSE(report.isEmpty()) << c.fd;
        EXPECT_EQ(report["namedFd"].toInt(), c.fd);
        EXPECT_EQ(report["first"].toVariant().toStringList(), QStringList{""}) << c.fd;
        EXPECT_TRUE(report["namedFdOpenAfter"].toBool()) << c.fd;
        EXPECT_FALSE(report["variableSetAfter"].toBool()) << c.fd;
        ProcessLauncher::endChild(*id);
    }
}

TEST_F(SecretProbeTest, SecretsBeyondTheCapAreNotStarted) {
    const QString huge(SecretHandOver::kMaxBytes, u'a');
    EXPECT_FALSE(start({kProbe, {reportPath(), ph(0)}, {}, {huge}}));
}

}  // namespace
