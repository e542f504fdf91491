// The in-chat registry: lookups by each key, connections told apart by side,
// the oldest waiting file across the wraps of the tick count, how finishing
// a file ends its connection, and batches summed up.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "client/transfer/CTFOWAgent.h"
#include "client/transfer/TransferConstants.h"
#include "platform/Clock.h"

namespace {

using transfer::UMT_DISCONNECT_P2P_CLIENT;
using transfer::UMT_DISCONNECT_P2P_SERVICE;

// The transfer manager as the registry sees it, recording what it is asked.
class RecordingConnections final : public ITFOWConnections {
public:
    struct Post {
        std::uint32_t message;
        std::intptr_t id;
        bool operator==(const Post&) const = default;
    };
    struct StateSet {
        std::uint32_t id;
        int state;
        bool operator==(const StateSet&) const = default;
    };

    bool IsCleaningUp() const override { return cleaning; }
    int GetP2PClientCloseState(std::uint32_t clientId) override {
        const auto found = closeStates.find(clientId);
        return found == closeStates.end() ? transfer::kEndedBadly : found->second;
    }
    void SetP2PClientConnectState(std::uint32_t clientId, int state) override {
        stateSets.push_back({clientId, state});
    }
    bool PostP2PSocketThreadMessage(std::uint32_t message, std::intptr_t lParam) override {
        posts.push_back({message, lParam});
        return true;
    }

    bool cleaning = false;
    std::map<std::uint32_t, int> closeStates;
    std::vector<Post> posts;
    std::vector<StateSet> stateSets;
};

class CountingControl final : public ITFOWCtrl {
public:
    void Initialize(const QString&, int, const QString&) override {}
    void StartTransmission(int) override {}
    void UpdateTransmission(int, int) override {}
    void TransmissionCompleted(int, int) override {}
    void Update(int, const QString&) override {}
};

constexpr int kSending = -1;  // the link id of a sending entry

class TFOWAgentTest : public ::testing::Test {
protected:
    void SetUp() override { platform::setClock(&clock); }
    void TearDown() override { platform::setClock(nullptr); }

    // batch, peer, number, link, sequence; the name tells them apart.
    void add(int batch, const QString& peer, int number, int link, int sequence,
             const QString& name = QString()) {
        agent.AddTransfer(batch, peer, number, link, QStringLiteral("/in/") + peer, name,
                          static_cast<quint64>(number) * 1000, sequence, false, nullptr);
    }
    void stampAt(std::uint32_t tick, const QString& peer, int number, int sequence) {
        clock.setTickCount(tick);
        ASSERT_TRUE(agent.StampWaiting3(peer, number, sequence));
    }
    QString oldestName() {
        _tagTFOWFileData entry;
        return agent.GetOldestWaitingTransfer(entry) ? entry.strFileName : QStringLiteral("-");
    }

