// The phone actions on selected users, logged in to the local messenger
// server as hongms (office 02-3400-1101) with the telephony templates of
// each test, against the web double on loopback that records every request.
#include <iterator>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "client/mainwnd/LoginPageController.h"
#include "client/mainwnd/TelephonyActions.h"
#include "core/CDBEmulator.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/IncomingPacketDispatcher.h"
#include "platform/ScriptedPrompt.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/platform/RefusingPort.h"
#include "tests/servers/web/WebDouble.h"

namespace {

using Outcome = TelephonyActions::Outcome;
using webdouble::RecordedRequest;
using webdouble::WebDouble;

constexpr int kWaitMs = 20000;
const QString kMe = QStringLiteral("hongms");

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

class TelephonyActionsTest : public clienttest::LocalServerLoginTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(webRoot.isValid());
        // The double answers a POST with the file of its path, 404 without.
        for (const char* name : {"call", "transfer", "twice", "ok"}) {
            QFile answer(webRoot.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(answer.open(QIODevice::WriteOnly));
        }
        platform::setPrompt(&prompts);
        CQuarrowMessengerApp::Instance().SetAppName(QStringLiteral("Tessaly"));
        SetUpLocalServer(SAMPLE_ORGANISATION_ACTIONS);
        if (HasFatalFailure())
            return;
        page.id = kMe;
        controller = std::make_unique<LoginPageController>(page, passwords, configPath);
        windows.login = controller->handle();
    }
    void TearDown() override {
        actions.reset();
        controller.reset();
        TearDownLocalServer();
        platform::setPrompt(nullptr);
        CQuarrowMessengerApp::Instance().SetAppName(QString());
    }

    // Starts the web double (with its fixed answers) and logs in with the
    // templates, each "/path?query" on the double unless it has a scheme.
    void logInWith(const QString& callingUrl, const QString& transferUrl,
                   const webdouble::PathAnswers& answers = {}) {
        web = std::make_unique<WebDouble>(webRoot.path(), WebDouble::Scheme::Http, answers);
        ASSERT_TRUE(web->started()) << web->error().toStdString();
        const auto onDouble = [this](const QString& url) {
            return url.startsWith(u'/') ? web->url(url) : url;
        };
        for (const auto& [key, url] :
             {std::pair{"CALLING_URL", callingUrl}, std::pair{"TRANSFER_URL", transferUrl}}) {
            if (url.isNull())
                server->removeConfigValue(QString::fromLatin1(key));
            else
                ASSERT_TRUE(server->setConfigValue(QString::fromLatin1(key), onDouble(url)));
        }
        controller->login(false);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return (session = server->sessionOfUser(kMe)) >= 0 &&
                       CMyInfo_::GetUserId() == kMe && CDBEmulator::Instance().HasEntry(kMe);
            },
            kWaitMs));
        actions = std::make_unique<TelephonyActions>();
        ended = std::make_unique<QSignalSpy>(actions.get(), &TelephonyActions::requestEnded);
    }

    // Runs one action and waits (bounded) for its end; the outcome, or
    // nullopt when it never ended.
    template <typename Action>
    std::optional<Outcome> run(Action action) {
        const qsizetype before = ended->size();
        action(*actions);
        if (ended->size() == before && !ended->wait(kWaitMs))
            return std::nullopt;
        return ended->last().at(0).value<Outcome>();
    }

    QStringList boxTexts() const {
        QStringList texts;
        for (const platform::PromptRequest& request : prompts.requests()) {
            EXPECT_EQ(request.caption, QStringLiteral("Tessaly"));
            EXPECT_EQ(request.icon, platform::PromptIcon::Error);
            texts.append(request.text);
        }
        return texts;
    }

    QTemporaryDir webRoot;
    platform::ScriptedPrompt prompts;
    clienttest::FixedLoginPage page;
    std::unique_ptr<LoginPageController> controller;
    std::unique_ptr<WebDouble> web;
    std::unique_ptr<TelephonyActions> actions;
    std::unique_ptr<QSignalSpy> ended;
    int session = -1;
};

const QString kCallTemplate =
    QStringLiteral("/call?called=<CALLED>&calling=<CALLING>&to=<TODEVICE>&from=<FROMDEVICE>");
