#include <optional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/CLogFile.h"
#include "launcher/CExecuteAgent.h"
#include "platform/SecretHandOver.h"

namespace {

using platform::SecretHandOver;

constexpr int kWaitMs = 10000;

QString placeholderArgument(const char* prefix, int index) {
    return QLatin1String(prefix) + SecretHandOver::placeholder(index);
}

// The user id, and a password with a double quote and a blank.
const QString kUserToken = QStringLiteral("/arg:kim");
const QString kPassword = QStringLiteral("pa\"ss word");
const QString kPasswordToken = QStringLiteral("/arg:") + kPassword;

class CExecuteAgentTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        programFolder_ = folder_.path() + u'/';
        logPath_ = folder_.filePath(QStringLiteral("launcher.log"));
        CLogFile::Instance().Open(logPath_, true);
    }
    void TearDown() override { CLogFile::Instance().Close(); }

    CExecuteAgent::Starter recorder(CExecuteAgent::StartOutcome outcome = {true, false}) {
        return [this, outcome](const platform::LaunchRequest& request) {
            requests_.push_back(request);
            return outcome;
        };
    }
    QString log() const {
        QFile file(logPath_);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir folder_;
    QString programFolder_;
    QString logPath_;
    std::vector<platform::LaunchRequest> requests_;
};

struct RequestCase {
    const char* name;
    QString target;
    QString version;
    bool handOver;
    QStringList tokens;
    QStringList argv;
    QStringList secrets;
};

class CExecuteAgentRequests : public CExecuteAgentTest,
                              public testing::WithParamInterface<RequestCase> {};

TEST_P(CExecuteAgentRequests, StartTheTargetWithTheseArgvAndSecrets) {
    const RequestCase& c = GetParam();
    CExecuteAgent agent(QStringLiteral("tessaly"), folder_.path(), recorder());
    if (!c.target.isEmpty())
        agent.SetTarget(c.target);
    agent.SetVersion(c.version, c.handOver);
    agent.SetArguments(c.tokens);

    bool accessDenied = true;
    ASSERT_TRUE(agent.Execute(accessDenied));
    EXPECT_FALSE(accessDenied);
    ASSERT_EQ(requests_.size(), 1u);
    const platform::LaunchRequest& request = requests_.front();
    EXPECT_EQ(request.program, programFolder_ + (c.target.isEmpty() ? "tessaly" : c.target));
    EXPECT_EQ(request.workingFolder, programFolder_);
    EXPECT_EQ(request.arguments, c.argv);
    EXPECT_EQ(request.secrets, c.secrets);
    for (const QString& argument : request.arguments)
        EXPECT_FALSE(argument.contains(QStringLiteral("pa\""))) << argument.toStdString();
}

const QString kJoined = QStringLiteral("/arg:kim \"/arg:pa\\\"ss word\"");