    platform::ManualClock clock;
    RecordingConnections connections;
    CTFOWAgent agent{connections};
};

TEST_F(TFOWAgentTest, AddedEntriesStartUnconnectedAndUnstampedWithTheirFields) {
    const quint64 size = 0x1'2345'6789ull;  // offers carry 64 bits
    agent.AddTransfer(4, QStringLiteral("kim"), 7, 12, QStringLiteral("/in"),
                      QStringLiteral("a.txt"), size, 3, true, nullptr);
    _tagTFOWFileData entry;
    ASSERT_TRUE(agent.GetTransfer(QStringLiteral("kim"), 12, entry));
    EXPECT_EQ(entry.nBatchId, 4);
    EXPECT_EQ(entry.nFileNumber, 7);
    EXPECT_EQ(entry.nSequenceIndex, 3);
    EXPECT_EQ(entry.strFolder, QStringLiteral("/in"));
    EXPECT_EQ(entry.strFileName, QStringLiteral("a.txt"));
    EXPECT_EQ(entry.nFileSize, size);
    EXPECT_TRUE(entry.bConfirmed);
    EXPECT_EQ(entry.nConnectionId, 0u);
    EXPECT_FALSE(entry.bWaiting);
    EXPECT_FALSE(entry.bResult);
}

TEST_F(TFOWAgentTest, EveryLookupFindsTheFirstEntryOfItsKeyOrGivesItsDefault) {
    add(1, "kim", 10, kSending, 0, "k10-0");
    add(1, "kim", 10, kSending, 1, "k10-1");
    add(2, "lee", 10, 55, 0, "l10-0");
    add(3, "lee", 20, 56, 0, "l20-0");
    add(3, "lee", 20, 57, 0, "l20-0-second");  // same number and sequence

    struct Case {
        const char* name;
        std::function<QString()> lookup;
        QString expected;
    };
    auto n = [](int value) { return QString::number(value); };
    const Case cases[] = {
        {"GetBatchId", [&] { return n(agent.GetBatchId("lee", 56)); }, "3"},
        {"GetBatchId other peer", [&] { return n(agent.GetBatchId("kim", 56)); }, "-1"},
        {"GetFileNumber", [&] { return n(agent.GetFileNumber("lee", 55)); }, "10"},
        {"GetFileNumber none", [&] { return n(agent.GetFileNumber("lee", 99)); }, "-1"},
        {"GetSequenceIndex", [&] { return n(agent.GetSequenceIndex("kim", kSending)); }, "0"},
        {"GetSequenceIndex none", [&] { return n(agent.GetSequenceIndex("park", 55)); }, "-1"},
        {"GetLinkId", [&] { return n(agent.GetLinkId("lee", 20, 0)); }, "56"},
        {"GetLinkId sending", [&] { return n(agent.GetLinkId("kim", 10, 1)); }, "-1"},
        {"GetLinkId none", [&] { return n(agent.GetLinkId("kim", 10, 2)); }, "-1"},
        {"GetFileName", [&] { return agent.GetFileName("lee", 57); }, "l20-0-second"},
        {"GetFileName none", [&] { return agent.GetFileName("lee", 58); }, ""},
        {"GetFileName3", [&] { return agent.GetFileName3("kim", 10, 1); }, "k10-1"},
        {"GetFileName3 other peer", [&] { return agent.GetFileName3("lee", 10, 1); }, ""},
        {"GetFolder", [&] { return agent.GetFolder("lee", 55); }, "/in/lee"},
        {"GetFolder none", [&] { return agent.GetFolder("kim", 55); }, ""},
        {"GetFolder3", [&] { return agent.GetFolder3("kim", 10, 0); }, "/in/kim"},
        {"GetFolder3 none", [&] { return agent.GetFolder3("kim", 11, 0); }, ""},
        {"GetBatchIdByPeerAndNumber", [&] { return n(agent.GetBatchIdByPeerAndNumber("lee", 10)); },
         "2"},
        {"GetBatchIdByPeerAndNumber none",
         [&] { return n(agent.GetBatchIdByPeerAndNumber("kim", 20)); }, "-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.lookup(), c.expected) << c.name;

    _tagTFOWFileData entry;
    ASSERT_TRUE(agent.GetTransfer3("lee", 20, 0, entry));
    EXPECT_EQ(entry.strFileName, QStringLiteral("l20-0"));
    EXPECT_FALSE(agent.GetTransfer3("lee", 20, 1, entry));
    EXPECT_FALSE(agent.GetTransfer("kim", 56, entry));
}

TEST_F(TFOWAgentTest, SettersChangeOnlyTheEntryTheyFind) {
    add(1, "kim", 10, 5, 0, "old");
    add(1, "kim", 11, 6, 0, "other");
    EXPECT_TRUE(agent.SetTransferFile("kim", 5, true, "/chosen", "new.txt"));
    EXPECT_FALSE(agent.SetTransferFile("lee", 5, true, "/x", "x"));
    EXPECT_FALSE(agent.SetClientSocketId("kim", 10, 1, TransferSide::Service, 0x10000001));
    EXPECT_FALSE(agent.StampWaiting("kim", 7));
    EXPECT_FALSE(agent.StampWaiting3("lee", 10, 0));

    _tagTFOWFileData entry;
    ASSERT_TRUE(agent.GetTransfer("kim", 5, entry));
    EXPECT_TRUE(entry.bConfirmed);
    EXPECT_EQ(entry.strFolder, QStringLiteral("/chosen"));
    EXPECT_EQ(entry.strFileName, QStringLiteral("new.txt"));
    EXPECT_EQ(entry.nConnectionId, 0u);
    EXPECT_FALSE(entry.bWaiting);
    ASSERT_TRUE(agent.GetTransfer("kim", 6, entry));
    EXPECT_EQ(entry.strFileName, QStringLiteral("other"));
    EXPECT_FALSE(entry.bConfirmed);
}

// Each side counts its ids from 0x10000000, so the same number names one
// outgoing and one incoming connection at once.
TEST_F(TFOWAgentTest, AConnectionIsFoundBySideAndIdTogether) {
    constexpr std::uint32_t kSameId = 0x10000000;
    add(1, "kim", 10, kSending, 0, "sent");
    add(2, "kim", 30, 77, 0, "received");
    ASSERT_TRUE(agent.SetClientSocketId("kim", 10, 0, TransferSide::Client, kSameId));
    ASSERT_TRUE(agent.SetClientSocketId("kim", 30, 0, TransferSide::Service, kSameId));

    struct Case {
        TransferSide side;
        std::uint32_t id;
        QString expected;  // "-" for none
    };
    const Case cases[] = {
        {TransferSide::Client, kSameId, "sent"},  {TransferSide::Service, kSameId, "received"},
        {TransferSide::Client, kSameId + 1, "-"}, {TransferSide::Client, 0, "-"},
        {TransferSide::Service, 0, "-"},
    };
    for (const Case& c : cases) {
        _tagTFOWFileData entry;
        const QString found = agent.GetTransferByClientSocket(c.side, c.id, entry)
                                  ? entry.strFileName
                                  : QStringLiteral("-");
        EXPECT_EQ(found, c.expected) << static_cast<int>(c.side) << " " << c.id;
    }
    EXPECT_EQ(agent.GetConnectedTransferCount(), 2);
}

TEST_F(TFOWAgentTest, TheOldestWaitingFileSkipsConnectedAndUnstampedOnes) {
    add(1, "kim", 1, kSending, 0, "stamped 500");
    add(1, "kim", 2, kSending, 0, "stamped 300");
    add(1, "kim", 3, kSending, 0, "connected, stamped 100");
    add(1, "kim", 4, kSending, 0, "never stamped");
    stampAt(100, "kim", 3, 0);
    stampAt(300, "kim", 2, 0);
    stampAt(500, "kim", 1, 0);
    ASSERT_TRUE(agent.SetClientSocketId("kim", 3, 0, TransferSide::Client, 0x10000005));
    clock.setTickCount(600);
    EXPECT_EQ(oldestName(), QStringLiteral("stamped 300"));

    agent.FinishTransfer3("kim", 2, 0, false, true);
    EXPECT_EQ(oldestName(), QStringLiteral("stamped 500"));
    agent.FinishTransfer3("kim", 1, 0, false, true);
    EXPECT_EQ(oldestName(), QStringLiteral("-"));
}

// A received file waits for its sender to connect; the sending side must
// not take it for one of its own to send.
TEST_F(TFOWAgentTest, TheOldestWaitingFileToSendLeavesReceivedFilesOut) {
    add(1, "kim", 1, 31, 0, "received, stamped 100");
    add(2, "kim", 2, kSending, 0, "sent, stamped 200");
    clock.setTickCount(100);
    ASSERT_TRUE(agent.StampWaiting("kim", 31));
    stampAt(200, "kim", 2, 0);
    clock.setTickCount(300);
    _tagTFOWFileData entry;
    ASSERT_TRUE(agent.GetOldestWaitingTransfer(entry, true));
    EXPECT_EQ(entry.strFileName, QStringLiteral("sent, stamped 200"));
    EXPECT_EQ(oldestName(), QStringLiteral("received, stamped 100"));
    agent.FinishTransfer3("kim", 2, 0, false, true);
    EXPECT_FALSE(agent.GetOldestWaitingTransfer(entry, true));
}

struct WrapCase {
    const char* name;
    std::vector<std::uint32_t> stamps;  // stamped in this order, file i named "i"
    std::uint32_t now;
    QString expected;
};

void PrintTo(const WrapCase& c, std::ostream* out) {
    *out << c.name;
}

class OldestWaitingWrapTest : public TFOWAgentTest,
                              public ::testing::WithParamInterface<WrapCase> {};

TEST_P(OldestWaitingWrapTest, TheFileThatWaitedLongestWins) {
    const WrapCase& c = GetParam();
    for (std::size_t i = 0; i < c.stamps.size(); ++i)
        add(1, "kim", static_cast<int>(i), kSending, 0, QString::number(i));
    for (std::size_t i = 0; i < c.stamps.size(); ++i)
        stampAt(c.stamps[i], "kim", static_cast<int>(i), 0);
    clock.setTickCount(c.now);
    EXPECT_EQ(oldestName(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    TickCount, OldestWaitingWrapTest,
    ::testing::Values(
        // After about 24.8 days the tick count is negative as a signed value.
        WrapCase{"OnlyStampPastTwoToThe31", {0x80000100u}, 0x80000200u, "0"},
        WrapCase{"EitherSideOfTwoToThe31", {0x80000100u, 0x7FFFFF00u}, 0x80000200u, "1"},
        // After about 49.7 days the count starts again from 0.
        WrapCase{"EitherSideOfTheWrap", {0xFFFFFF00u, 0x00000100u}, 0x00000200u, "0"},
        WrapCase{"StampedAtTickZero", {0u}, 5u, "0"},
        WrapCase{"EqualStampsGoInListOrder", {700u, 700u}, 900u, "0"}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST_F(TFOWAgentTest, WaitingIsAcceptanceNotTheValueOfTheStamp) {
    add(1, "kim", 1, 21, 0);
    add(1, "kim", 2, 22, 0);
    EXPECT_TRUE(agent.HasTransferNotWaiting());
    clock.setTickCount(0);
    ASSERT_TRUE(agent.StampWaiting("kim", 21));
    EXPECT_TRUE(agent.HasTransferNotWaiting());
    ASSERT_TRUE(agent.StampWaiting("kim", 22));
    EXPECT_FALSE(agent.HasTransferNotWaiting());
}

struct FinishCase {
    const char* name;
    TransferSide side;
    int closeState;  // of the outgoing connection
    bool cleaning;
    bool endConnection;
    std::uint32_t connectionId;
    std::vector<RecordingConnections::Post> posts;
    std::vector<RecordingConnections::StateSet> stateSets;
};

void PrintTo(const FinishCase& c, std::ostream* out) {
    *out << c.name;
}

class FinishTransferTest : public TFOWAgentTest,
                           public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishTransferTest, EndsAnOpenConnectionOnlyWhenAskedAndMovesTheEntry) {
    const FinishCase& c = GetParam();
    const int link = c.side == TransferSide::Client ? kSending : 40;
    add(8, "kim", 3, link, 1, "file");
    if (c.connectionId != 0) {
        ASSERT_TRUE(agent.SetClientSocketId("kim", 3, 1, c.side, c.connectionId));
    }
    connections.closeStates[c.connectionId] = c.closeState;
    connections.cleaning = c.cleaning;

    agent.FinishTransfer3("kim", 3, 1, c.endConnection, true);

    EXPECT_EQ(connections.posts, c.posts);
    EXPECT_EQ(connections.stateSets, c.stateSets);
    _tagTFOWFileData entry;
    EXPECT_FALSE(agent.GetTransfer3("kim", 3, 1, entry));
    EXPECT_FALSE(agent.IsBatchActive(8));
    EXPECT_EQ(agent.GetConnectedTransferCount(), 0);
    int count = 0;
    std::map<QString, QStringList> failed;
    agent.PopFinishedBatch(8, count, failed);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(failed.empty());
}

constexpr std::uint32_t kId = 0x10000010;
constexpr auto kId_ = static_cast<std::intptr_t>(kId);

INSTANTIATE_TEST_SUITE_P(
    Cases, FinishTransferTest,
    ::testing::Values(
        FinishCase{"OpenSendingConnection",
                   TransferSide::Client,
                   transfer::kOpen,
                   false,
                   true,
                   kId,
                   {{UMT_DISCONNECT_P2P_CLIENT, kId_}},
                   {{kId, transfer::kGivenUp}}},
        FinishCase{"SendingConnectionAlreadyEnded",
                   TransferSide::Client,
                   transfer::kEndedWell,
                   false,
                   true,
                   kId,
                   {},
                   {}},
        FinishCase{"ReceivingConnection",
                   TransferSide::Service,
                   transfer::kEndedBadly,
                   false,
                   true,
                   kId,
                   {{UMT_DISCONNECT_P2P_SERVICE, kId_}},
                   {}},
        FinishCase{
            "NotAskedToEnd", TransferSide::Client, transfer::kOpen, false, false, kId, {}, {}},
        FinishCase{
            "ManagerCleaningUp", TransferSide::Service, transfer::kOpen, true, true, kId, {}, {}},
        FinishCase{"NoConnection", TransferSide::Client, transfer::kOpen, false, true, 0, {}, {}}),
    [](const ::testing::TestParamInfo<FinishCase>& info) { return std::string(info.param.name); });

TEST_F(TFOWAgentTest, FinishingByLinkIdAndUnknownKeysChangeNothingElse) {
    add(1, "kim", 3, 40, 0, "a");
    add(1, "kim", 4, 41, 0, "b");
    agent.FinishTransfer("kim", 99, true, true);
    agent.FinishTransfer("lee", 40, true, true);
    agent.FinishTransfer3("kim", 3, 7, true, true);
    EXPECT_TRUE(agent.IsLinkIdActive(40));
    agent.FinishTransfer("kim", 40, true, false);
    EXPECT_FALSE(agent.IsLinkIdActive(40));
    EXPECT_TRUE(agent.IsLinkIdActive(41));
    EXPECT_TRUE(connections.posts.empty());
}

TEST_F(TFOWAgentTest, AFinishedBatchIsCountedWithItsFailuresAndThenGone) {
    add(5, "kim", 1, kSending, 0, "one");
    add(5, "lee", 1, kSending, 1, "two");
    add(5, "lee", 1, kSending, 2, "three");
    add(6, "kim", 2, kSending, 0, "other batch");
    agent.FinishTransfer3("kim", 1, 0, false, true);
    agent.FinishTransfer3("lee", 1, 1, false, false);
    agent.FinishTransfer3("lee", 1, 2, false, true);
    agent.FinishTransfer3("kim", 2, 0, false, false);
    EXPECT_FALSE(agent.IsBatchActive(5));
    EXPECT_FALSE(agent.IsFileNumberActive(1));

    int count = 10;  // counting goes on from the caller's value
    std::map<QString, QStringList> failed;
    agent.PopFinishedBatch(5, count, failed);
    EXPECT_EQ(count, 13);
    EXPECT_EQ(failed, (std::map<QString, QStringList>{{"lee", {"two"}}}));

    count = 0;
    failed.clear();
    agent.PopFinishedBatch(5, count, failed);
    EXPECT_EQ(count, 0) << "the batch's finished entries are still there";

    agent.RemoveFinishedBatch(6);
    agent.PopFinishedBatch(6, count, failed);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(failed.empty());
}

TEST_F(TFOWAgentTest, CollectionsGatherTheActiveEntriesOfTheirKeys) {
    add(1, "kim", 10, kSending, 2);
    add(1, "kim", 10, kSending, 0);
    add(1, "kim", 11, kSending, 1);
    add(1, "lee", 10, kSending, 5);
    add(2, "kim", 30, 70, 0);
    add(2, "lee", 31, 71, 0);
    add(2, "lee", 32, 72, 1);
    add(3, "kim", 40, 80, 0);
    agent.FinishTransfer("kim", 80, false, true);

    std::vector<int> sequences{9};
    agent.CollectSequences("kim", 10, sequences);
    EXPECT_EQ(sequences, (std::vector<int>{9, 2, 0}));

    std::set<int> numbers;
    agent.CollectFileNumbers(1, "kim", numbers);
    EXPECT_EQ(numbers, (std::set<int>{10, 11}));
    std::set<int> links;
    agent.CollectLinkIds(2, "lee", links);
    EXPECT_EQ(links, (std::set<int>{71, 72}));

    std::set<int> sending, receiving;
    agent.CollectBatchIdsOfPeer("kim", sending, receiving);
    EXPECT_EQ(sending, std::set<int>{1});
    EXPECT_EQ(receiving, std::set<int>{2}) << "a finished entry's batch does not count";

    std::map<QString, std::set<int>> numbersByPeer;
    agent.CollectFileNumbersByPeer(1, numbersByPeer);
    EXPECT_EQ(numbersByPeer, (std::map<QString, std::set<int>>{{"kim", {10, 11}}, {"lee", {10}}}));
    std::map<QString, std::set<int>> linksByPeer;
    agent.CollectLinkIdsByPeer(2, linksByPeer);
    EXPECT_EQ(linksByPeer, (std::map<QString, std::set<int>>{{"kim", {70}}, {"lee", {71, 72}}}));

    EXPECT_TRUE(agent.IsBatchActive(2));
    EXPECT_FALSE(agent.IsBatchActive(3));
    EXPECT_TRUE(agent.IsFileNumberActive(31));
    EXPECT_FALSE(agent.IsFileNumberActive(40));
    EXPECT_TRUE(agent.IsLinkIdActive(-1));
    EXPECT_FALSE(agent.IsLinkIdActive(80));
}

TEST_F(TFOWAgentTest, LookupsOfOneSideSkipTheOtherSidesEntryOfTheSameKey) {
    // Both sides of a chat count numbers and sequences from 1: the file I
    // offer lee and the file lee offers me share peer, number and sequence.
    add(1, "lee", 1, 44, 1, "theirs");
    add(2, "lee", 1, kSending, 1, "mine");
    add(2, "lee", 1, kSending, 2, "mine too");

    _tagTFOWFileData entry;
    ASSERT_TRUE(agent.GetTransfer3(TfowRole::Sending, "lee", 1, 1, entry));
    EXPECT_EQ(entry.strFileName, "mine");
    ASSERT_TRUE(agent.GetTransfer3(TfowRole::Receiving, "lee", 1, 1, entry));
    EXPECT_EQ(entry.strFileName, "theirs");
    EXPECT_FALSE(agent.GetTransfer3(TfowRole::Receiving, "lee", 1, 2, entry));
    EXPECT_EQ(agent.GetLinkId("lee", 1, 1), 44);

    // The peer accepting my file stamps mine; connections go to the side
    // that uses them.
    ASSERT_TRUE(agent.StampWaiting3("lee", 1, 1));
    ASSERT_TRUE(agent.SetClientSocketId("lee", 1, 1, TransferSide::Client, 0x10000001));
    ASSERT_TRUE(agent.SetClientSocketId("lee", 1, 1, TransferSide::Service, 0x10000002));
    ASSERT_TRUE(agent.GetTransfer3(TfowRole::Sending, "lee", 1, 1, entry));
    EXPECT_TRUE(entry.bWaiting);
    EXPECT_EQ(entry.nConnectionId, 0x10000001u);
    EXPECT_EQ(entry.nConnectionSide, TransferSide::Client);
    ASSERT_TRUE(agent.GetTransfer("lee", 44, entry));
    EXPECT_FALSE(entry.bWaiting);
    EXPECT_EQ(entry.nConnectionId, 0x10000002u);
    EXPECT_EQ(entry.nConnectionSide, TransferSide::Service);

    std::vector<int> sending;
    std::vector<int> receiving;
    agent.CollectSequences(TfowRole::Sending, "lee", 1, sending);
    agent.CollectSequences(TfowRole::Receiving, "lee", 1, receiving);
    EXPECT_EQ(sending, (std::vector<int>{1, 2}));
    EXPECT_EQ(receiving, (std::vector<int>{1}));
    EXPECT_TRUE(agent.IsFileNumberActive(TfowRole::Sending, 1));
    EXPECT_TRUE(agent.IsFileNumberActive(TfowRole::Receiving, 1));

    agent.FinishTransfer3(TfowRole::Sending, "lee", 1, 1, false, false);
    EXPECT_TRUE(agent.GetTransfer("lee", 44, entry));
    EXPECT_FALSE(agent.GetTransfer3(TfowRole::Sending, "lee", 1, 1, entry));
    agent.FinishTransfer3(TfowRole::Receiving, "lee", 1, 1, false, false);
    EXPECT_FALSE(agent.GetTransfer("lee", 44, entry));
    EXPECT_TRUE(agent.GetTransfer3(TfowRole::Sending, "lee", 1, 2, entry));

    // My last file under the number ends while lee's of that number stays.
    add(3, "lee", 1, 45, 3, "theirs again");
    agent.FinishTransfer3(TfowRole::Sending, "lee", 1, 2, false, true);
    EXPECT_FALSE(agent.IsFileNumberActive(TfowRole::Sending, 1));
    EXPECT_TRUE(agent.IsFileNumberActive(TfowRole::Receiving, 1));
    EXPECT_TRUE(agent.IsFileNumberActive(1));
}

TEST_F(TFOWAgentTest, EntriesHoldTheirControlUntilTheyAreGone) {
    auto control = std::make_shared<CountingControl>();
    {
        CTFOWAgent registry(connections);
        registry.AddTransfer(1, "kim", 1, kSending, "/", "a", 1, 0, false, control);
        registry.AddTransfer(1, "kim", 1, kSending, "/", "b", 1, 1, false, control);
        registry.AddTransfer(2, "kim", 2, kSending, "/", "c", 1, 0, false, control);
        EXPECT_EQ(control.use_count(), 4);
        {
            _tagTFOWFileData copy;
            ASSERT_TRUE(registry.GetTransfer3("kim", 1, 0, copy));
            EXPECT_EQ(copy.pControl, control);
            EXPECT_EQ(control.use_count(), 5);
        }
        registry.FinishTransfer3("kim", 1, 0, false, true);
        registry.FinishTransfer3("kim", 1, 1, false, true);
        EXPECT_EQ(control.use_count(), 4) << "finished entries keep theirs";
        registry.RemoveFinishedBatch(1);
        EXPECT_EQ(control.use_count(), 2);
    }
    EXPECT_EQ(control.use_count(), 1) << "the registry's end releases the rest";
}

TEST_F(TFOWAgentTest, EachOfferGetsTheNextBatchId) {
    EXPECT_EQ(agent.NewBatchId(), 1);
    EXPECT_EQ(agent.NewBatchId(), 2);
    EXPECT_EQ(agent.NewBatchId(), 3);
}

}  // namespace
