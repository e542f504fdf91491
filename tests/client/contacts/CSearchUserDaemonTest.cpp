#include <atomic>
#include <thread>
#include <vector>

#include <QApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include "client/contacts/CSearchUserDaemon.h"
#include "client/contacts/CSearchUserListCtrl.h"
#include "core/CDBEmulator.h"
#include "core/ClientMessages.h"
#include "platform/MessageDispatcher.h"
#include "platform/ThreadEvent.h"

using namespace platform;

namespace {

constexpr int kBoundMs = 20000;
constexpr std::chrono::milliseconds kBound{kBoundMs};

// Runs the user-interface thread's events until `done` or the bound.
bool pumpUntil(const std::function<bool()>& done, int ms = kBoundMs) {
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The search view's part: it receives the count of a finished search.
class ResultWindow : public MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        if (message == UM_SEARCH_USER_RESULT) {
            counts.push_back(int(wParam));
            lParams.push_back(lParam);
        }
        return 0;
    }
    std::vector<int> counts;
    std::vector<std::intptr_t> lParams;
    WindowRegistration registration = MessageDispatcher::instance().registerTarget(*this);
};

_tagTreeData entry(const QString& id, int state = 1, int detail = 0,
                   const QString& parent = QStringLiteral("D1")) {
    _tagTreeData data;
    data.strID = id;
    data.strName = id + QStringLiteral("#사원");
    data.strParentID = parent;
    data.nState = state;
    data.nDetail = detail;
    return data;
}

SearchUserRow plainRow(const _tagTreeData& found) {
    return searchRowOf(found, 1, QStringLiteral("개발팀"));
}

// A directory search that hands out fixed entries once the test opens it.
struct GatedSearch {
    std::vector<_tagTreeData> entries;
    ThreadEvent gate{ThreadEvent::Reset::Manual, true};
    std::atomic<int> calls{0};
    std::atomic<bool> returned{false};
    std::vector<QString> words;  // written by the worker before the gate

    CSearchUserDaemon::DirectorySearch function() {
        return [this](int, const QString& word, std::vector<_tagTreeData>& found) {
            words.push_back(word);
            ++calls;
            gate.wait(kBound);
            found = entries;
            returned = true;
        };
    }
};

class SearchDaemonTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int column = 0; column < 4; ++column)
            list.InsertColumn(column, QString::number(column), column == 1 ? 0 : 80);
    }
    bool waitForCounts(std::size_t n) {
        return pumpUntil([&] { return window.counts.size() >= n; });
    }

    ResultWindow window;
    CSearchUserListCtrl list;
};

}  // namespace

TEST_F(SearchDaemonTest, StatesAndTheRefusalOfASecondRequestWhileSearching) {
    GatedSearch search;
    search.entries = {entry("a"), entry("b")};
    search.gate.reset();
    CSearchUserDaemon daemon(search.function(), &plainRow);

    EXPECT_EQ(daemon.GetState(), CSearchUserDaemon::NoWorker);
    daemon.Reset();
    EXPECT_EQ(daemon.GetState(), CSearchUserDaemon::NoWorker) << "no worker, nothing to reset";
    EXPECT_FALSE(daemon.IsSearching());

    ASSERT_TRUE(
        daemon.RequestSearch(&list, 0, QStringLiteral("첫째"), window.registration.handle()));
    EXPECT_EQ(daemon.GetState(), CSearchUserDaemon::Searching);
    EXPECT_TRUE(daemon.IsSearching());
    ASSERT_TRUE(pumpUntil([&] { return search.calls == 1; }));

    EXPECT_FALSE(
        daemon.RequestSearch(&list, 0, QStringLiteral("둘째"), window.registration.handle()))
        << "a search is running";
    EXPECT_EQ(daemon.GetState(), CSearchUserDaemon::Searching);

    search.gate.set();
    ASSERT_TRUE(waitForCounts(1));
    EXPECT_EQ(window.counts, std::vector<int>{2});
    EXPECT_EQ(window.lParams, std::vector<std::intptr_t>{0});
    ASSERT_TRUE(pumpUntil([&] { return daemon.GetState() == CSearchUserDaemon::Idle; }));
    EXPECT_EQ(search.words, std::vector<QString>{QStringLiteral("첫째")})
        << "the refused request was never run";
    EXPECT_EQ(list.GetItemCount(), 2);

    daemon.Reset();
    EXPECT_EQ(daemon.GetState(), CSearchUserDaemon::Idle);
    daemon.Stop();
    EXPECT_EQ(daemon.GetState(), CSearchUserDaemon::NoWorker);
    daemon.Stop();
    EXPECT_EQ(daemon.GetState(), CSearchUserDaemon::NoWorker);

    ASSERT_TRUE(
        daemon.RequestSearch(&list, 0, QStringLiteral("셋째"), window.registration.handle()))
        << "a stopped daemon starts a new worker";
    ASSERT_TRUE(waitForCounts(2));
    EXPECT_EQ(window.counts[1], 0) << "both users are listed already";
}

