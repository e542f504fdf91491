// The program tessaly_relay_server: it says its port, serves, reports when
// asked, and stops on a signal, on a closed standard input and after its
// time, so it never outlives whoever started it.

#include <csignal>

#include <QProcess>

#include "tests/servers/common/tests/DoubleProgram.h"
#include "tests/servers/relay/tests/RelayTestFixture.h"

namespace relayserver::test {
namespace {

class RelayProgram : public serverdouble::test::DoubleProgram {
public:
    explicit RelayProgram(const QStringList& arguments)
        : DoubleProgram(TESSALY_RELAY_SERVER, arguments) {}
};

class RelayProgramStopSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(RelayProgramStopSignalTest, ServesUntilTheSignal) {
    RelayProgram program({"--port", "0"});
    const quint16 port = program.port();
    ASSERT_NE(port, 0);
    RawClient client;
    ASSERT_TRUE(client.connectTo(port));
    ASSERT_TRUE(client.write("hi\f"));
    expectNext(client, "welcome\t1\f");
    ASSERT_EQ(::kill(static_cast<pid_t>(program.process().processId()), GetParam()), 0);
    EXPECT_TRUE(program.endsNormally());
    EXPECT_EQ(program.process().exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, RelayProgramStopSignalTest, ::testing::Values(SIGTERM, SIGINT));

TEST(RelayProgramTest, ReportsWelcomesAndKeptItems) {
    RelayProgram program({"--port", "0", "--report", "--quit-after-seconds", "60"});
    const quint16 port = program.port();
    ASSERT_NE(port, 0);
    RawClient sender;
    ASSERT_TRUE(sender.connectTo(port));
    ASSERT_TRUE(sender.write("hi\f"));
    EXPECT_EQ(program.nextLine(), "welcome 1");
    RawClient keeper;
    ASSERT_TRUE(keeper.connectTo(port));
    ASSERT_TRUE(keeper.write("putm\tbob\t10"));
    expectNext(keeper, "ready\f");
    ASSERT_TRUE(keeper.write(groups(1) + "\f"));
    EXPECT_EQ(program.nextLine(), "kept bob rmb");
}

TEST(RelayProgramTest, StopsWhenItsInputClosesWhenAsked) {
    RelayProgram program({"--port", "0", "--stop-on-stdin-close"});
    ASSERT_NE(program.port(), 0);
    program.process().closeWriteChannel();
    EXPECT_TRUE(program.endsNormally());
}

TEST(RelayProgramTest, StopsAfterItsTime) {
    RelayProgram program({"--port", "0", "--quit-after-seconds", "1"});
    ASSERT_NE(program.port(), 0);
    EXPECT_TRUE(program.endsNormally());
}

TEST(RelayProgramTest, RefusesBadOptions) {
    for (const QStringList& arguments :
         {QStringList{}, QStringList{"--port", "70000"}, QStringList{"--port", "x"},
          QStringList{"--port", "0", "--address", "nowhere"},
          QStringList{"--port", "0", "--quit-after-seconds", "-1"}}) {
        RelayProgram program(arguments);
        EXPECT_TRUE(program.endsNormally()) << arguments.join(' ').toStdString();
        EXPECT_EQ(program.process().exitCode(), 2) << arguments.join(' ').toStdString();
    }
}

}  // namespace
}  // namespace relayserver::test