const QString kTransferTemplate = QStringLiteral("/transfer?to=<TODEVICE>&id=<CALLID>");

TEST_F(TelephonyActionsTest, EachCommandPostsOneBareRequestForTheFirstUsersNumber) {
    ASSERT_NO_FATAL_FAILURE(logInWith(kCallTemplate, kTransferTemplate));
    using Command = void (TelephonyActions::*)(const QStringList&);
    struct Case {
        const char* name;
        Command command;
        QByteArray path;
    };
    const Case cases[] = {
        {"33046 office call", &TelephonyActions::CallOfficePhone,
         "/call?called=02-3400-1102&calling=02-3400-1101&to=02-3400-1102&from=02-3400-1101"},
        {"33047 mobile call", &TelephonyActions::CallMobilePhone,
         "/call?called=010-2000-1102&calling=02-3400-1101&to=010-2000-1102&from=02-3400-1101"},
        {"33048 office transfer", &TelephonyActions::TransferToOfficePhone,
         "/transfer?to=02-3400-1102&id="},
        {"33049 mobile transfer", &TelephonyActions::TransferToMobilePhone,
         "/transfer?to=010-2000-1102&id="},
    };
    qsizetype count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the first selected user is asked for.
        EXPECT_EQ(run([&](TelephonyActions& a) {
                      (a.*c.command)({QStringLiteral("leems"), QStringLiteral("tomlee")});
                  }),
                  Outcome::Delivered);
        const QList<RecordedRequest> requests = web->requests();
        ASSERT_EQ(requests.size(), ++count);
        const RecordedRequest& request = requests.last();
        EXPECT_EQ(request.requestLine, "POST " + c.path + " HTTP/1.1");
        EXPECT_EQ(request.header("User-Agent"), "UC");
        EXPECT_EQ(request.header("Content-Length"), "0");
        EXPECT_TRUE(request.header("Content-Type").isNull());
        EXPECT_TRUE(request.header("Accept").isNull());
        EXPECT_EQ(request.headers.size(), 3) << request.headers.join('|').constData();
        EXPECT_TRUE(request.body.isEmpty());
    }
    EXPECT_TRUE(prompts.requests().isEmpty());
    // No selection: nothing at all.
    actions->CallOfficePhone({});
    EXPECT_EQ(ended->size(), count);
    EXPECT_EQ(web->requests().size(), count);
}

TEST_F(TelephonyActionsTest, TheCallIdIsEmptyBeforeACallEventAndTheLatestOneAfter) {
    ASSERT_NO_FATAL_FAILURE(logInWith(kCallTemplate, kTransferTemplate));
    ASSERT_TRUE(IncomingPacketDispatcher::CurrentCallId().isEmpty());
    const auto transferAndPath = [&] {
        EXPECT_EQ(run([](TelephonyActions& a) { a.TransferToOfficePhone({"leems"}); }),
                  Outcome::Delivered);
        return web->requests().value(web->requests().size() - 1).path;
    };
    EXPECT_EQ(transferAndPath(), "/transfer?to=02-3400-1102&id=");

    for (const auto& [event, callId, path] :
         {std::tuple{"DELIVERED", "C-100", QByteArray("/transfer?to=02-3400-1102&id=C-100")},
          std::tuple{"ESTABLISHED", "C 7/8", QByteArray("/transfer?to=02-3400-1102&id=C%207%2F8")},
          std::tuple{"CLEARED", "C-9", QByteArray("/transfer?to=02-3400-1102&id=C-9")}}) {
        SCOPED_TRACE(event);
        ASSERT_TRUE(server->sendCallEvent(session, QString::fromLatin1(event),
                                          QString::fromLatin1(callId)));
        // A lambda takes a copy, not the structured binding itself.
        const QLatin1StringView expectedId(callId);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return IncomingPacketDispatcher::CurrentCallId() == expectedId; }, kWaitMs));
        EXPECT_EQ(transferAndPath(), path);
    }
}