TEST_F(SearchDaemonTest, ARequestWithoutAListOrWindowEndsIdleWithoutACount) {
    GatedSearch search;
    search.entries = {entry("a")};
    CSearchUserDaemon daemon(search.function(), &plainRow);
    ASSERT_TRUE(
        daemon.RequestSearch(nullptr, 0, QStringLiteral("ab"), window.registration.handle()));
    ASSERT_TRUE(pumpUntil([&] { return daemon.GetState() == CSearchUserDaemon::Idle; }));
    EXPECT_EQ(search.calls, 0);
    ASSERT_TRUE(daemon.RequestSearch(&list, 0, QStringLiteral("ab"), WindowHandle()));
    ASSERT_TRUE(pumpUntil([&] { return daemon.GetState() == CSearchUserDaemon::Idle; }));
    EXPECT_EQ(search.calls, 0);
    EXPECT_TRUE(window.counts.empty());
}

TEST_F(SearchDaemonTest, ListedUsersAreSkippedBeforeTheyAreCounted) {
    GatedSearch search;
    search.entries = {entry("a"), entry("b"), entry("c"), entry("b")};
    CSearchUserDaemon daemon(search.function(), &plainRow);
    ASSERT_EQ(list.AppendUserRow(plainRow(entry("a"))), 0);

    ASSERT_TRUE(daemon.RequestSearch(&list, 0, QStringLiteral("ab"), window.registration.handle()));
    ASSERT_TRUE(waitForCounts(1));
    EXPECT_EQ(window.counts, std::vector<int>{2}) << "a was listed, the second b is the same user";
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(1, 1), "b");
    EXPECT_EQ(list.GetItemText(2, 1), "c");
}

TEST_F(SearchDaemonTest, RowsComeFromTheDirectoryWithTheirImagesAndDepartments) {
    CDBEmulator& directory = CDBEmulator::Instance();
    directory.Clear();
    directory.AddOrganization("D1", "0", QString(), "6", "개발팀#본부", "1");
    directory.AddOrganization("kim", "D1", "10.0.0.1", "0", "김철수#과장", "1", "1F", QString());
    directory.SetUserState("kim", 0, "2");
    directory.AddOrganization("lee", "ZERO", "10.0.0.2", "1", "이영수#대리", "2", "3F", QString());
    directory.SetUserState("lee", 1, "1");
    directory.AddOrganization("park", "D1", "10.0.0.3", "2", "박민수#사원", "3");

    CSearchUserDaemon daemon;
    ASSERT_TRUE(daemon.RequestSearch(&list, 0, QStringLiteral("수"), window.registration.handle()));
    ASSERT_TRUE(waitForCounts(1));
    ASSERT_EQ(window.counts, std::vector<int>{3});
    struct Expected {
        const char* id;
        const char* department;
        const char* phone;
        int image;
        int presence;
    };
    for (const Expected& e : std::vector<Expected>{{"kim", "개발팀", "통화가능", 16, 0},
                                                   {"lee", "", "통화중", 9, 1},
                                                   {"park", "개발팀", "전화없음", 2, 2}}) {
        const int row = list.FindUserRow(QString::fromUtf8(e.id));
        ASSERT_GE(row, 0) << e.id;
        EXPECT_EQ(list.GetItemText(row, 3), QString::fromUtf8(e.department)) << e.id;
        EXPECT_EQ(list.GetItemText(row, 2), QString::fromUtf8(e.phone)) << e.id;
        EXPECT_EQ(list.GetRowImage(row), e.image) << e.id;
        EXPECT_EQ(list.GetRowPresence(row), e.presence) << e.id;
    }
    directory.Clear();
}

