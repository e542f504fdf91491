// Filling the user search result list: N found users go the whole way the
// search tab takes them - the search worker searches the directory on its
// thread, builds the rows and queues them in batches to the list on this
// thread, which drops users already listed and appends the rest - until the
// count reaches the notify window. Beside it the same rows are inserted into
// a plain ReportListModel without a view, the floor of the list's own work.
// A third case puts every thousandth user in a department the directory
// lacks and the server never answers, so each wait for it is a whole fetch.

#include <memory>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "client/contacts/CSearchUserDaemon.h"
#include "client/contacts/CSearchUserListCtrl.h"
#include "client/contacts/SearchUserListRules.h"
#include "controls/ReportListModel.h"
#include "core/CDBEmulator.h"
#include "core/ClientMessages.h"
#include "platform/MessageDispatcher.h"
#include "platform/MessageTarget.h"

namespace {

constexpr int kDepartments = 100;
constexpr int kFillWaitMs = 120000;
const QString kWord = QStringLiteral("검색대상");

QString departmentId(int n) {
    return QStringLiteral("SD%1").arg(n, 4, 10, QLatin1Char('0'));
}

// A directory of `users` users spread over the departments, every one found
// by the word; built again only when the size changes.
void StoreOrganisation(int users, bool missingDepartments = false) {
    static int stored = -1;
    static bool storedMissing = false;
    if (stored == users && storedMissing == missingDepartments)
        return;
    CDBEmulator& directory = CDBEmulator::Instance();
    directory.Clear();
    for (int d = 0; d < kDepartments; ++d) {
        directory.AddOrganization(departmentId(d), QStringLiteral("0"), QString(),
                                  QStringLiteral("6"), QStringLiteral("개발%1팀#본부").arg(d),
                                  QString::number(d), QString(), QString());
    }
    for (int u = 0; u < users; ++u) {
        directory.AddOrganization(
            QStringLiteral("suser%1").arg(u, 6, 10, QLatin1Char('0')),
            missingDepartments && u % 1000 == 999 ? QStringLiteral("SMISSING")
                                                  : departmentId(u % kDepartments),
            QString(), QString::number(1 + u % 5),
            QStringLiteral("사용자%1 %2:%3#대리#내선 %4").arg(u).arg(kWord).arg(u).arg(1000 + u),
            QString::number(u), QStringLiteral("01"), QString());
    }
    stored = users;
    storedMissing = missingDepartments;
}

// A link that is up and takes every request but never answers one.
class SilentServerLink : public DirectoryServerLink {
public:
    bool isConnected() override { return true; }
    bool sendUDT(const QString&) override { return true; }
    bool isAnswerThread() override { return false; }
};

class ResultSink : public platform::MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t) override {
        if (message == UM_SEARCH_USER_RESULT) {
            count = int(wParam);
            done = true;
        }
        return 0;
    }
    int count = 0;
    bool done = false;
};

void makeColumns(CSearchUserListCtrl& list) {
    list.InsertColumn(CSearchUserListCtrl::NameColumn, QStringLiteral("이름"), 100);
    list.InsertColumn(CSearchUserListCtrl::IdColumn, QStringLiteral("아이디"), 0);
    list.InsertColumn(CSearchUserListCtrl::PhoneColumn, QStringLiteral("통화상태"), 60);
    list.InsertColumn(CSearchUserListCtrl::DepartmentColumn, QStringLiteral("부서"), 100);
}

void fillThroughWorker(benchmark::State& state, bool missingDepartments) {
    if (bench::WidgetApplication() == nullptr)
        return state.SkipWithError("no QApplication");
    const int users = int(state.range(0));
    StoreOrganisation(users, missingDepartments);
    SilentServerLink link;
    if (missingDepartments)
        CDBEmulator::Instance().SetServerLink(&link);
    ResultSink sink;
    const platform::WindowRegistration sinkWindow =
        platform::MessageDispatcher::instance().registerTarget(sink);
    CSearchUserDaemon daemon;
    CSearchUserListCtrl list;
    makeColumns(list);
    list.resize(272, 366);
    list.show();
    // Wakes the waiting loop below so that its deadline is looked at.
    QTimer heartbeat;
    heartbeat.start(50);
    for (auto _ : state) {
        list.DeleteAllItems();
        sink.done = false;
        if (!daemon.RequestSearch(&list, 0, kWord, sinkWindow.handle())) {
            state.SkipWithError("the worker refused the search");
            break;
        }
        const QDeadlineTimer deadline(kFillWaitMs);
        while (!sink.done && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!sink.done || sink.count != users || list.GetItemCount() != users) {
            state.SkipWithError("the list was not filled");
            break;
        }
    }
    daemon.Stop();
    CDBEmulator::Instance().SetServerLink(nullptr);
    state.SetItemsProcessed(state.iterations() * users);
}

void BM_SearchListFillThroughWorker(benchmark::State& state) {
    fillThroughWorker(state, false);
}
BENCHMARK(BM_SearchListFillThroughWorker)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SearchListFillWithAMissingDepartment(benchmark::State& state) {
    fillThroughWorker(state, true);
}
BENCHMARK(BM_SearchListFillWithAMissingDepartment)
    ->Arg(5000)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SearchListPlainModelInsert(benchmark::State& state) {
    const int users = int(state.range(0));
    StoreOrganisation(users);
    std::vector<_tagTreeData> found;
    CDBEmulator::Instance().SearchOrganization(0, kWord, found);
    std::vector<SearchUserRow> rows;
    rows.reserve(found.size());
    for (const _tagTreeData& entry : found)
        rows.push_back(searchRowFromDirectory(entry));
    for (auto _ : state) {
        ReportListModel model;
        for (int column = 0; column < 4; ++column)
            model.InsertColumn(column, QString());
        for (const SearchUserRow& row : rows) {
            const int at = model.InsertItem(model.GetItemCount(), row.displayName);
            model.SetItemText(at, CSearchUserListCtrl::IdColumn, row.id);
            model.SetItemText(at, CSearchUserListCtrl::PhoneColumn, row.phoneText);
            model.SetItemText(at, CSearchUserListCtrl::DepartmentColumn, row.department);
            model.SetItemData(at, quintptr(row.image));
        }
        benchmark::DoNotOptimize(model.GetItemCount());
    }
    state.SetItemsProcessed(state.iterations() * users);
}
BENCHMARK(BM_SearchListPlainModelInsert)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
