// The send engine against a double of the transfer side, logged in to the
// local messenger server: the batch limit, each event on running and final
// rows, late events, cancel, the retry, logout, refused starts, the routes,
// and the packets the server receives.

#include <memory>

#include <QDir>

#include <gtest/gtest.h>

#include "client/messages/NoteSendItem.h"
#include "client/messages/SendFlowParameters.h"
#include "client/messages/TransferSendEngine.h"
#include "client/transfer/TransferConstants.h"
#include "client/transfer/archive/CSendMessageMD.h"
#include "core/CDBEmulator.h"
#include "core/CServerInfo_.h"
#include "tests/client/messages/MessagesServerTest.h"
#include "tests/client/messages/SendEngineBed.h"
#include "tests/client/messages/SendEngineDoubles.h"

namespace messagestest {
namespace {

namespace event = transfer::event;
constexpr std::int64_t kNotDelivered = SendRecipientRows::kNotDelivered;
constexpr std::int64_t kDelivered = SendRecipientRows::kDelivered;

const char* const kConnecting = "상대방과 연결중입니다.";
const char* const kConnectFailed = "상대방과의 연결이 실패하였습니다.";
const char* const kFailed = "쪽지 전송이 실패하였습니다.";
const char* const kCancelled = "쪽지 전송이 중지(취소) 되었습니다.";
const char* const kTooLargeForRelay = "전송 가능한 파일 최대 크기를 초과하였습니다.";
const char* const kRetryQuestion =
    "쪽지를 전송하는 중에 오류가 발생하였습니다. 전송이 실패한 사용자에게만 다시 쪽지를 "
    "전송하시겠습니까?";

using SendEngineTest = SendEngineBed<NoteSendItem, &SendFlowParameters::ForNotes>;

TEST_F(SendEngineTest, FiveStartAtOnceAndEachEndStartsTheNext) {
    AddRows(kOnline);
    Send();
    ASSERT_EQ(transfers.requests.size(), 5u);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(rows.rows[row].value, std::int64_t(transfer::kFirstTransferId) + row);
        EXPECT_EQ(rows.rows[row].text, text(kConnecting));
    }
    EXPECT_EQ(rows.rows[5].value, kNotDelivered);
    EXPECT_EQ(rows.rows[5].text, text(kWaiting));
    Deliver(0);
    ASSERT_EQ(transfers.requests.size(), 6u);
    EXPECT_EQ(transfers.requests[5].recipientId, kOnline[5]);
    EXPECT_EQ(rows.rows[6].text, text(kWaiting));
    Deliver(1);
    EXPECT_EQ(transfers.requests.size(), 7u);
    for (int row = 2; row < 7; ++row)
        Deliver(row);
    EXPECT_EQ(BoxTexts(), QStringList{text("쪽지 전송이 모두 성공하였습니다.")});
    EXPECT_EQ(prompts.lastRequest().caption, text("전송 성공"));
    EXPECT_EQ(host.closes, 1);
    EXPECT_EQ(transfers.deletes.size(), 7u);
    EXPECT_EQ(PacketsUpToNow({"ACTLOG"}).size(), 7);
}

struct EventCase {
    const char* name;
    int code;
    const char* runningText;  // null: the text stays
    int runningValue;         // 0: still running
    std::int64_t finalValue;  // the final row's value afterwards (it was -1)
};

const EventCase kEventCases[] = {
    {"Progress", 50, "50 %", 0, kNotDelivered},
    {"Done", event::kDone, "100 %", int(kDelivered), kDelivered},
    {"Connected", event::kConnected, "쪽지 전송을 준비중입니다.", 0, kNotDelivered},
    {"RelayFailed", event::kRelayConnectFailed, kConnectFailed, int(kNotDelivered), kNotDelivered},
    {"Reconnecting", event::kDirectConnectFailed, "상대방과의 연결 실패후 재연결중입니다.", 0,
     kNotDelivered},
    {"Failed", event::kFailed, kFailed, int(kNotDelivered), kNotDelivered},
    {"Cancelled", event::kFailedOrCancelled, kCancelled, int(kNotDelivered), kNotDelivered},
    {"TimedOut", event::kTimedOut, kConnectFailed, 0, kNotDelivered},
    {"ConsentAsked", event::kConsentRequested, "상대방의 전송 수락 대기중입니다.", 0,
     kNotDelivered},
    {"Refused", event::kConsentRefused, "수신자가 쪽지 전송을 거절하셨습니다.", int(kNotDelivered),
     kNotDelivered},
    {"FileCodeIgnored", event::kFileOpenFailed, nullptr, 0, kNotDelivered},
    {"UnknownIgnored", 4321, nullptr, 0, kNotDelivered},
};

class SendEngineEventTest : public SendEngineTest,
                            public ::testing::WithParamInterface<EventCase> {};

TEST_P(SendEngineEventTest, OnARunningRow) {
    const EventCase& c = GetParam();
    AddRows({kOnline[0], kOnline[1]});
    Send();
    const std::int64_t id = rows.rows[0].value;
    Event(0, c.code);
    EXPECT_EQ(rows.rows[0].text, c.runningText ? text(c.runningText) : text(kConnecting));
    EXPECT_EQ(rows.rows[0].value, c.runningValue == 0 ? id : std::int64_t(c.runningValue));
    // Row 1 still runs: no end of the sending yet.
    EXPECT_EQ(host.leaves, 0);
    EXPECT_TRUE(prompts.requests().isEmpty());
}

TEST_P(SendEngineEventTest, OnAFinalRow) {
    const EventCase& c = GetParam();
    AddRows({kOnline[0], kOnline[1]});
    Send();
    Fail(0);
    ASSERT_EQ(rows.rows[0].value, kNotDelivered);
    Event(0, c.code);
    EXPECT_EQ(rows.rows[0].text, text(kFailed));
    EXPECT_EQ(rows.rows[0].value, c.finalValue);
    EXPECT_EQ(host.leaves, 0);
}

INSTANTIATE_TEST_SUITE_P(Codes, SendEngineEventTest, ::testing::ValuesIn(kEventCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SendEngineTest, ADeliveredRowThatFailsLateIsNotDelivered) {
    AddRows({kOnline[0], kOnline[1]});
    Send();
    const std::uint32_t first = IdOf(0);
    Deliver(0);
    EXPECT_EQ(rows.rows[0].value, kDelivered);
    transfers.closeStates[first] = transfer::kEndedBadly;
    Event(0, event::kFailed);
    EXPECT_EQ(rows.rows[0].value, kNotDelivered);
    EXPECT_EQ(rows.rows[0].text, QStringLiteral("100 %"));
}

TEST_F(SendEngineTest, ATimedOutRowEndsOnTheTerminalCodeAfterIt) {
    AddRows({kOnline[0]});
    Send();
    Event(0, event::kTimedOut);
    EXPECT_EQ(host.leaves, 0);
    EXPECT_EQ(rows.rows[0].text, text(kConnectFailed));
    // Further progress of the timed-out transfer does not hide the reason.
    Event(0, event::kConnected);
    EXPECT_EQ(rows.rows[0].text, text(kConnectFailed));
    Fail(0, event::kFailedOrCancelled);
    EXPECT_EQ(rows.rows[0].value, kNotDelivered);
    EXPECT_EQ(rows.rows[0].text, text(kConnectFailed));
    EXPECT_EQ(host.leaves, 1);
    EXPECT_EQ(BoxTexts(), QStringList{text(kRetryQuestion)});
}

TEST_F(SendEngineTest, EventsAfterTheEndChangeRowsButEndNothingTwice) {
    AddRows({kOnline[0], kOnline[1]});
    Send();
    Deliver(0);
    Deliver(1);
    ASSERT_EQ(host.closes, 1);
    ASSERT_EQ(prompts.requests().size(), 1);
    Event(1, event::kFailed);
    Event(0, event::kDone);
    Event(5, event::kFailed);
    EXPECT_EQ(rows.rows[1].value, kNotDelivered);
    EXPECT_EQ(host.leaves, 1);
    EXPECT_EQ(host.closes, 1);
    EXPECT_EQ(prompts.requests().size(), 1);
}

TEST_F(SendEngineTest, CancelEndsWaitingRowsAtOnceAndRunningOnesWhenTheyReport) {
    AddRows({kOnline[0], kOnline[1], kOnline[2], kOfflineId, QStringLiteral("yoonje")});
    source.note.keepInMailbox = true;
    // Three run; the two offline recipients wait behind a batch of three.
    engine.ResetSending();
    Send();
    ASSERT_EQ(transfers.requests.size(), 5u);
    Deliver(3);
    Deliver(4);
    ASSERT_EQ(host.leaves, 0);
    // Rows 3 and 4 are done; cancel the three that run.
    engine.CancelTransfers();
    ASSERT_EQ(transfers.disconnects.size(), 3u);
    for (std::uint32_t id : transfers.disconnects)
        EXPECT_EQ(transfers.connectStates[id], transfer::kGivenUp);
    for (int row = 0; row < 3; ++row)
        Fail(row, event::kFailedOrCancelled);
    EXPECT_EQ(host.leaves, 1);
    EXPECT_EQ(host.closes, 0);
    EXPECT_TRUE(prompts.requests().isEmpty());
    EXPECT_EQ(rows.rows[0].text, text(kCancelled));
    // The mailbox copy is kept for a cancelled sending too.
    EXPECT_FALSE(item.LastCopyPath().isEmpty());
}

TEST_F(SendEngineTest, CancelMarksRowsNotStartedYet) {
    AddRows(kOnline);
    Send();
    engine.CancelTransfers();
    EXPECT_EQ(rows.rows[5].text, text(kCancelled));
    EXPECT_EQ(rows.rows[6].text, text(kCancelled));
    EXPECT_EQ(rows.rows[6].value, kNotDelivered);
    EXPECT_EQ(transfers.disconnects.size(), 5u);
    for (int row = 0; row < 5; ++row)
        Fail(row, event::kFailedOrCancelled);
    EXPECT_EQ(transfers.requests.size(), 5u);
    EXPECT_EQ(host.leaves, 1);
    EXPECT_TRUE(prompts.requests().isEmpty());
}

struct RetryCase {
    const char* name;
    platform::PromptAnswer answer;
    QStringList rowsAfter;
    int sendAgains;
};

class SendEngineRetryTest : public SendEngineTest,
                            public ::testing::WithParamInterface<RetryCase> {};

TEST_P(SendEngineRetryTest, OneFailureOutOfThree) {
    AddRows({kOnline[0], kOnline[1], kOnline[2]});
    Send();
    prompts.queueAnswer(GetParam().answer);
    Deliver(0);
    Fail(1);
    Deliver(2);
    EXPECT_EQ(BoxTexts(), QStringList{text(kRetryQuestion)});
    EXPECT_EQ(prompts.lastRequest().caption, text("쪽지 전송 실패"));
    EXPECT_EQ(prompts.lastRequest().buttons, platform::PromptButtons::YesNo);
    QStringList left;
    for (const RecordedRow& row : rows.rows)
        left << row.id;
    EXPECT_EQ(left, GetParam().rowsAfter);
    EXPECT_EQ(host.sendAgains, GetParam().sendAgains);
    if (GetParam().sendAgains > 0) {
        EXPECT_EQ(rows.deleted, QList<int>({2, 0}));
        ASSERT_EQ(transfers.requests.size(), 4u);
        EXPECT_EQ(transfers.requests[3].recipientId, kOnline[1]);
    }
    EXPECT_EQ(host.closes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SendEngineRetryTest,
    ::testing::Values(
        RetryCase{"Yes", platform::PromptAnswer::Yes, {kOnline[1]}, 1},
        RetryCase{"No", platform::PromptAnswer::No, {kOnline[0], kOnline[1], kOnline[2]}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// After a retry deleted the delivered rows, the row indices have shifted:
// events still queued from the earlier sending, whatever row they name, do
// not touch the rows of the new one.
TEST_F(SendEngineTest, EventsOfAnEarlierSendingAreIgnoredAfterARetry) {
    AddRows({kOnline[0], kOnline[1], kOnline[2]});
    Send();
    const std::uint32_t first = engine.SendingNumber();
    prompts.queueAnswer(platform::PromptAnswer::Yes);
    Deliver(0);
    Deliver(1);
    Fail(2);
    ASSERT_EQ(rows.GetItemCount(), 1);
    ASSERT_EQ(rows.rows[0].id, kOnline[2]);
    ASSERT_NE(engine.SendingNumber(), first);
    const std::int64_t running = rows.rows[0].value;
    ASSERT_GT(running, 0);
    const QString shown = rows.rows[0].text;
    const std::size_t requests = transfers.requests.size();
    for (const int code : {int(event::kFailed), int(event::kFailedOrCancelled), 40,
                           int(event::kConnected), int(event::kDone)}) {
        engine.OnTransferEvent(std::uintptr_t(code), TransferSendEngine::OwnerData(first, 0));
        engine.OnRelayWelcome(99, TransferSendEngine::OwnerData(first, 0));
    }
    EXPECT_EQ(rows.rows[0].value, running);
    EXPECT_EQ(rows.rows[0].text, shown);
    EXPECT_EQ(transfers.requests.size(), requests);
    EXPECT_EQ(host.leaves, 1);
    EXPECT_TRUE(PacketsUpToNow({"RequestConnect"}).isEmpty());
    // The new sending's own events still drive its row.
    Deliver(0);
    EXPECT_EQ(rows.rows[0].value, kDelivered);
    EXPECT_EQ(host.closes, 1);
}

// One mailbox copy per sending: the failed one with both recipients, the
// retry with the one left.
TEST_F(SendEngineTest, EachSendingKeepsItsMailboxCopy) {
    source.note.keepInMailbox = true;
    AddRows({kOnline[0], kOnline[1]});
    Send();
    prompts.queueAnswer(platform::PromptAnswer::Yes);
    Deliver(0);
    // The retry starts inside the end of the first sending: its copy is
    // written by then.
    QString first;
    host.onSendAgain = [&] {
        first = item.LastCopyPath();
        Send();
    };
    Fail(1);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_EQ(rows.GetItemCount(), 1);
    Deliver(0);
    const QString second = item.LastCopyPath();
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(second.endsWith(QStringLiteral(".smb")));
    QList<QPair<QString, QString>> peers;
    CSendMessageMD retried(second, nullptr);
    ASSERT_TRUE(retried.IsLoaded());
    retried.GetPeers(peers);
    ASSERT_EQ(peers.size(), 1);
    EXPECT_EQ(peers[0].first, kOnline[1]);
    CSendMessageMD failed(first, nullptr);
    failed.GetPeers(peers);
    EXPECT_EQ(peers.size(), 2);
    EXPECT_EQ(host.closes, 1);
}

TEST_F(SendEngineTest, AtLogoutTheWindowClosesWithoutABox) {
    AddRows({kOnline[0], kOnline[1]});
    Send();
    Deliver(0);
    transfers.cleaningUp = true;
    Fail(1, event::kFailedOrCancelled);
    EXPECT_EQ(host.closes, 1);
    EXPECT_TRUE(prompts.requests().isEmpty());
}

TEST_F(SendEngineTest, OfflineLimitAtTheByteEdge) {
    Configure(QStringLiteral("MAX_FILE_OFFLINE:1"));
    Attach(1048576);
    AddRows({kOfflineId, kOnline[0]});
    Send();
    ASSERT_NE(transfers.RequestFor(kOfflineId), nullptr);
    EXPECT_TRUE(transfers.RequestFor(kOfflineId)->relay);

    VectorRows overRows;
    overRows.Add(kOfflineId);
    overRows.Add(kOnline[0]);
    RecordingTransferSide overTransfers;
    source.note.attachments[0].size = 1048577;
    TransferSendEngine over{overRows, host, item, overTransfers, SendFlowParameters::ForNotes()};
    over.StartTransfers();
    EXPECT_EQ(overTransfers.RequestFor(kOfflineId), nullptr);
    EXPECT_EQ(overRows.rows[0].text, text(kTooLargeForRelay));
    EXPECT_EQ(overRows.rows[0].value, kNotDelivered);
    ASSERT_NE(overTransfers.RequestFor(kOnline[0]), nullptr);
    EXPECT_FALSE(overTransfers.RequestFor(kOnline[0])->relay);
}

// A start refused at once, from a completion check, goes on to the next
// waiting row until one registers.
TEST_F(SendEngineTest, RefusedStartsGoOnToTheNextRows) {
    Configure(QStringLiteral("MAX_FILE_OFFLINE:1"));
    Attach(2 * 1048576);
    AddRows({kOnline[0], kOnline[1], kOnline[2], kOnline[3], kOnline[4], kOfflineId, kOnline[5],
             kOnline[6]});
    transfers.refused.insert(kOnline[5]);
    Send();
    ASSERT_EQ(transfers.requests.size(), 5u);
    Deliver(0);
    // Row 5 over the limit, row 6 not registered, row 7 runs.
    EXPECT_EQ(rows.rows[5].text, text(kTooLargeForRelay));
    EXPECT_EQ(rows.rows[6].text, text(kConnectFailed));
    EXPECT_EQ(rows.rows[6].value, kNotDelivered);
    EXPECT_EQ(rows.rows[7].text, text(kConnecting));
    EXPECT_EQ(rows.rows[7].value, std::int64_t(transfers.ids.back()));
    for (int row : {1, 2, 3, 4, 7})
        Deliver(row);
    EXPECT_EQ(BoxTexts(), QStringList{text(kRetryQuestion)});
}

TEST_F(SendEngineTest, NothingRegisteredEndsTheSendingAtOnce) {
    transfers.refused.insert(kOnline[0]);
    transfers.refused.insert(kOnline[1]);
    AddRows({kOnline[0], kOnline[1]});
    Send();
    EXPECT_EQ(rows.rows[0].text, text(kConnectFailed));
    EXPECT_EQ(BoxTexts(), QStringList{text(kRetryQuestion)});
    EXPECT_GE(host.leaves, 1);
}

TEST_F(SendEngineTest, AStreamOf4GiBIsRefusedBeforeAnyRow) {
    Attach(quint64(1) << 31);
    Attach((quint64(1) << 31) - 10);
    AddRows({kOnline[0]});
    Send();
    EXPECT_TRUE(transfers.requests.empty());
    ASSERT_EQ(prompts.requests().size(), 1);
    EXPECT_EQ(prompts.lastRequest().icon, platform::PromptIcon::Error);
    EXPECT_TRUE(prompts.lastRequest().text.contains(QStringLiteral("4GB")));
    EXPECT_EQ(host.leaves, 1);
    EXPECT_TRUE(TransferSendEngine::IsStreamTooLarge(10, (quint64(1) << 32) - 10));
    EXPECT_FALSE(TransferSendEngine::IsStreamTooLarge(10, (quint64(1) << 32) - 11));
}

TEST_F(SendEngineTest, AFlowThatAnnouncesItsFilesAloneLeavesThePayloadOut) {
    Attach(quint64(1) << 31);
    Attach(quint64(1) << 30);
    AddRows({kOnline[0]});
    SendFlowParameters files = SendFlowParameters::ForNotes();
    files.totalCountsPayload = false;
    TransferSendEngine fileEngine{rows, host, item, transfers, files};
    fileEngine.StartTransfers();
    ASSERT_EQ(transfers.requests.size(), 1u);
    EXPECT_EQ(transfers.requests[0].total, quint64(3) << 30);
    EXPECT_TRUE(prompts.requests().isEmpty());
}

// The payload travels ahead of the files even when the flow leaves it out
// of the announced size (the file socket adds it itself): files 10 bytes
// short of the limit with a longer payload are refused before any row.
TEST_F(SendEngineTest, AFlowThatAnnouncesItsFilesAloneStillCountsThePayloadAgainstTheLimit) {
    Attach(quint64(1) << 31);
    Attach((quint64(1) << 31) - 10);
    AddRows({kOnline[0]});
    SendFlowParameters files = SendFlowParameters::ForNotes();
    files.totalCountsPayload = false;
    TransferSendEngine fileEngine{rows, host, item, transfers, files};
    fileEngine.StartTransfers();
    EXPECT_TRUE(transfers.requests.empty());
    ASSERT_EQ(prompts.requests().size(), 1);
    EXPECT_EQ(prompts.lastRequest().text, files.tooLargeText);
}

// Routes: which flags, endpoint and reservation each recipient gets.
struct RouteCase {
    const char* name;
    const char* config;   // a configuration line, or null
    const char* address;  // the recipient's directory address, or null to keep 10.0.0.1
    bool offline;
    int reserveInMinutes;  // 0: not reserved; negative: in the past
    bool relay;
    bool relaySession;
    bool reserved;
};

const RouteCase kRouteCases[] = {
    {"Direct", nullptr, nullptr, false, 0, false, false, false},
    {"HostNameRelaySession", nullptr, "peer.example", false, 0, true, true, false},
    {"UseRelay", "USE_RELAY:Y", nullptr, false, 0, true, true, false},
    {"UseRelayLowerCaseIsNo", "USE_RELAY:y", nullptr, false, 0, false, false, false},
    {"OfflineStored", nullptr, nullptr, true, 0, true, false, false},
    {"CompletedToNotifyStored", "USE_RELAY_COMPLETED_TO_NOTIFY:Y", nullptr, false, 0, true, false,
     false},
    {"ReservedStored", nullptr, nullptr, false, 30, true, false, true},
    {"ReservedInThePastDirect", nullptr, nullptr, false, -30, false, false, false},
};

class SendEngineRouteTest : public SendEngineTest,
                            public ::testing::WithParamInterface<RouteCase> {};

TEST_P(SendEngineRouteTest, RecipientRoute) {
    const RouteCase& c = GetParam();
    const QString id = c.offline ? kOfflineId : kOnline[0];
    if (c.config)
        Configure(QString::fromLatin1(c.config));
    if (c.address) {
        ASSERT_TRUE(CDBEmulator::Instance().SetAddress(id, QString::fromLatin1(c.address)));
    }
    if (c.reserveInMinutes != 0) {
        host.reserved = true;
        host.reservedTime = clock.now().addSecs(60 * c.reserveInMinutes).toSecsSinceEpoch();
    }
    Attach(10);
    AddRows({id});
    Send();
    ASSERT_EQ(transfers.requests.size(), 1u);
    const SendTransferRequest& request = transfers.requests[0];
    EXPECT_EQ(request.relay, c.relay);
    EXPECT_EQ(request.relaySession, c.relaySession);
    EXPECT_EQ(request.reserved, c.reserved);
    EXPECT_EQ(request.host, c.relay ? QStringLiteral("relay.example") : QStringLiteral("10.0.0.1"));
    EXPECT_EQ(request.port, c.relay ? kRelayPort : CServerInfo_::GetP2PPort());
    EXPECT_EQ(request.ownerData, TransferSendEngine::OwnerData(engine.SendingNumber(), 0));
    EXPECT_EQ(request.payload, engine.Payload().bytes);
    EXPECT_EQ(request.total, quint64(request.payload.size()) + 10);
    EXPECT_EQ(request.paths, QStringList{QStringLiteral("/data/f0.bin")});
    if (c.reserved) {
        const QDateTime at = QDateTime::fromSecsSinceEpoch(host.reservedTime);
        EXPECT_EQ(request.reservationText, QStringLiteral("%1\t%2\t%3\t%4\t%5")
                                               .arg(at.date().year())
                                               .arg(at.date().month())
                                               .arg(at.date().day())
                                               .arg(at.time().hour())
                                               .arg(at.time().minute()));
    } else {
        EXPECT_TRUE(request.reservationText.isEmpty());
    }
    const QByteArrayList logs = PacketsUpToNow({"ACTLOG"});
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs[0].startsWith("ACTLOG\tSMSG\t"));
    EXPECT_TRUE(logs[0].contains("f0.bin"));
}

INSTANTIATE_TEST_SUITE_P(Routes, SendEngineRouteTest, ::testing::ValuesIn(kRouteCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct NoticeCase {
    const char* name;
    bool reserved;
    bool offline;
    int notices;
};

class SendEngineNoticeTest : public SendEngineTest,
                             public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(SendEngineNoticeTest, CompletedToNotifyTellsAnOnlineRecipient) {
    Configure(QStringLiteral("USE_RELAY_COMPLETED_TO_NOTIFY:Y"));
    if (GetParam().reserved) {
        host.reserved = true;
        host.reservedTime = clock.now().addSecs(3600).toSecsSinceEpoch();
    }
    const QString id = GetParam().offline ? kOfflineId : kOnline[0];
    AddRows({id});
    Send();
    Deliver(0);
    const QByteArrayList notices = PacketsUpToNow({"RCTN"});
    ASSERT_EQ(notices.size(), GetParam().notices);
    if (GetParam().notices > 0) {
        EXPECT_EQ(notices[0], "RCTN\tkimmj\t" + id.toLatin1() + "\tM\f");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SendEngineNoticeTest,
                         ::testing::Values(NoticeCase{"Online", false, false, 1},
                                           NoticeCase{"Reserved", true, false, 0},
                                           NoticeCase{"Offline", false, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SendEngineTest, TheRelaySessionNumberGoesToTheServer) {
    ASSERT_TRUE(CDBEmulator::Instance().SetAddress(kOnline[0], QStringLiteral("peer.example")));
    AddRows({kOnline[0]});
    Send();
    engine.OnRelayWelcome(4711, TransferSendEngine::OwnerData(engine.SendingNumber(), 0));
    const QByteArrayList requests = PacketsUpToNow({"RequestConnect"});
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].startsWith("RequestConnect\tjungdh\t4711\t"))
        << requests[0].constData();
}

TEST_F(SendEngineTest, TheActivityPacketCarriesTheReservation) {
    host.reserved = true;
    host.reservedTime = QDateTime(QDate(2026, 1, 2), QTime(10, 30)).toSecsSinceEpoch();
    Attach(10);
    Attach(20);
    AddRows({kOnline[0]});
    Send();
    const QByteArrayList logs = PacketsUpToNow({"ACTLOG"});
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs[0].contains("f0.bin||f1.bin")) << logs[0].constData();
    EXPECT_TRUE(logs[0].contains("2026")) << logs[0].constData();
}

}  // namespace
}  // namespace messagestest