TEST_F(SearchDaemonTest, AResetMidSearchKeepsTheRowsAddedAndStillPostsTheirCount) {
    CDBEmulator& directory = CDBEmulator::Instance();
    directory.Clear();
    constexpr int kUsers = 5000;
    for (int i = 0; i < kUsers; ++i) {
        const QString id = QStringLiteral("user%1").arg(i, 5, 10, QLatin1Char('0'));
        directory.AddOrganization(id, "0", QString(), "1", QStringLiteral("사용자%1#사원").arg(i),
                                  QString::number(i));
    }
    // The worker stops at one row until the test has reset the search, so
    // the reset lands in the middle whatever the machine's speed.
    constexpr int kHeldRow = 300;
    ThreadEvent resetDone;
    std::atomic<int> built{0};
    CSearchUserDaemon daemon({}, [&](const _tagTreeData& found) {
        if (++built == kHeldRow)
            resetDone.wait(kBound);
        return searchRowFromDirectory(found);
    });

    ASSERT_TRUE(
        daemon.RequestSearch(&list, 0, QStringLiteral("사용자"), window.registration.handle()));
    ASSERT_TRUE(
        pumpUntil([&] { return list.GetItemCount() >= 2 * CSearchUserDaemon::kRowsPerBatch; }));
    ASSERT_TRUE(pumpUntil([&] { return built >= kHeldRow; }));
    const int listedAtReset = list.GetItemCount();
    daemon.Reset();
    EXPECT_FALSE(daemon.IsSearching());
    resetDone.set();

    ASSERT_TRUE(waitForCounts(1));
    EXPECT_EQ(list.GetItemCount(), listedAtReset) << "rows arriving after the reset are dropped";
    EXPECT_EQ(window.counts, std::vector<int>{listedAtReset});
    EXPECT_LT(built.load(), kUsers) << "the search ended after its current row";
    EXPECT_EQ(daemon.GetState(), CSearchUserDaemon::Idle);
    directory.Clear();
}

// The worker may be done long before the list has appended a large result:
// until the list has every row the search still runs, so the tab cannot
// start (and clear the list for) a new search that the old rows would fill.
TEST_F(SearchDaemonTest, ASearchRunsUntilTheListHasAllItsRows) {
    constexpr int kUsers = 20 * CSearchUserDaemon::kRowsPerBatch;
    GatedSearch search;
    for (int i = 0; i < kUsers; ++i)
        search.entries.push_back(entry(QString::number(i)));
    std::atomic<int> built{0};
    CSearchUserDaemon daemon(search.function(), [&](const _tagTreeData& found) {
        ++built;
        return plainRow(found);
    });
    ASSERT_TRUE(daemon.RequestSearch(&list, 0, QStringLiteral("ab"), window.registration.handle()));

    // No event is handled here: the rows wait for the list's thread. Give
    // the worker time to get past its last row and end its run.
    const QDeadlineTimer buildBound(kBoundMs);
    while (built < kUsers && !buildBound.hasExpired())
        std::this_thread::yield();
    ASSERT_EQ(built.load(), kUsers);
    const QDeadlineTimer settle(300);
    while (daemon.IsSearching() && !settle.hasExpired())
        std::this_thread::yield();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_TRUE(daemon.IsSearching()) << "the rows are not in the list yet";
    EXPECT_FALSE(daemon.RequestSearch(&list, 0, QStringLiteral("cd"), window.registration.handle()))
        << "a new search would get the old rows";

    bool idleTooEarly = false;
    ASSERT_TRUE(pumpUntil([&] {
        if (list.GetItemCount() < kUsers && !daemon.IsSearching())
            idleTooEarly = true;
        return !window.counts.empty();
    }));
    EXPECT_FALSE(idleTooEarly);
    EXPECT_EQ(window.counts, std::vector<int>{kUsers});
    EXPECT_EQ(list.GetItemCount(), kUsers);
    EXPECT_EQ(daemon.GetState(), CSearchUserDaemon::Idle);
    EXPECT_EQ(search.words, std::vector<QString>{"ab"});
}

TEST_F(SearchDaemonTest, ANewSearchRightAfterAResetRunsAndTheOldOneAddsNothing) {
    GatedSearch search;
    search.entries = {entry("a"), entry("b")};
    search.gate.reset();
    CSearchUserDaemon daemon(search.function(), &plainRow);
    ASSERT_TRUE(
        daemon.RequestSearch(&list, 0, QStringLiteral("old"), window.registration.handle()));
    ASSERT_TRUE(pumpUntil([&] { return search.calls == 1; }));
    daemon.Reset();
    ASSERT_TRUE(
        daemon.RequestSearch(&list, 0, QStringLiteral("new"), window.registration.handle()));
    search.gate.set();
    ASSERT_TRUE(waitForCounts(2));
    EXPECT_EQ(window.counts, (std::vector<int>{0, 2}))
        << "the old search was cut before its first row; the new one added both";
    EXPECT_EQ(search.words, (std::vector<QString>{"old", "new"}));
}

