// Notes, file batches and read receipts kept for a user, and handed out to
// that user's "get", one per connection.

#include "platform/Clock.h"
#include "tests/servers/relay/tests/RelayTestFixture.h"

namespace relayserver::test {
namespace {

struct KeepCase {
    const char* opener;
    const char* recipient;
    const char* extension;
    quint64 announced;
    std::optional<QDateTime> due;
    bool prefix;
};

void PrintTo(const KeepCase& c, std::ostream* out) {
    *out << QByteArray(c.opener).replace('\t', ' ').toStdString() << (c.prefix ? " (prefix)" : "");
}

class RelayKeepFormTest : public RelayTest, public ::testing::WithParamInterface<KeepCase> {};

// The sender's header chunk, its next chunk on the relay's "ok", then the
// lone form feed; the relay keeps the text as it came and closes.
TEST_P(RelayKeepFormTest, KeepsTheTextUntilTheFormFeedAndCloses) {
    const KeepCase& c = GetParam();
    relay_.setHttpPrefixExpected(c.prefix);
    RawClient sender;
    const int session = open(sender, (c.prefix ? kPrefix : QByteArray()) + c.opener);
    expectNext(sender, "ready\f");
    ASSERT_TRUE(sender.write(groups(2)));
    expectNext(sender, "ok\f");
    ASSERT_TRUE(sender.write(groups(3, 'a')));
    expectNext(sender, "ok\f");
    ASSERT_TRUE(sender.write("\f"));
    EXPECT_TRUE(sender.waitForClosedByServer());

    ASSERT_TRUE(relay_.waitForWaitingItems(c.recipient, 1, kBoundMs));
    const RelayBookState state = relay_.snapshot();
    ASSERT_EQ(state.waiting.size(), 1);
    const RelayItem& item = state.waiting[0];
    EXPECT_EQ(item.text, groups(2) + groups(3, 'a'));
    EXPECT_EQ(item.extension, QString::fromUtf8(c.extension));
    EXPECT_EQ(item.announced, c.announced);
    EXPECT_EQ(item.due, c.due);
    EXPECT_EQ(item.fromSession, session);
    const RelaySessionRecord record = relay_.record(session);
    EXPECT_EQ(record.prefixSeen, c.prefix);
    EXPECT_FALSE(record.refused);
}

const QDateTime kDue(QDate(2026, 1, 1), QTime(10, 30));

INSTANTIATE_TEST_SUITE_P(
    Forms, RelayKeepFormTest,
    ::testing::Values(KeepCase{"putf\tbob\t80", "bob", "rfb", 80, std::nullopt, false},
                      KeepCase{"putf\tbob\t80", "bob", "rfb", 80, std::nullopt, true},
                      KeepCase{"putm\tbob\t70", "bob", "rmb", 70, std::nullopt, false},
                      KeepCase{"putm\tbob\t70", "bob", "rmb", 70, std::nullopt, true},
                      KeepCase{"putf\tbob\t80\t2026\t1\t1\t10\t30", "bob", "rfb", 80, kDue, false},
                      KeepCase{"putm\tbob\t70\t2026\t1\t1\t10\t30", "bob", "rmb", 70, kDue, true}));

TEST_F(RelayTest, AnOkOnlyWhenTheTextEndsOnAWholeGroup) {
    RawClient sender;
    const int session = open(sender, "putf\tbob\t32");
    expectNext(sender, "ready\f");
    const QByteArray text = groups(2);
    say(sender, session, text.left(30));
    expectNothingMore(sender, session);
    say(sender, session, text.mid(30));
    expectNext(sender, "ok\f");
}

TEST_F(RelayTest, TheOkCarriesTheTextCountWhenAsked) {
    relay_.setOkWithCount(true);
    RawClient sender;
    open(sender, "putm\tbob\t40");
    expectNext(sender, "ready\f");
    ASSERT_TRUE(sender.write(groups(2)));
    expectNext(sender, "ok\t48\f");
    ASSERT_TRUE(sender.write(groups(1)));
    expectNext(sender, "ok\t72\f");
}

TEST_F(RelayTest, TheLastChunkAndTheFormFeedInOneReadKeepTheItem) {
    RawClient sender;
    open(sender, "putm\tbob\t10");
    expectNext(sender, "ready\f");
    ASSERT_TRUE(sender.write(groups(1) + "\f"));
    EXPECT_TRUE(sender.waitForClosedByServer());
    ASSERT_TRUE(relay_.waitForWaitingItems("bob", 1, kBoundMs));
    EXPECT_EQ(relay_.snapshot().waiting[0].text, groups(1));
}

TEST_F(RelayTest, ACloseBeforeTheFormFeedKeepsNothing) {
    RawClient sender;
    const int session = open(sender, "putf\tbob\t100");
    expectNext(sender, "ready\f");
    say(sender, session, groups(4));
    expectNext(sender, "ok\f");
    sender.disconnect();
    ASSERT_TRUE(relay_.waitForClosed(session, kBoundMs));
    EXPECT_TRUE(relay_.snapshot().waiting.isEmpty());
}

TEST_F(RelayTest, TheKeptHookHearsOfEveryItemKept) {
    const auto kept = Heard<RelayItem>::make();
    relay_.setKeptHook([kept](const RelayItem& item) { kept->append(item); });
    RawClient note;
    open(note, "putm\tbob\t10");
    expectNext(note, "ready\f");
    ASSERT_TRUE(note.write(groups(1) + "\f"));
    ASSERT_EQ(kept->waitFor(1).size(), 1);
    RawClient receipt;
    open(receipt, "RCVCHKkim\t24");
    expectNext(receipt, "ready\f");
    ASSERT_TRUE(receipt.write(groups(1)));
    const QList<RelayItem> heard = kept->waitFor(2);
    ASSERT_EQ(heard.size(), 2);
    EXPECT_EQ(heard[0].recipient, "bob");
    EXPECT_EQ(heard[0].extension, "rmb");
    EXPECT_EQ(heard[1].recipient, "kim");
    EXPECT_EQ(heard[1].extension, "rchk");
    EXPECT_LT(heard[0].serial, heard[1].serial);
}

class RelayReceiptTest : public RelayTest, public ::testing::WithParamInterface<bool> {};

// The receipt has no end mark: the announced length ends it, in whatever
// pieces it comes.
TEST_P(RelayReceiptTest, KeepsExactlyTheAnnouncedLength) {
    const bool prefix = GetParam();
    relay_.setHttpPrefixExpected(prefix);
    RawClient sender;
    const int session = open(sender, (prefix ? kPrefix : QByteArray()) + "RCVCHKabc\t48");
    expectNext(sender, "ready\f");
    const QByteArray text = groups(2);
    say(sender, session, text.left(20));
    EXPECT_TRUE(relay_.snapshot().waiting.isEmpty());
    ASSERT_TRUE(sender.write(text.mid(20)));
    EXPECT_TRUE(sender.waitForClosedByServer());
    ASSERT_TRUE(relay_.waitForWaitingItems("abc", 1, kBoundMs));
    const RelayItem item = relay_.snapshot().waiting[0];
    EXPECT_EQ(item.text, text);
    EXPECT_EQ(item.extension, "rchk");
    EXPECT_EQ(item.announced, 48u);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutPrefix, RelayReceiptTest, ::testing::Bool());

TEST_F(RelayTest, AReceiptCutShortKeepsNothing) {
    RawClient sender;
    const int session = open(sender, "RCVCHKabc\t48");
    expectNext(sender, "ready\f");
    say(sender, session, groups(1));
    sender.disconnect();
    ASSERT_TRUE(relay_.waitForClosed(session, kBoundMs));
    EXPECT_TRUE(relay_.snapshot().waiting.isEmpty());
}

class RelayHandOutTest : public RelayTest {
protected:
    // One "get": the header, "ok\t0", the text and "finish"; returns the
    // header's name.
    QString fetch(const QByteArray& user, const QByteArray& text,
                  const QByteArray& ackPrefix = {}) {
        RawClient client;
        const int session = open(client, "get " + user);
        const QByteArray header = client.readThrough("\f");
        const QList<QByteArray> fields = header.chopped(1).split('\t');
        EXPECT_EQ(fields.size(), 2) << header.toStdString();
        if (fields.size() != 2)
            return {};
        EXPECT_EQ(fields[1], QByteArray::number(text.size()));
        say(client, session, "ok\t0\f");
        expectNext(client, text + "finish\f");
        const QByteArray ack = ackPrefix + "ok\t" + QByteArray::number(text.size() + 7) + "\f";
        say(client, session, ack);
        EXPECT_EQ(relay_.record(session).lines, (QByteArrayList{"ok\t0", ack.chopped(1)}));
        client.disconnect();
        return QString::fromLatin1(fields[0]);
    }