TEST_F(TelephonyActionsTest, EveryOccurrenceOfAPlaceholderIsReplacedAndOnlyInItsOwnCase) {
    ASSERT_NO_FATAL_FAILURE(
        logInWith(QStringLiteral("/twice?a=<CALLED>&b=<CALLED>&c=<called>&d=<CALLING><CALLING>"),
                  kTransferTemplate));
    EXPECT_EQ(run([](TelephonyActions& a) { a.CallOfficePhone({"leems"}); }), Outcome::Delivered);
    ASSERT_EQ(web->requests().size(), 1);
    EXPECT_EQ(web->requests()[0].path,
              "/twice?a=02-3400-1102&b=02-3400-1102&c=%3Ccalled%3E&d=02-3400-110102-3400-1101");
}

TEST_F(TelephonyActionsTest, NumbersAreSentPercentEncodedAndAddNoFieldOfTheirOwn) {
    ASSERT_NO_FATAL_FAILURE(logInWith(kCallTemplate, kTransferTemplate));
    EXPECT_EQ(run([](TelephonyActions& a) {
                  a.RequestPhoneCall(QStringLiteral("02 123&x=1"), text("+82#2/3?내선"), true);
              }),
              Outcome::Delivered);
    ASSERT_EQ(web->requests().size(), 1);
    const QByteArray called = "02%20123%26x%3D1";
    const QByteArray calling = "%2B82%232%2F3%3F%EB%82%B4%EC%84%A0";
    EXPECT_EQ(web->requests()[0].path, "/call?called=" + called + "&calling=" + calling +
                                           "&to=" + called + "&from=" + calling);
}

TEST_F(TelephonyActionsTest, ARequestWithoutANumberIsRefusedAndNothingIsSent) {
    ASSERT_NO_FATAL_FAILURE(logInWith(kCallTemplate, kTransferTemplate));
    using Command = void (TelephonyActions::*)(const QStringList&);
    struct Case {
        const char* user;
        Command command;
    };
    const Case cases[] = {
        {"junghn", &TelephonyActions::CallOfficePhone},  // no numbers at all
        {"junghn", &TelephonyActions::TransferToMobilePhone},
        {"choiyr", &TelephonyActions::CallOfficePhone},        // a mobile only
        {"tomasj", &TelephonyActions::TransferToMobilePhone},  // an office number only
        {"nobody", &TelephonyActions::CallMobilePhone},        // not in the directory
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        EXPECT_EQ(run([&](TelephonyActions& a) { (a.*c.command)({QString::fromLatin1(c.user)}); }),
                  Outcome::NoNumber);
    }
    EXPECT_EQ(run([](TelephonyActions& a) { a.RequestPhoneCall("1234", QString(), true); }),
              Outcome::NoNumber);
    EXPECT_EQ(boxTexts(), QStringList(static_cast<qsizetype>(std::size(cases)) + 1,
                                      text("전화번호가 없습니다.")));
    // The refusals ended at once: a request sent now is the first one.
    EXPECT_EQ(run([](TelephonyActions& a) { a.CallMobilePhone({"choiyr"}); }), Outcome::Delivered);
    ASSERT_EQ(web->requests().size(), 1);
    EXPECT_TRUE(web->requests()[0].path.startsWith("/call?called=010-2000-2001&"));
}

TEST_F(TelephonyActionsTest, AnAbsentTemplateOrOneThatIsNotHttpIsRefusedWithItsBox) {
    ASSERT_NO_FATAL_FAILURE(logInWith(QString(), QStringLiteral("https://127.0.0.1:1/transfer")));
    EXPECT_EQ(run([](TelephonyActions& a) { a.CallOfficePhone({"leems"}); }), Outcome::NoTemplate);
    EXPECT_EQ(run([](TelephonyActions& a) { a.TransferToOfficePhone({"leems"}); }),
              Outcome::NotHttp);
    EXPECT_EQ(boxTexts(),
              QStringList({text("서버에 설정값이 없습니다."), text("데이터에 문제가 있습니다.")}));
    EXPECT_TRUE(web->requests().isEmpty());
}

TEST_F(TelephonyActionsTest, AUserWithoutNumbersHearsOfTheMissingOrUnusableTemplateFirst) {
    ASSERT_NO_FATAL_FAILURE(logInWith(QString(), QStringLiteral("https://127.0.0.1:1/transfer")));
    // junghn has neither an office nor a mobile number.
    EXPECT_EQ(run([](TelephonyActions& a) { a.CallOfficePhone({"junghn"}); }), Outcome::NoTemplate);
    EXPECT_EQ(run([](TelephonyActions& a) { a.TransferToMobilePhone({"junghn"}); }),
              Outcome::NotHttp);
    EXPECT_EQ(boxTexts(),
              QStringList({text("서버에 설정값이 없습니다."), text("데이터에 문제가 있습니다.")}));
    EXPECT_TRUE(web->requests().isEmpty());
}