TEST_F(SearchDaemonTest, StopEndsARunningSearch) {
    GatedSearch search;
    for (int i = 0; i < 20000; ++i)
        search.entries.push_back(entry(QString::number(i)));
    search.gate.reset();
    // The builder holds the worker at one row until Stop has begun, so the
    // stop always falls in the middle of the search, however the threads run.
    constexpr int kHeldAt = 100;
    std::atomic<int> built{0};
    std::atomic<quint64> generationOfTheSearch{0};
    std::atomic<bool> held{false};
    CSearchUserDaemon* running = nullptr;
    CSearchUserDaemon daemon(search.function(), [&](const _tagTreeData& found) {
        if (++built == kHeldAt) {
            held = true;
            const auto deadline = std::chrono::steady_clock::now() + kBound;
            while (running->CurrentGeneration() == generationOfTheSearch &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return plainRow(found);
    });
    running = &daemon;
    ASSERT_TRUE(daemon.RequestSearch(&list, 0, QStringLiteral("ab"), window.registration.handle()));
    generationOfTheSearch = daemon.CurrentGeneration();
    search.gate.set();
    ASSERT_TRUE(pumpUntil([&] { return held.load(); }));
    daemon.Stop();
    EXPECT_EQ(daemon.GetState(), CSearchUserDaemon::NoWorker);
    pumpUntil([&] { return !window.counts.empty(); });
    EXPECT_EQ(built, kHeldAt) << "the worker went on after the stop";
    EXPECT_LE(list.GetItemCount(), kHeldAt);
}

TEST_F(SearchDaemonTest, TheDaemonsEndWaitsForAWorkerStillInADirectoryFetch) {
    // As at program exit: the worker is in a fetch that takes longer than the
    // stop time-out but ends by itself; the directory it reads goes next.
    std::atomic<bool> fetchEnded{false};
    std::atomic<bool> fetching{false};
    {
        CSearchUserDaemon daemon(
            [&](int, const QString&, std::vector<_tagTreeData>& found) {
                fetching = true;
                std::this_thread::sleep_for(CSearchUserDaemon::kStopWaitTimeout +
                                            std::chrono::milliseconds(500));
                fetchEnded = true;
                found.push_back(entry("late"));
            },
            &plainRow);
        ASSERT_TRUE(
            daemon.RequestSearch(&list, 0, QStringLiteral("ab"), window.registration.handle()));
        ASSERT_TRUE(pumpUntil([&] { return fetching.load(); }));
    }
    EXPECT_TRUE(fetchEnded) << "the worker was left running past the daemon's end";
}

TEST_F(SearchDaemonTest, AWorkerThatDoesNotEndInTimeIsLeftBehindAndAddsNothing) {
    GatedSearch search;
    search.entries = {entry("late")};
    search.gate.reset();
    CSearchUserDaemon daemon(search.function(), &plainRow);
    ASSERT_TRUE(daemon.RequestSearch(&list, 0, QStringLiteral("ab"), window.registration.handle()));
    ASSERT_TRUE(pumpUntil([&] { return search.calls == 1; }));

    daemon.Stop();  // the worker is stuck in the directory search
    EXPECT_EQ(daemon.GetState(), CSearchUserDaemon::NoWorker);
    EXPECT_FALSE(search.returned);

    search.gate.set();
    ASSERT_TRUE(pumpUntil([&] { return search.returned.load(); }));
    // Its end, if it is posted at all, comes after any row it queued.
    pumpUntil([&] { return !window.counts.empty(); }, 2000);
    EXPECT_EQ(list.GetItemCount(), 0);
    for (const int count : window.counts)
        EXPECT_EQ(count, 0);

    search.gate.reset();
    search.entries = {entry("next")};
    ASSERT_TRUE(daemon.RequestSearch(&list, 0, QStringLiteral("cd"), window.registration.handle()));
    search.gate.set();
    ASSERT_TRUE(pumpUntil([&] { return list.GetItemCount() == 1; }));
    EXPECT_EQ(list.GetItemText(0, 1), "next");
}
