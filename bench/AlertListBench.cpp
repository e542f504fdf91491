// 10,000 alerts added to the alert list window's list one after the other,
// each on top (its content shortened, its send time made, its row
// coloured), beside inserting the same rows, each on top, into a plain item
// model: the same texts made the same way, without the list, its colours
// and its view. The list should stay within twice the plain model.

#include <memory>

#include <QStandardItemModel>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "client/messages/AlertTimes.h"
#include "client/messages/CNotifyEdListView.h"

namespace {

constexpr int kAlerts = 10000;

const NotifyEdItemList& Alerts() {
    static const NotifyEdItemList alerts = [] {
        NotifyEdItemList made;
        for (int index = 0; index < kAlerts; ++index) {
            made.append({QStringLiteral("결재 시스템"),
                         QStringLiteral("/home/kimmj/md/EDoc/%1x.ed").arg(1767225600 + index),
                         QStringLiteral("휴가 신청 %1건이 승인되었습니다.<BR>확인해 주세요. ")
                                 .arg(index)
                                 .repeated(4),
                         QStringLiteral("전자결재"), QString::number(1767225600 + index),
                         QStringLiteral("http://ep.example/doc/%1").arg(index)});
        }
        return made;
    }();
    return alerts;
}

void BM_AlertListAddsAlertsNewestOnTop(benchmark::State& state) {
    if (bench::WidgetApplication() == nullptr)
        return state.SkipWithError("no QApplication");
    const NotifyEdItemList& alerts = Alerts();
    for (auto _ : state) {
        auto view = std::make_unique<CNotifyEdListView>(NotifyEdItemList());
        view->InitList();
        view->AddItems(alerts);
        if (view->List().GetItemCount() != kAlerts)
            return state.SkipWithError("not every alert became a row");
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(kAlerts) * double(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}

void BM_PlainModelInsertsTheSameRowsOnTop(benchmark::State& state) {
    if (bench::WidgetApplication() == nullptr)
        return state.SkipWithError("no QApplication");
    const NotifyEdItemList& alerts = Alerts();
    for (auto _ : state) {
        auto model = std::make_unique<QStandardItemModel>(0, 6);
        for (const _tagNotifyEdItem& alert : alerts) {
            QList<QStandardItem*> row;
            for (const QString& text :
                 {alert.m_strCategory, CNotifyEdListView::ShortenedContent(alert.m_strContent),
                  alert.m_strSenderName, AlertSendTimeShortText(alert.m_strSendTime),
                  alert.m_strFilePath, alert.m_strLink})
                row.append(new QStandardItem(text));
            model->insertRow(0, row);
        }
        if (model->rowCount() != kAlerts)
            return state.SkipWithError("not every row went in");
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(kAlerts) * double(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}

// A fixed count of passes: the plain model's teardown (outside the timing)
// takes seconds of its own.
BENCHMARK(BM_AlertListAddsAlertsNewestOnTop)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainModelInsertsTheSameRowsOnTop)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