TEST_F(TelephonyActionsTest, AnExchangeThatGetsNoAnswerEndsWithoutABox) {
    platform::test::RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    ASSERT_NO_FATAL_FAILURE(
        logInWith(QStringLiteral("http://127.0.0.1:%1/call?to=<CALLED>").arg(refusing.port()),
                  kTransferTemplate));
    EXPECT_EQ(run([](TelephonyActions& a) { a.CallOfficePhone({"leems"}); }), Outcome::Unanswered);
    EXPECT_TRUE(prompts.requests().isEmpty());
}

int threadCount() {
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task"))
                                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                .size());
}

TEST_F(TelephonyActionsTest, ARequestStillWaitingForItsAnswerEndsWithTheActions) {
    // The answer's body comes one block every 10 s, far longer than the test.
    QFile slow(webRoot.filePath(QStringLiteral("slow")));
    ASSERT_TRUE(slow.open(QIODevice::WriteOnly));
    ASSERT_EQ(slow.write(QByteArray(8 * 512, 'x')), 8 * 512);
    slow.close();
    ASSERT_NO_FATAL_FAILURE(
        logInWith(QStringLiteral("/slow?to=<CALLED>&slow=10000"), kTransferTemplate));
    const int before = threadCount();
    actions->CallOfficePhone({"leems"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return web->requests().size() == 1; }, kWaitMs));
    EXPECT_GT(threadCount(), before);
    ended.reset();
    actions.reset();
    // The thread is gone with the actions, not when the answer would end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return threadCount() == before; }, 3000));
    EXPECT_TRUE(prompts.requests().isEmpty());
}

TEST(TelephonyTemplateTest, WhatIsNoPlaceholderStaysAsItStands) {
    EXPECT_EQ(TelephonyActions::FillTemplate(QStringLiteral("ftp://h/<CALLED>"), "1", "2", "3"),
              QStringLiteral("ftp://h/1"));
    EXPECT_EQ(TelephonyActions::FillTemplate(QStringLiteral("<CALLID>"), "1", "2", QString()),
              QString());
}

TEST_F(TelephonyActionsTest, MalformedAddressesAreRefusedAsData) {
    ASSERT_NO_FATAL_FAILURE(logInWith(kCallTemplate, kTransferTemplate));
    for (const char* url : {"ftp://127.0.0.1/call", "file:///etc/hostname", "127.0.0.1/call",
                            "http://127.0.0.1:99999/call", "http:///call", "<CALLID>x"}) {
        SCOPED_TRACE(url);
        CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("TRANSFER_URL:") + url);
        EXPECT_EQ(run([](TelephonyActions& a) { a.TransferToOfficePhone({"leems"}); }),
                  Outcome::NotHttp);
    }
    EXPECT_TRUE(web->requests().isEmpty());
}

TEST_F(TelephonyActionsTest, AnyStatusButOkShowsItsBoxAndARedirectIsNotFollowed) {
    // Followed, the redirect would reach the double's own "/ok", which answers 200.
    webdouble::PathAnswers answers;
    answers.statusFor.insert(QStringLiteral("/call"), 500);
    answers.redirectFor.insert(QStringLiteral("/transfer"), QStringLiteral("/ok"));
    ASSERT_NO_FATAL_FAILURE(logInWith(kCallTemplate, kTransferTemplate, answers));

    EXPECT_EQ(run([](TelephonyActions& a) { a.CallOfficePhone({"leems"}); }), Outcome::Refused);
    EXPECT_EQ(run([](TelephonyActions& a) { a.TransferToOfficePhone({"leems"}); }),
              Outcome::Refused);
    const QList<RecordedRequest> requests = web->requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0].path.startsWith("/call?"));
    EXPECT_TRUE(requests[1].path.startsWith("/transfer?"));
    const QString refused = text("데이터에 문제가 있어 서버에 전달되지 못했습니다.");
    EXPECT_EQ(boxTexts(), QStringList({refused, refused}));
}

}  // namespace
