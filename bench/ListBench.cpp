// Painting the report lists and sorting them. A sortable and a coloured list
// of 10,000 rows (the coloured one with a row colour on every tenth row) are
// painted into an image beside a plain QTableView over the same rows; the
// views paint only the rows in sight, so the table is the fair floor. A sort
// of 10,000 rows by one column stands beside std::stable_sort of the same
// texts as QStrings.

#include <algorithm>
#include <memory>
#include <vector>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTableView>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "controls/CColorListCtrl.h"
#include "controls/CSortListCtrl.h"

namespace {

constexpr int kRows = 10000;
constexpr QSize kViewSize(800, 600);

// Names, departments and numbers in a fixed pseudo-random order.
QStringList texts(int column) {
    static const QString family[] = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임"};
    static const QString given[] = {"민수", "서연", "지훈", "하은", "도윤", "수아", "Alex", "kim"};
    QStringList out;
    out.reserve(kRows);
    quint32 state = 12345u + quint32(column);
    for (int row = 0; row < kRows; ++row) {
        state = state * 1664525u + 1013904223u;
        const quint32 pick = state >> 8;
        if (column == 0)
            out.append(family[pick % 10] + given[(pick / 10) % 8]);
        else if (column == 1)
            out.append(QStringLiteral("부서%1").arg(pick % 300));
        else
            out.append(QString::number(pick % 100000));
    }
    return out;
}

void fill(ReportListCtrl& list) {
    list.DeleteAllItems();
    if (list.GetColumnCount() == 0) {
        list.InsertColumn(0, QStringLiteral("이름"), 200);
        list.InsertColumn(1, QStringLiteral("부서"), 200);
        list.InsertColumn(2, QStringLiteral("번호"), 200);
    }
    const QStringList columns[] = {texts(0), texts(1), texts(2)};
    for (int row = 0; row < kRows; ++row) {
        list.InsertItem(row, columns[0][row]);
        list.SetItemText(row, 1, columns[1][row]);
        list.SetItemText(row, 2, columns[2][row]);
        list.SetItemData(row, quintptr(row));
    }
}

void paintLoop(benchmark::State& state, QWidget& view) {
    view.resize(kViewSize);
    QImage image(kViewSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The table shows what the list shows: the same columns, rows of the same
// height, no row header and no grid.
void BM_PaintPlainTableView(benchmark::State& state) {
    if (bench::WidgetApplication() == nullptr)
        return state.SkipWithError("no QApplication");
    CSortListCtrl rows;
    fill(rows);
    rows.resize(kViewSize);
    QImage image(kViewSize, QImage::Format_ARGB32_Premultiplied);
    rows.render(&image);
    QTableView table;
    table.setModel(&rows.Rows());
    table.verticalHeader()->hide();
    table.setShowGrid(false);
    table.verticalHeader()->setMinimumSectionSize(1);
    table.verticalHeader()->setDefaultSectionSize(
        rows.visualRect(rows.Rows().index(0, 0)).height());
    for (int column = 0; column < rows.GetColumnCount(); ++column)
        table.setColumnWidth(column, rows.columnWidth(column));
    paintLoop(state, table);
}
BENCHMARK(BM_PaintPlainTableView)->Unit(benchmark::kMicrosecond);

void BM_PaintSortList(benchmark::State& state) {
    if (bench::WidgetApplication() == nullptr)
        return state.SkipWithError("no QApplication");
    CSortListCtrl list;
    fill(list);
    list.SortColumn(0, true);
    paintLoop(state, list);
}
BENCHMARK(BM_PaintSortList)->Unit(benchmark::kMicrosecond);

void BM_PaintColorList(benchmark::State& state) {
    if (bench::WidgetApplication() == nullptr)
        return state.SkipWithError("no QApplication");
    CColorListCtrl list;
    fill(list);
    for (int row = 0; row < kRows; row += 10)
        list.AddRowColor(0xB7B7FF, row);
    paintLoop(state, list);
}
BENCHMARK(BM_PaintColorList)->Unit(benchmark::kMicrosecond);

void BM_SortColumn(benchmark::State& state) {
    if (bench::WidgetApplication() == nullptr)
        return state.SkipWithError("no QApplication");
    CSortListCtrl list;
    for (auto _ : state) {
        state.PauseTiming();
        fill(list);
        state.ResumeTiming();
        list.SortColumn(0, true);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SortColumn)->Unit(benchmark::kMillisecond);

void BM_StableSortOfTheTexts(benchmark::State& state) {
    const QStringList original = texts(0);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<QString> sorted(original.begin(), original.end());
        state.ResumeTiming();
        std::stable_sort(sorted.begin(), sorted.end());
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_StableSortOfTheTexts)->Unit(benchmark::kMillisecond);

}  // namespace