INSTANTIATE_TEST_SUITE_P(
    Cases, CExecuteAgentRequests,
    testing::Values(
        RequestCase{"ClientGetsItsTokensAsSecrets",
                    {},
                    {},
                    false,
                    {kUserToken, kPasswordToken},
                    {placeholderArgument("/arg:", 0), placeholderArgument("/arg:", 1)},
                    {QStringLiteral("kim"), kPassword}},
        RequestCase{
            "ClientGetsThreeTokens",
            {},
            {},
            false,
            {kUserToken, QStringLiteral("/arg:pw"), QStringLiteral("/arg:http://u.example/l")},
            {placeholderArgument("/arg:", 0), placeholderArgument("/arg:", 1),
             placeholderArgument("/arg:", 2)},
            {QStringLiteral("kim"), QStringLiteral("pw"), QStringLiteral("http://u.example/l")}},
        RequestCase{"ClientGetsOtherWordsAsTheyAre",
                    {},
                    {},
                    false,
                    {QStringLiteral("-safe"), QStringLiteral("word")},
                    {QStringLiteral("-safe"), QStringLiteral("word")},
                    {}},
        RequestCase{"ClientWithoutArguments", {}, {}, false, {}, {}, {}},
        RequestCase{"ClientIgnoresAVersion",
                    QStringLiteral("tessaly"),
                    QStringLiteral("1.0"),
                    false,
                    {kUserToken},
                    {placeholderArgument("/arg:", 0)},
                    {QStringLiteral("kim")}},
        RequestCase{"UpsprigInstallsANewLauncher",
                    QStringLiteral("upsprig"),
                    QStringLiteral("1.0.5"),
                    false,
                    {kUserToken, kPasswordToken},
                    {QStringLiteral("/Version:1.0.5"), placeholderArgument("/Argument:", 0)},
                    {kJoined}},
        RequestCase{"UpsprigWithoutVersion",
                    QStringLiteral("upsprig"),
                    {},
                    false,
                    {kUserToken, kPasswordToken},
                    {placeholderArgument("/Argument:", 0)},
                    {kJoined}},
        RequestCase{"UpsprigWithoutArguments",
                    QStringLiteral("upsprig"),
                    QStringLiteral("2"),
                    false,
                    {},
                    {QStringLiteral("/Version:2"), placeholderArgument("/Argument:", 0)},
                    {QString()}},
        RequestCase{"ElevationHandOver",
                    QStringLiteral("upsprig"),
                    {},
                    true,
                    {kUserToken, kPasswordToken},
                    {QStringLiteral("/RunMode:UAC"), placeholderArgument("/Argument:", 0)},
                    {kJoined}},
        RequestCase{"ElevationHandOverIgnoresTheVersion",
                    QStringLiteral("upsprig"),
                    QStringLiteral("1.0.5"),
                    true,
                    {kUserToken},
                    {QStringLiteral("/RunMode:UAC"), placeholderArgument("/Argument:", 0)},
                    {QStringLiteral("/arg:kim")}},
        RequestCase{"TargetComparedWithCase",
                    QStringLiteral("Tessaly"),
                    {},
                    false,
                    {kUserToken},
                    {placeholderArgument("/Argument:", 0)},
                    {QStringLiteral("/arg:kim")}}),
    [](const testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

TEST_F(CExecuteAgentTest, StartsWithTheInstallationsProgramAndKeepsTheChoice) {
    CExecuteAgent agent(QStringLiteral("bin\\tessaly"), folder_.path(), recorder());
    EXPECT_EQ(agent.GetTarget(), QStringLiteral("bin\\tessaly"));
    EXPECT_FALSE(agent.IsElevationHandOver());
    bool accessDenied = true;
    ASSERT_TRUE(agent.Execute(accessDenied));
    EXPECT_EQ(requests_.at(0).program, programFolder_ + QStringLiteral("bin/tessaly"));

    agent.SetTarget(QLatin1String(CExecuteAgent::kUpsprigProgram));
    agent.SetVersion(QStringLiteral("1.0.5"), true);
    agent.SetArguments({kUserToken});
    EXPECT_EQ(agent.GetTarget(), QStringLiteral("upsprig"));
    EXPECT_EQ(agent.GetVersion(), QStringLiteral("1.0.5"));
    EXPECT_TRUE(agent.IsElevationHandOver());
    EXPECT_EQ(agent.GetArguments(), QStringList{kUserToken});
}

TEST_F(CExecuteAgentTest, LogsTheTargetButNeverTheArguments) {
    CExecuteAgent agent(QStringLiteral("tessaly"), folder_.path(), recorder());
    agent.SetArguments({kUserToken, kPasswordToken});
    bool accessDenied = false;
    ASSERT_TRUE(agent.Execute(accessDenied));
    EXPECT_TRUE(
        log().contains(QStringLiteral("CExecuteAgent::Execute() - ExecuteFileName(tessaly)")));
    EXPECT_FALSE(log().contains(QStringLiteral("ExecuteFileFullPath")));
    EXPECT_FALSE(log().contains(QStringLiteral("ss word")));
    EXPECT_FALSE(log().contains(QStringLiteral("kim")));
}

TEST_F(CExecuteAgentTest, AFailedStartIsLoggedWithPathAndVersionOnly) {
    const struct {
        const char* target;
        const char* version;
        const char* line;
    } cases[] = {
        {"tessaly", "",
         "CExecuteAgent::Execute() - ExecuteFileFullPath(%1tessaly), FileVersionArg()"},
        {"upsprig", "1.0.5",
         "CExecuteAgent::Execute() - ExecuteFileFullPath(%1upsprig), "
         "FileVersionArg(/Version:1.0.5)"},
    };
    for (const auto& c : cases) {
        CExecuteAgent agent(QStringLiteral("tessaly"), folder_.path(), recorder({false, true}));
        agent.SetTarget(QString::fromLatin1(c.target));
        agent.SetVersion(QString::fromLatin1(c.version), false);
        agent.SetArguments({kUserToken, kPasswordToken});
        bool accessDenied = true;
        EXPECT_FALSE(agent.Execute(accessDenied));
        // Only a refused elevation hand-over counts as access denied.
        EXPECT_FALSE(accessDenied);
        EXPECT_TRUE(log().contains(QString::fromLatin1(c.line).arg(programFolder_))) << c.target;
    }
    EXPECT_FALSE(log().contains(QStringLiteral("ss word")));
    EXPECT_FALSE(log().contains(QStringLiteral("kim")));
}

TEST_F(CExecuteAgentTest, ARefusedHandOverReportsAccessDenied) {
    for (const bool denied : {true, false}) {
        CExecuteAgent agent(QStringLiteral("tessaly"), folder_.path(), recorder({false, denied}));
        agent.SetTarget(QStringLiteral("upsprig"));
        agent.SetVersion(QString(), true);
        bool accessDenied = !denied;
        EXPECT_FALSE(agent.Execute(accessDenied));
        EXPECT_EQ(accessDenied, denied);
    }
    EXPECT_FALSE(log().contains(QStringLiteral("ExecuteFileFullPath")));
}

TEST(CExecuteAgentArguments, JoinAndSplitKeepEveryToken) {
    const QStringList lists[] = {
        {},
        {QStringLiteral("/arg:kim"), QStringLiteral("/arg:pw")},
        {QStringLiteral("/arg:kim"), QStringLiteral("/arg:pa\"ss word")},
        {QStringLiteral("/arg:")},
        {QString(), QStringLiteral("b")},
        {QStringLiteral("a\\b"), QStringLiteral("c\\\\")},
        {QStringLiteral("a b\\"), QStringLiteral("\\\"q\\\"")},
        {QStringLiteral("tab\there"), QStringLiteral("\"\""), QStringLiteral("한글 암호")},
    };
    for (const QStringList& tokens : lists) {
        const QString text = CExecuteAgent::JoinArguments(tokens);
        EXPECT_EQ(CExecuteAgent::SplitArguments(text), tokens) << text.toStdString();
    }
    EXPECT_EQ(CExecuteAgent::JoinArguments({QStringLiteral("/arg:kim"), QStringLiteral("/arg:pw")}),
              QStringLiteral("/arg:kim /arg:pw"));
}

// A real start: a shell script records its argv, its working folder and the
// secrets that reach it through the hand-over descriptor.
class CExecuteAgentRealStart : public CExecuteAgentTest {
protected:
    QString writeScript(const QString& name, bool executable) {
        const QString path = folder_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "#!/bin/sh\n"
            "out=\"$(dirname \"$0\")/record\"\n"
            "pwd > \"$out.dir\"\n"
            "cat <&3 > \"$out.secrets\"\n"
            "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.tmp\"\n"
            "mv \"$out.tmp\" \"$out.argv\"\n");
        file.close();
        const QFile::Permissions readWrite = QFile::ReadOwner | QFile::WriteOwner;
        EXPECT_TRUE(file.setPermissions(executable ? readWrite | QFile::ExeOwner : readWrite));
        return path;
    }
    QByteArray recorded(const char* suffix) const {
        QFile file(folder_.filePath(QStringLiteral("record.") + QLatin1String(suffix)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(CExecuteAgentRealStart, TheClientGetsPlaceholdersAndResolvesTheSecrets) {
    writeScript(QStringLiteral("tessaly"), true);
    CExecuteAgent agent(QStringLiteral("tessaly"), folder_.path());
    agent.SetArguments({kUserToken, kPasswordToken});
    bool accessDenied = true;
    ASSERT_TRUE(agent.Execute(accessDenied));
    EXPECT_FALSE(accessDenied);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFile::exists(folder_.filePath(QStringLiteral("record.argv"))); }, kWaitMs));

    const QStringList argv = QString::fromUtf8(recorded("argv")).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(argv,
              (QStringList{placeholderArgument("/arg:", 0), placeholderArgument("/arg:", 1)}));
    EXPECT_EQ(
        SecretHandOver::replacePlaceholders(argv, SecretHandOver::decode(recorded("secrets"))),
        (QStringList{kUserToken, kPasswordToken}));
    EXPECT_EQ(QDir(QString::fromUtf8(recorded("dir").trimmed())).canonicalPath(),
              QDir(folder_.path()).canonicalPath());
}

TEST_F(CExecuteAgentRealStart, UpsprigGetsTheArgumentsAsOneSecret) {
    writeScript(QStringLiteral("upsprig"), true);
    CExecuteAgent agent(QStringLiteral("tessaly"), folder_.path());
    agent.SetTarget(QStringLiteral("upsprig"));
    agent.SetVersion(QStringLiteral("1.0.5"), false);
    agent.SetArguments({kUserToken, kPasswordToken});
    bool accessDenied = true;
    ASSERT_TRUE(agent.Execute(accessDenied));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFile::exists(folder_.filePath(QStringLiteral("record.argv"))); }, kWaitMs));

    const QStringList argv = QString::fromUtf8(recorded("argv")).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(argv, (QStringList{QStringLiteral("/Version:1.0.5"),
                                 placeholderArgument("/Argument:", 0)}));
    const QStringList resolved =
        SecretHandOver::replacePlaceholders(argv, SecretHandOver::decode(recorded("secrets")));
    ASSERT_EQ(resolved.size(), 2);
    EXPECT_EQ(
        CExecuteAgent::SplitArguments(resolved.at(1).mid(QStringLiteral("/Argument:").size())),
        (QStringList{kUserToken, kPasswordToken}));
    EXPECT_FALSE(log().contains(QStringLiteral("ss word")));
}

TEST_F(CExecuteAgentRealStart, AHandOverToAProgramWithoutRightsIsAccessDenied) {
    writeScript(QStringLiteral("upsprig"), false);
    CExecuteAgent agent(QStringLiteral("tessaly"), folder_.path());
    agent.SetTarget(QStringLiteral("upsprig"));
    agent.SetVersion(QString(), true);
    bool accessDenied = false;
    EXPECT_FALSE(agent.Execute(accessDenied));
    EXPECT_TRUE(accessDenied);

    CExecuteAgent missing(QStringLiteral("tessaly"), folder_.path());
    missing.SetTarget(QStringLiteral("no-such-upsprig"));
    missing.SetVersion(QString(), true);
    EXPECT_FALSE(missing.Execute(accessDenied));
    EXPECT_FALSE(accessDenied);
}

}  // namespace