    void expectNothingWaits(const QByteArray& user) {
        RawClient client;
        const int session = open(client, "get " + user);
        expectNext(client, "no\f");
        EXPECT_TRUE(client.waitForClosedByServer());
        EXPECT_FALSE(relay_.record(session).refused);
    }
};

TEST_F(RelayHandOutTest, NothingWaitingSaysNoAndCloses) {
    expectNothingWaits("kim");
}

TEST_F(RelayHandOutTest, HandsOutTheUsersItemsOldestFirstOnePerConnection) {
    relay_.keepItem("kim", "rfb", groups(3));
    relay_.keepItem("lee", "rmb", groups(1, 'x'));
    relay_.keepItem("kim", "rchk", groups(2, 'c'));

    EXPECT_EQ(fetch("kim", groups(3)), "kim1.rfb");
    // The acknowledgements may carry the request line; it is recorded.
    EXPECT_EQ(fetch("kim", groups(2, 'c'), kPrefix), "kim3.rchk");
    expectNothingWaits("kim");

    const RelayBookState state = relay_.snapshot();
    ASSERT_EQ(state.waiting.size(), 1);
    EXPECT_EQ(state.waiting[0].recipient, "lee");
    ASSERT_EQ(state.handedOut.size(), 2);
    EXPECT_EQ(state.handedOut[0].name, "kim1.rfb");
    EXPECT_EQ(state.handedOut[1].name, "kim3.rchk");
}

TEST_F(RelayHandOutTest, AnItemKeptByASenderIsHandedOutAsItCame) {
    RawClient sender;
    open(sender, "putf\tkim\t40");
    expectNext(sender, "ready\f");
    ASSERT_TRUE(sender.write(groups(2) + "\f"));
    ASSERT_TRUE(relay_.waitForWaitingItems("kim", 1, kBoundMs));
    EXPECT_EQ(fetch("kim", groups(2)), "kim1.rfb");
}

TEST_F(RelayHandOutTest, AReservedItemWaitsForItsTime) {
    platform::ManualClock clock(QDateTime(QDate(2026, 1, 1), QTime(9, 0)));
    relay_.setClock(&clock);
    relay_.keepItem("kim", "rmb", groups(1), QDateTime(QDate(2026, 1, 1), QTime(10, 0)));
    relay_.keepItem("kim", "rfb", groups(2));
    // The later item that is due goes first.
    EXPECT_EQ(fetch("kim", groups(2)), "kim2.rfb");
    expectNothingWaits("kim");
    clock.advance(60 * 60 * 1000);
    EXPECT_EQ(fetch("kim", groups(1)), "kim1.rmb");
    relay_.setClock(nullptr);
}

TEST_F(RelayHandOutTest, TheItemIsGoneOnceItsHeaderWentOut) {
    relay_.keepItem("kim", "rfb", groups(3));
    RawClient client;
    open(client, "get kim");
    EXPECT_EQ(client.readThrough("\f"), "kim1.rfb\t72\f");
    client.disconnect();
    expectNothingWaits("kim");
}

TEST_F(RelayHandOutTest, AnythingButOkZeroAfterTheHeaderIsRefused) {
    relay_.keepItem("kim", "rfb", groups(3));
    RawClient client;
    const int session = open(client, "get kim");
    client.readThrough("\f");
    ASSERT_TRUE(client.write("ok\t1\f"));
    EXPECT_TRUE(client.waitForClosedByServer());
    EXPECT_TRUE(relay_.record(session).refused);
}

TEST_F(RelayHandOutTest, TheDataCutClosesAfterThatManyBytes) {
    relay_.keepItem("kim", "rfb", groups(3));
    relay_.setDataCut(30);
    RawClient client;
    const int session = open(client, "get kim");
    client.readThrough("\f");
    say(client, session, "ok\t0\f");
    expectNext(client, groups(3).left(30));
    EXPECT_TRUE(client.waitForClosedByServer());
    EXPECT_EQ(client.read(1), QByteArray());
}

}  // namespace
}  // namespace relayserver::test
