// Users the directory does not know, asked for without waiting: the request
// goes to the local messenger server, the answer is stored and reported
// once, and answers nobody asked for are not.
#include <QTest>

#include <gtest/gtest.h>

#include "client/chat/ParticipantDirectoryFetch.h"
#include "core/CDBEmulator.h"
#include "core/ClientMessages.h"
#include "core/TreeData.h"
#include "tests/client/chat/ChatTestSupport.h"

namespace {

using chattest::kPeerId;
using chattest::kWaitMs;

struct Arrival {
    QString userId;
    bool marked = false;
};

class ParticipantDirectoryFetchTest : public chattest::ChatServerTest {
protected:
    ParticipantDirectoryFetch fetch{[this](const QString& id, bool marked) {
        arrivals.push_back({id, marked});
        storedWhenTold = CDBEmulator::Instance().HasEntry(id);
    }};
    std::vector<Arrival> arrivals;
    bool storedWhenTold = false;
};

TEST_F(ParticipantDirectoryFetchTest, AnUnknownUserArrivesOnceAndIsStored) {
    ASSERT_TRUE(LogIn());
    CDBEmulator& directory = CDBEmulator::Instance();
    ASSERT_TRUE(directory.RemoveOrganization(kPeerId));

    ASSERT_TRUE(fetch.Request(kPeerId, false));
    // Asked again while under way: no second request, the mark is kept.
    ASSERT_TRUE(fetch.Request(kPeerId, true));
    EXPECT_TRUE(fetch.IsPending(kPeerId));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arrivals.empty(); }, kWaitMs));

    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals[0].userId, kPeerId);
    EXPECT_TRUE(arrivals[0].marked);
    EXPECT_TRUE(storedWhenTold);
    EXPECT_FALSE(fetch.IsPending(kPeerId));
    const QByteArray request =
        "USR\t" + kPeerId.toLatin1() + '\t' + fetch.handle().toText().toLatin1() + '\f';
    EXPECT_EQ(server->packetsReceived(session, {"USR"}), QList<QByteArray>{request});
    EXPECT_FALSE(SentBeforeMarker(0).contains("UDT\t"));
}

TEST_F(ParticipantDirectoryFetchTest, AnswersNotAskedForAreNotReported) {
    ASSERT_TRUE(LogIn());
    _tagTreeData entry;
    entry.strID = kPeerId;
    EXPECT_EQ(platform::sendMessage(fetch.handle(), UM_SEARCH_USER_RESULT_PICKER,
                                    reinterpret_cast<std::uintptr_t>(&entry), 0),
              0);
    EXPECT_EQ(platform::sendMessage(fetch.handle(), UM_SEARCH_USER_RESULT_PICKER, 0, 0), 0);
    EXPECT_TRUE(arrivals.empty());
}

TEST_F(ParticipantDirectoryFetchTest, NothingIsPendingWhileLoggedOut) {
    EXPECT_FALSE(fetch.Request(kPeerId, false));
    EXPECT_FALSE(fetch.IsPending(kPeerId));
    EXPECT_FALSE(fetch.Request(QString(), false));
}

}  // namespace
