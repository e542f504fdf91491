// The "UPDATE" notices: the form text with every value percent-encoded and
// the "@" joins kept, and the notices of whole sendings as the web double
// receives them (start always, end only when every recipient got it).

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/messages/NoteSendItem.h"
#include "client/messages/TransferSendEngine.h"
#include "client/messages/WebActivityLog.h"
#include "core/CDBEmulator.h"
#include "tests/client/messages/MessagesServerTest.h"
#include "tests/client/messages/SendEngineDoubles.h"
#include "tests/servers/web/WebDouble.h"

namespace messagestest {
namespace {

struct FormCase {
    const char* name;
    bool end;
    const char* user;
    const char* department;
    QStringList recipients;
    const char* form;
};

class WebActivityFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(WebActivityFormTest, FormText) {
    const FormCase& c = GetParam();
    EXPECT_EQ(WebActivityLog::FormText(QStringLiteral("MSG"), c.end, text(c.user),
                                       text(c.department), c.recipients)
                  .toStdString(),
              std::string(c.form));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebActivityFormTest,
    ::testing::Values(FormCase{"Start",
                               false,
                               "kimmj",
                               "D110",
                               {QStringLiteral("jungdh"), QStringLiteral("leesy")},
                               "mode=update&log_flag=MSG&se_flag=start&user_id=kimmj&orgn_id=D110&"
                               "recv_user_id=jungdh@leesy@"},
                      FormCase{"EndSkipsEmptyIds",
                               true,
                               "kimmj",
                               "D110",
                               {QString(), QStringLiteral("leesy")},
                               "mode=update&log_flag=MSG&se_flag=end&user_id=kimmj&orgn_id=D110&"
                               "recv_user_id=leesy@"},
                      FormCase{
                          "ValuesCannotAddFields",
                          false,
                          "a&b=c",
                          "D 1",
                          {QStringLiteral("x&se_flag=end")},
                          "mode=update&log_flag=MSG&se_flag=start&user_id=a%26b%3Dc&orgn_id=D%201&"
                          "recv_user_id=x%26se_flag%3Dend@"},
                      FormCase{"AtInsideAnIdIsEncoded",
                               false,
                               "kimmj",
                               "",
                               {QStringLiteral("a@b")},
                               "mode=update&log_flag=MSG&se_flag=start&user_id=kimmj&orgn_id=&"
                               "recv_user_id=a%40b@"},
                      FormCase{"Cp949Bytes",
                               false,
                               "김",
                               "D110",
                               {},
                               "mode=update&log_flag=MSG&se_flag=start&user_id=%B1%E8&orgn_id=D110&"
                               "recv_user_id="}),
    [](const auto& info) { return std::string(info.param.name); });

class WebActivitySendingTest : public MessagesServerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpChat());
        ASSERT_TRUE(LogIn());
        ASSERT_TRUE(root.isValid());
        QFile answer(root.filePath(QStringLiteral("update")));
        ASSERT_TRUE(answer.open(QIODevice::WriteOnly) && answer.write("OK\r\n") == 4);
        answer.close();
        web = std::make_unique<webdouble::WebDouble>(root.path());
        ASSERT_TRUE(web->started()) << web->error().toStdString();
        for (const char* id : {"jungdh", "limsa"})
            ASSERT_TRUE(CDBEmulator::Instance().SetAddress(QString::fromLatin1(id),
                                                           QStringLiteral("10.0.0.9")));
        source.note.plainText = QStringLiteral("x");
    }
    void TearDown() override {
        web.reset();
        TearDownChat();
    }

    // One sending to jungdh and limsa; limsa's fails when told.
    void SendOnce(bool limsaFails) {
        VectorRows rows;
        rows.Add(QStringLiteral("jungdh"));
        rows.Add(QStringLiteral("limsa"));
        RecordingTransferSide transfers;
        NoteSendItem item(source, sendHost);
        TransferSendEngine engine(rows, sendHost, item, transfers, SendFlowParameters::ForNotes());
        engine.StartTransfers();
        ASSERT_EQ(transfers.ids.size(), 2u);
        transfers.closeStates[transfers.ids[0]] = transfer::kEndedWell;
        engine.OnTransferEvent(100, TransferSendEngine::OwnerData(engine.SendingNumber(), 0));
        transfers.closeStates[transfers.ids[1]] =
            limsaFails ? transfer::kEndedBadly : transfer::kEndedWell;
        engine.OnTransferEvent(limsaFails ? 1004 : 100,
                               TransferSendEngine::OwnerData(engine.SendingNumber(), 1));
    }
    QTemporaryDir root;
    std::unique_ptr<webdouble::WebDouble> web;
    FixedNoteSource source;
    RecordingHost sendHost;
};

TEST_F(WebActivitySendingTest, StartAndEndNoticesReachTheWebPage) {
    CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("UPDATE:") +
                                                 web->url(QStringLiteral("/update")));
    SendOnce(false);
    SendOnce(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return web->requests().size() >= 3; }, kWaitMs));
    const QByteArray common = "&user_id=kimmj&orgn_id=D110&recv_user_id=jungdh@limsa@";
    const QByteArray start = "mode=update&log_flag=MSG&se_flag=start" + common;
    const QByteArray end = "mode=update&log_flag=MSG&se_flag=end" + common;
    const QList<webdouble::RecordedRequest> requests = web->requests();
    ASSERT_EQ(requests.size(), 3);
    int starts = 0;
    int ends = 0;
    for (const webdouble::RecordedRequest& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/update");
        starts += request.body == start;
        ends += request.body == end;
    }
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace messagestest
