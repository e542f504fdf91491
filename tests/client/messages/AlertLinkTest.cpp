// The link of an alert read into what it asks for, as a table of links, and
// the following of each form: a local port's data over loopback to an
// in-test listener (after the question, or without it for a listed port),
// the browser forms through a recording host, and what the log keeps.
#include <vector>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/messages/AlertLink.h"
#include "client/messages/AlertLinkFollower.h"
#include "client/messages/AlertPortHandOver.h"
#include "platform/Clock.h"
#include "tests/client/messages/AlertTestSupport.h"
#include "tests/client/messages/MessagesTestSupport.h"

namespace {

using alerttest::u;
using Form = AlertLink::Form;

struct LinkCase {
    const char* name;
    const char* link;
    Form form;
    int port;
    const char* data;
    const char* address;
    int width;
    int height;
};

const LinkCase kLinkCases[] = {
    {"PortWithData", "<PORT>7001</PORT>http://ep/sso?t=1", Form::kLocalPort, 7001,
     "http://ep/sso?t=1", "", 0, 0},
    {"PortDataWithoutAnAddress", "<PORT>7001</PORT>OPEN 42", Form::kLocalPort, 7001, "OPEN 42", "",
     0, 0},
    {"PortDataKeepsALaterClosingTag", "<PORT>80</PORT>a</PORT>b", Form::kLocalPort, 80,
     "a</PORT>b", "", 0, 0},
    {"PortWithoutData", "<PORT>7001</PORT>", Form::kNone, 0, "", "", 0, 0},
    {"PortWithoutClosingTag", "<PORT>7001http://ep/", Form::kNone, 0, "", "", 0, 0},
    {"PortZero", "<PORT>0</PORT>data", Form::kNone, 0, "", "", 0, 0},
    {"PortBeyondTheRange", "<PORT>65536</PORT>data", Form::kNone, 0, "", "", 0, 0},
    {"PortNotANumber", "<PORT>web</PORT>data", Form::kNone, 0, "", "", 0, 0},
    {"HighestPort", "<PORT>65535</PORT>x", Form::kLocalPort, 65535, "x", "", 0, 0},
    {"FixedBrowser", "<S_INFO>0:400:300</S_INFO>http://ep/a", Form::kFixedBrowser, 0, "",
     "http://ep/a", 400, 300},
    {"SizedBrowser", "<S_INFO>1:400:300</S_INFO>https://ep/a", Form::kSizedBrowser, 0, "",
     "https://ep/a", 400, 300},
    {"TwoSizePartsTakeTheScreen", "<S_INFO>400:300</S_INFO>http://ep/a", Form::kScreenBrowser, 0,
     "", "http://ep/a", 0, 0},
    {"SizesThatAreNoNumbersAreZero", "<S_INFO>0:wide:tall</S_INFO>http://ep/a",
     Form::kFixedBrowser, 0, "", "http://ep/a", 0, 0},
    {"SizedFileAddress", "<S_INFO>0:400:300</S_INFO>file:///etc/passwd", Form::kNone, 0, "", "",
     0, 0},
    {"SizedWithoutAddress", "<S_INFO>0:400:300</S_INFO>", Form::kNone, 0, "", "", 0, 0},
    {"SizedWithoutClosingTag", "<S_INFO>0:400:300http://ep/a", Form::kNone, 0, "", "", 0, 0},
    {"PlainHttp", "http://ep/doc/7", Form::kScreenBrowser, 0, "", "http://ep/doc/7", 0, 0},
    {"PlainHttpsAnyCase", "HTTPS://ep/doc/7", Form::kScreenBrowser, 0, "", "HTTPS://ep/doc/7", 0,
     0},
    {"JavascriptWithHttpInside", "javascript:alert('http://x')", Form::kNone, 0, "", "", 0, 0},
    {"FileLink", "file:///home/kimmj/http://x", Form::kNone, 0, "", "", 0, 0},
    {"NoHost", "http://", Form::kNone, 0, "", "", 0, 0},
    {"Empty", "", Form::kNone, 0, "", "", 0, 0},
    {"TagNotAtTheStart", " <PORT>7001</PORT>x", Form::kNone, 0, "", "", 0, 0},
};

class AlertLinkParsing : public ::testing::TestWithParam<LinkCase> {};

TEST_P(AlertLinkParsing, ReadsTheFormAndItsParts) {
    const LinkCase& c = GetParam();
    const AlertLink link = ParseAlertLink(u(c.link));
    EXPECT_EQ(link.form, c.form);
    EXPECT_EQ(link.CanFollow(), c.form != Form::kNone);
    EXPECT_EQ(link.port, c.port);
    EXPECT_EQ(link.data, u(c.data));
    EXPECT_EQ(link.address, u(c.address));
    EXPECT_EQ(link.width, c.width);
    EXPECT_EQ(link.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Links, AlertLinkParsing, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

class AlertLinkFollowerTest : public notetest::NoteWindowTest {
protected:
    void SetUp() override {
        notetest::NoteWindowTest::SetUp();
        platform::setClock(&clock);
        AlertLinkHost::Install(&browsers);
        logPath = folder.filePath(QStringLiteral("client.log"));
        CLogFile::Instance().Close();
        CLogFile::Instance().Open(logPath, false);
    }
    void TearDown() override {
        CLogFile::Instance().Close();
        AlertLinkHost::Install(nullptr);
        platform::setClock(nullptr);
        notetest::NoteWindowTest::TearDown();
    }
    ::AlertLinkOutcome Follow(const QString& link) {
        return FollowAlertLink(ParseAlertLink(link), nullptr);
    }
    QString Log() {
        CLogFile::Instance().Close();
        const QString text = alerttest::ReadLog(logPath);
        CLogFile::Instance().Open(logPath, true);
        return text;
    }

    // The hand-over's wait for the peer moves this clock instead of
    // blocking.
    platform::ManualClock clock;
    alerttest::RecordingBrowsers browsers;
    QString logPath;
};

TEST_F(AlertLinkFollowerTest, APortLinkSendsExactlyItsDataOnceTheUserAgrees) {
    alerttest::LoopbackListener listener;
    const QString data = u("http://ep/sso?token=비밀-7");
    prompts.queueAnswer(platform::PromptAnswer::Yes);
    const std::uint32_t before = clock.tickCount();

    const ::AlertLinkOutcome done =
        Follow(QStringLiteral("<PORT>%1</PORT>").arg(listener.Port()) + data);

    // The peer got its time to read before the socket closed.
    EXPECT_EQ(clock.tickCount() - before, kAlertPortLingerMs);
    EXPECT_TRUE(done.followed);
    EXPECT_TRUE(done.asked);
    ASSERT_TRUE(listener.WaitForPeerEnd());
    EXPECT_EQ(listener.received, platform::Cp949Codec::encode(data));
    ASSERT_EQ(prompts.requests().size(), 1);
    const platform::PromptRequest asked = prompts.lastRequest();
    EXPECT_TRUE(asked.text.contains(QString::number(listener.Port())));
    EXPECT_EQ(asked.caption, notetest::kAppName);
    EXPECT_EQ(asked.buttons, platform::PromptButtons::YesNo);
    EXPECT_TRUE(browsers.opened.isEmpty());
}

TEST_F(AlertLinkFollowerTest, APortTheUserRefusesGetsNoConnection) {
    alerttest::LoopbackListener listener;
    prompts.queueAnswer(platform::PromptAnswer::No);
    const ::AlertLinkOutcome done =
        Follow(QStringLiteral("<PORT>%1</PORT>OPEN").arg(listener.Port()));
    EXPECT_FALSE(done.followed);
    EXPECT_TRUE(done.asked);
    EXPECT_FALSE(listener.PeerCame(200));
}

TEST_F(AlertLinkFollowerTest, AListedPortPassesWithoutAQuestion) {
    alerttest::LoopbackListener listener;
    setting("MessengerAppInfo", "NOTIFY_ED_TRUSTED_PORTS",
            QStringLiteral("80, %1,x").arg(listener.Port()));
    EXPECT_TRUE(IsTrustedAlertPort(80));
    EXPECT_FALSE(IsTrustedAlertPort(81));

    const ::AlertLinkOutcome done =
        Follow(QStringLiteral("<PORT>%1</PORT>OPEN 42").arg(listener.Port()));

    EXPECT_TRUE(done.followed);
    EXPECT_FALSE(done.asked);
    EXPECT_TRUE(prompts.requests().isEmpty());
    ASSERT_TRUE(listener.WaitForPeerEnd());
    EXPECT_EQ(listener.received, QByteArray("OPEN 42"));
}

TEST_F(AlertLinkFollowerTest, AClosedPortIsLoggedWithTheDataLengthButNeverTheData) {
    int port = 0;
    {
        alerttest::LoopbackListener gone;
        port = gone.Port();
    }
    EXPECT_EQ(HandAlertDataToLocalPort(port, QStringLiteral("token=s3cret")),
              AlertPortResult::kNotConnected);
    const QString log = Log();
    EXPECT_TRUE(log.contains(
        u("[ ERROR ] ALERT 알림 서버 연결 실패(Port : %1, Data : 12 bytes)").arg(port)))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("s3cret")));
}

TEST_F(AlertLinkFollowerTest, BrowserFormsReachTheMainViewsWindowsWithTheirSizes) {
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const struct {
        const char* link;
        QString opened;
    } cases[] = {
        {"<S_INFO>0:400:300</S_INFO>http://ep/a",
         QStringLiteral("web http://ep/a 400x300 false true")},
        {"<S_INFO>1:400:300</S_INFO>http://ep/a",
         QStringLiteral("home http://ep/a [] 400x300 false")},
        {"<S_INFO>400:300</S_INFO>http://ep/a",
         QStringLiteral("home http://ep/a [] %1x%2 false").arg(screen.width()).arg(screen.height())},
        {"https://ep/doc/7",
         QStringLiteral("home https://ep/doc/7 [] %1x%2 false")
             .arg(screen.width())
             .arg(screen.height())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        browsers.opened.clear();
        EXPECT_TRUE(Follow(u(c.link)).followed);
        EXPECT_EQ(browsers.opened, QStringList{c.opened});
    }
    EXPECT_TRUE(prompts.requests().isEmpty());
}

TEST_F(AlertLinkFollowerTest, WithoutAMainWindowNothingOpens) {
    AlertLinkHost::Install(nullptr);
    EXPECT_FALSE(Follow(QStringLiteral("http://ep/doc/7")).followed);
    EXPECT_TRUE(Log().contains(QStringLiteral("no main window")));
}

TEST_F(AlertLinkFollowerTest, ALinkThatCannotBeFollowedOpensNothing) {
    EXPECT_FALSE(Follow(QStringLiteral("javascript:alert('http://x')")).followed);
    EXPECT_TRUE(browsers.opened.isEmpty());
    EXPECT_TRUE(prompts.requests().isEmpty());
}

}  // namespace
