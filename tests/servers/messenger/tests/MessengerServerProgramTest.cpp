// The program tessaly_messenger_server: it says its port, serves, and stops
// on a signal, on a closed standard input and after its time, so it never
// outlives whoever started it.

#include <csignal>
#include <utility>

#include <QProcess>

#include <gtest/gtest.h>

#include "tests/servers/common/tests/DoubleProgram.h"
#include "tests/servers/messenger/ChatCipher.h"
#include "tests/servers/messenger/OrganisationGenerator.h"
#include "tests/servers/messenger/tests/RawClient.h"
#include "tests/servers/messenger/tests/ServerTestFixture.h"

namespace messengerserver::test {
namespace {

class ServerProgram : public serverdouble::test::DoubleProgram {
public:
    explicit ServerProgram(const QStringList& arguments)
        : DoubleProgram(TESSALY_MESSENGER_SERVER, arguments) {}
};

QStringList sampleArguments() {
    return {"--port", "0", "--organisation", SAMPLE_ORGANISATION};
}

void expectGreetingAndLogin(quint16 port, const char* answer) {
    RawClient client;
    ASSERT_TRUE(client.connectTo(port));
    expectNext(client, "WhoRU?\f");
    ASSERT_TRUE(client.write(answer));
    expectNext(client, "Password\f");
}

class ProgramStopSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(ProgramStopSignalTest, ServesTheSampleUntilTheSignal) {
    ServerProgram program(sampleArguments());
    const quint16 port = program.port();
    ASSERT_NE(port, 0);
    expectGreetingAndLogin(port, "kimmj\t1234");
    ASSERT_EQ(::kill(static_cast<pid_t>(program.process().processId()), GetParam()), 0);
    EXPECT_TRUE(program.endsNormally());
    EXPECT_EQ(program.process().exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramStopSignalTest, ::testing::Values(SIGTERM, SIGINT));

TEST(MessengerServerProgramTest, StopsWhenItsInputClosesWhenAsked) {
    QStringList arguments = sampleArguments();
    arguments << "--stop-on-stdin-close";
    ServerProgram program(arguments);
    ASSERT_NE(program.port(), 0);
    program.process().write("anything\n");
    program.process().closeWriteChannel();
    EXPECT_TRUE(program.endsNormally());
}

TEST(MessengerServerProgramTest, StopsAfterItsTime) {
    QStringList arguments = sampleArguments();
    arguments << "--quit-after-seconds"
              << "1";
    ServerProgram program(arguments);
    ASSERT_NE(program.port(), 0);
    EXPECT_TRUE(program.endsNormally());
}

TEST(MessengerServerProgramTest, ServesAGeneratedOrganisation) {
    ServerProgram program({"--port", "0", "--generate-users", "2000", "--generate-departments",
                           "100", "--quit-after-seconds", "60"});
    const quint16 port = program.port();
    ASSERT_NE(port, 0);
    RawClient client;
    ASSERT_TRUE(client.connectTo(port));
    expectNext(client, "WhoRU?\f");
    ASSERT_TRUE(client.write(OrganisationGenerator::userId(1).toLatin1() + "\t" +
                             OrganisationGenerator::kPassword.toLatin1()));
    expectNext(client, "Password\f");
    ASSERT_TRUE(client.write("Password\t127.0.0.1\f"));
    expectNext(client, "Welcome\f");
    ASSERT_TRUE(client.write("GOR\f"));
    EXPECT_EQ(client.readThrough("\f"), "OrganizationSize\t2100\f");
}

TEST(MessengerServerProgramTest, ReportsALoginAndItsEndWhenAsked) {
    QStringList arguments = sampleArguments();
    arguments << "--report-logins";
    ServerProgram program(arguments);
    const quint16 port = program.port();
    ASSERT_NE(port, 0);
    {
        // Refused: not a login.
        RawClient stranger;
        ASSERT_TRUE(stranger.connectTo(port));
        expectNext(stranger, "WhoRU?\f");
        ASSERT_TRUE(stranger.write("nobody\t1234"));
        expectNext(stranger, "NoUser\f");
    }
    {
        RawClient client;
        // The whole download; the session counts as logged in at its end.
        ASSERT_FALSE(logInThroughDownload(client, port, "kimmj\t1234", "127.0.0.1").isEmpty());
        EXPECT_EQ(program.nextLine(), "login kimmj");
    }
    EXPECT_EQ(program.nextLine(), "logout kimmj");
}

// Logs the raw client in as kimmj through the whole download.
void logInKimmj(RawClient& client, quint16 port) {
    ASSERT_FALSE(logInThroughDownload(client, port, "kimmj\t1234", "127.0.0.1").isEmpty());
}

TEST(MessengerServerProgramTest, ReportsThePacketsOfASessionButItsLoginAnswer) {
    QStringList arguments = sampleArguments();
    arguments << "--report-requests";
    ServerProgram program(arguments);
    const quint16 port = program.port();
    ASSERT_NE(port, 0);
    RawClient client;
    logInKimmj(client, port);
    ASSERT_TRUE(client.write(wire("USR\tD100\tGRP\fNickName\tkimmj\t새 별명\f")));
    for (const char* line :
         {"request kimmj Password 127.0.0.1", "request kimmj GOR",
          "request kimmj OrganizationRequest", "request kimmj FavorateRequest",
          "request kimmj MyFolderRequest", "request kimmj ConfigRequest", "request kimmj Thanks",
          "request kimmj GUL", "request kimmj USR D100 GRP"})
        EXPECT_EQ(program.nextLine(), line);
    EXPECT_EQ(QString::fromUtf8(program.nextLine()),
              QStringLiteral("request kimmj NickName kimmj 새 별명"));
}

TEST(MessengerServerProgramTest, CarriesOutTheCommandsOfItsInputAndStopsAtItsEnd) {
    QStringList arguments = sampleArguments();
    arguments << "--commands-on-stdin";
    ServerProgram program(arguments);
    const quint16 port = program.port();
    ASSERT_NE(port, 0);
    RawClient client;
    logInKimmj(client, port);
    program.process().write("presence leesy 2\nphone kimmj 1\n");
    program.process().write(QStringLiteral("nickname jungdh 늘 바쁨\npresence leesy 9\n").toUtf8());
    program.process().write("presence nobody 1\nhello\n");
    for (const char* line : {"done presence leesy 2", "done phone kimmj 1"})
        EXPECT_EQ(program.nextLine(), line);
    EXPECT_EQ(QString::fromUtf8(program.nextLine()),
              QStringLiteral("done nickname jungdh 늘 바쁨"));
    for (const char* line :
         {"refused presence leesy 9", "refused presence nobody 1", "refused hello"})
        EXPECT_EQ(program.nextLine(), line);
    expectNext(client,
               "Icon\tleesy\t2\fPhoneStatus\tkimmj\t1\f" + wire("NickName\tjungdh\t늘 바쁨\f"));
    program.process().closeWriteChannel();
    EXPECT_TRUE(program.endsNormally());
}

TEST(MessengerServerProgramTest, SendsTheAlertOfASystemAlertLineAndANoticeToTheUsersSession) {
    QStringList arguments = sampleArguments();
    arguments << "--commands-on-stdin" << "--report-logins";
    ServerProgram program(arguments);
    const quint16 port = program.port();
    ASSERT_NE(port, 0);
    RawClient client;
    logInKimmj(client, port);
    // The client's side of the login ends before the server has read its
    // last packet; an alert for kimmj needs his session logged in.
    ASSERT_EQ(program.nextLine(), "login kimmj");
    program.process().write(
        QStringLiteral("systemalert kimmj show=7 category=결재::2 sent=100 결재 요청\n"
                       "systemalert leesy 로그인하지 않은 사용자\nsystemalert kimmj show=x y\n")
            .toUtf8());
    EXPECT_EQ(QString::fromUtf8(program.nextLine()),
              QStringLiteral("done systemalert kimmj show=7 category=결재::2 sent=100 결재 요청"));
    EXPECT_EQ(QString::fromUtf8(program.nextLine()),
              QStringLiteral("refused systemalert leesy 로그인하지 않은 사용자"));
    EXPECT_EQ(program.nextLine(), "refused systemalert kimmj show=x y");
    QByteArray pieces = wire("\x0f\x0f" "1\x0f\x0f\x0fZIVARIV\x0fZIVARIV\x0f\x0f\x0f\x0f\x0f"
                             "100\x0f\x0f\x0f결재 요청\x0f결재 요청");
    expectNext(client, "SYSTEM\tSYSTEMALERT\t" + pieces + "\tZIVARIV\t7\t" + wire("결재::2\f"));
    // A notice of the server with the fields as given.
    program.process().write(
        QStringLiteral("system kimmj CountSet 3 5건\nsystem leesy CountSet 1 2\nsystem kimmj\n")
            .toUtf8());
    EXPECT_EQ(QString::fromUtf8(program.nextLine()),
              QStringLiteral("done system kimmj CountSet 3 5건"));
    EXPECT_EQ(program.nextLine(), "refused system leesy CountSet 1 2");
    EXPECT_EQ(program.nextLine(), "refused system kimmj");
    expectNext(client, "SYSTEM\tCountSet\t3\t" + wire("5건\f"));
    program.process().closeWriteChannel();
    EXPECT_TRUE(program.endsNormally());
}

// Played users answer with the reply text of the command line, and the
// commands of the input make them invite and leave.
TEST(MessengerServerProgramTest, PlaysUsersWhoAnswerInviteAndLeaveOnCommand) {
    QStringList arguments = sampleArguments();
    arguments << "--commands-on-stdin"
              << "--play"
              << "leesy"
              << "--play"
              << "choiyj"
              << "--reply-text" << QStringLiteral("지금 갑니다");
    ServerProgram program(arguments);
    const quint16 port = program.port();
    ASSERT_NE(port, 0);
    RawClient client;
    logInKimmj(client, port);
    const ChatCipher cipher;
    ASSERT_TRUE(client.write("Whisper\tleesy\t" + cipher.encipher(QStringLiteral("font")) + '\t' +
                             cipher.encipher(QStringLiteral("안녕하세요")) + "\t5kimmj\f"));
    expectNext(client, "WhisperJoin\tleesy\tleesy\t5kimmj\f");
    const QByteArrayList answer = client.readThrough("\f").chopped(1).split('\t');
    ASSERT_EQ(answer.size(), 5);
    EXPECT_EQ(answer[1], "leesy");
    EXPECT_EQ(cipher.decipher(answer[3]), u"지금 갑니다");
    program.process().write("invite leesy choiyj\nleave choiyj\nleave choiyj\n");
    for (const char* line :
         {"done invite leesy choiyj", "done leave choiyj", "refused leave choiyj"})
        EXPECT_EQ(program.nextLine(), line);
    expectNext(client, "WhisperInvite\tleesy\tchoiyj\t5kimmj\fWhisperEnd\tchoiyj\t5kimmj\f");
    program.process().closeWriteChannel();
    EXPECT_TRUE(program.endsNormally());
}

struct BadArguments {
    const char* name;
    QStringList arguments;
    const char* message;
};

void PrintTo(const BadArguments& value, std::ostream* out) {
    *out << value.name;
}

class ProgramArgumentTest : public ::testing::TestWithParam<BadArguments> {};

TEST_P(ProgramArgumentTest, RefusesToStart) {
    ServerProgram program(GetParam().arguments);
    ASSERT_TRUE(program.process().waitForFinished(kBoundMs));
    EXPECT_EQ(program.process().exitCode(), 2);
    EXPECT_TRUE(program.process().readAllStandardOutput().isEmpty());
    EXPECT_TRUE(program.process().readAllStandardError().contains(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ProgramArgumentTest,
    ::testing::Values(
        BadArguments{"NoPort", {"--organisation", SAMPLE_ORGANISATION}, "--port"},
        BadArguments{"PortTooLarge", {"--port", "70000", "--generate-users", "1"}, "--port"},
        BadArguments{"NoOrganisation", {"--port", "0"}, "either"},
        BadArguments{
            "TwoOrganisations",
            {"--port", "0", "--organisation", SAMPLE_ORGANISATION, "--generate-users", "5"},
            "either"},
        BadArguments{"MissingFile",
                     {"--port", "0", "--organisation", "/nonexistent/org.tsv"},
                     "/nonexistent/org.tsv"},
        BadArguments{"NegativeCount", {"--port", "0", "--generate-users", "-5"}, "numbers"},
        BadArguments{"CommandsAndStdinClose",
                     {"--port", "0", "--generate-users", "5", "--commands-on-stdin",
                      "--stop-on-stdin-close"},
                     "--stop-on-stdin-close"},
        BadArguments{"PlaysAStranger",
                     {"--port", "0", "--organisation", SAMPLE_ORGANISATION, "--play", "nobody"},
                     "nobody"},
        BadArguments{"ShortCipherKey",
                     {"--port", "0", "--generate-users", "5", "--cipher-key", "E4EE"},
                     "--cipher-key"},
        BadArguments{"BadAddress",
                     {"--port", "0", "--generate-users", "5", "--address", "nowhere"},
                     "--address"}),
    [](const ::testing::TestParamInfo<BadArguments>& info) { return info.param.name; });

}  // namespace
}  // namespace messengerserver::test
