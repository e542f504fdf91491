#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "controls/ReportListCtrl.h"
#include "controls/ReportListModel.h"
#include "tests/controls/ReportListTestHelpers.h"

namespace {

using listtest::columnTexts;

TEST(ReportListModelTest, RowsAndColumnsGoWhereAListControlPutsThem) {
    ReportListModel rows;
    EXPECT_EQ(rows.InsertColumn(0, QStringLiteral("이름")), 0);
    EXPECT_EQ(rows.InsertColumn(7, QStringLiteral("부서")), 1);
    EXPECT_EQ(rows.InsertColumn(-1, QStringLiteral("x")), -1);
    EXPECT_EQ(rows.InsertItem(0, QStringLiteral("b")), 0);
    EXPECT_EQ(rows.InsertItem(0, QStringLiteral("a")), 0);
    // Past the end appends; a negative row inserts nothing.
    EXPECT_EQ(rows.InsertItem(99, QStringLiteral("c")), 2);
    EXPECT_EQ(rows.InsertItem(-1, QStringLiteral("d")), -1);
    ASSERT_EQ(rows.GetItemCount(), 3);
    EXPECT_EQ(rows.GetItemText(0, 0), QStringLiteral("a"));
    EXPECT_EQ(rows.GetItemText(2, 0), QStringLiteral("c"));
    EXPECT_EQ(rows.headerData(1, Qt::Horizontal).toString(), QStringLiteral("부서"));
    EXPECT_EQ(rows.data(rows.index(1, 0)).toString(), QStringLiteral("b"));
}

TEST(ReportListModelTest, AColumnsAlignmentReachesItsCellsAndCaptionAndMovesWithInsertedColumns) {
    ReportListModel rows;
    rows.InsertColumn(0, QStringLiteral("구분"));
    rows.InsertColumn(1, QStringLiteral("보낸사람"));
    rows.InsertItem(0, QStringLiteral("결재"));
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    // Until set, cells are left-aligned and the caption is the header's.
    EXPECT_EQ(rows.data(rows.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(), left);
    EXPECT_FALSE(rows.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).isValid());

    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(rows.SetColumnAlignment(1, centre));
    EXPECT_FALSE(rows.SetColumnAlignment(2, centre));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(rows.data(rows.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(), centre);
    EXPECT_EQ(rows.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
              centre);
    EXPECT_EQ(rows.data(rows.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>(), left);

    rows.InsertColumn(0, QStringLiteral("새 열"));
    EXPECT_EQ(rows.GetColumnAlignment(2), centre);
    EXPECT_EQ(rows.GetColumnAlignment(0), left);
}

TEST(ReportListModelTest, TextsAndItemDataOutsideTheListAreRefusedOrEmpty) {
    ReportListModel rows;
    rows.InsertColumn(0, QStringLiteral("a"));
    rows.InsertColumn(1, QStringLiteral("b"));
    rows.InsertItem(0, QStringLiteral("row"));
    EXPECT_TRUE(rows.SetItemText(0, 1, QStringLiteral("second")));
    EXPECT_FALSE(rows.SetItemText(0, 2, QStringLiteral("x")));
    EXPECT_FALSE(rows.SetItemText(1, 0, QStringLiteral("x")));
    EXPECT_FALSE(rows.SetItemData(1, 5));
    EXPECT_FALSE(rows.DeleteItem(1));
    EXPECT_FALSE(rows.DeleteItem(-1));
    EXPECT_EQ(rows.GetItemText(0, 1), QStringLiteral("second"));
    EXPECT_EQ(rows.GetItemText(0, 2), QString());
    EXPECT_EQ(rows.GetItemText(-1, 0), QString());
    EXPECT_EQ(rows.GetItemData(3), quintptr(0));
    EXPECT_FALSE(rows.SetColumnImage(2, QPixmap(1, 1)));
}

TEST(ReportListModelTest, ItemsAreAppendedAsOneInsertionWithinTheColumns) {
    ReportListModel rows;
    rows.InsertColumn(0, QStringLiteral("a"));
    rows.InsertColumn(1, QStringLiteral("b"));
    rows.InsertItem(0, QStringLiteral("first"));
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    EXPECT_EQ(rows.AppendItems({}), -1);
    EXPECT_EQ(
        rows.AppendItems({{{QStringLiteral("x"), QStringLiteral("x1"), QStringLiteral("x2")}, 7},
                          {{QStringLiteral("y")}, 8}}),
        1);
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted.front().at(1).toInt(), 1);
    EXPECT_EQ(inserted.front().at(2).toInt(), 2);
    EXPECT_TRUE(changed.isEmpty());
    ASSERT_EQ(rows.GetItemCount(), 3);
    EXPECT_EQ(rows.GetItemText(1, 1), QStringLiteral("x1"));
    // A text past the last column is dropped as SetItemText refuses it.
    EXPECT_EQ(rows.GetItemText(1, 2), QString());
    EXPECT_EQ(rows.GetItemText(2, 0), QStringLiteral("y"));
    EXPECT_EQ(rows.GetItemText(2, 1), QString());
    EXPECT_EQ(rows.GetItemData(1), quintptr(7));
    EXPECT_EQ(rows.GetItemData(2), quintptr(8));
    // Column 0 is kept even before the first column is made.
    ReportListModel bare;
    EXPECT_EQ(bare.AppendItems({{{QStringLiteral("z"), QStringLiteral("z1")}, 0}}), 0);
    EXPECT_EQ(bare.GetItemText(0, 0), QStringLiteral("z"));
    EXPECT_EQ(bare.GetItemText(0, 1), QString());
}

TEST(ReportListModelTest, AColumnInsertedBeforeOthersMovesTheirTexts) {
    ReportListModel rows;
    rows.InsertColumn(0, QStringLiteral("a"));
    rows.InsertColumn(1, QStringLiteral("b"));
    rows.InsertItem(0, QStringLiteral("first"));
    rows.SetItemText(0, 1, QStringLiteral("second"));
    rows.InsertColumn(1, QStringLiteral("new"));
    EXPECT_EQ(rows.GetItemText(0, 0), QStringLiteral("first"));
    EXPECT_EQ(rows.GetItemText(0, 1), QString());
    EXPECT_EQ(rows.GetItemText(0, 2), QStringLiteral("second"));
}

TEST(ReportListModelTest, ReorderingMovesWholeRowsAndTheSelectionFollows) {
    ReportListCtrl list;
    list.InsertColumn(0, QStringLiteral("a"));
    list.InsertColumn(1, QStringLiteral("b"));
    listtest::appendRows(list, {QStringLiteral("r0"), QStringLiteral("r1"), QStringLiteral("r2")});
    for (int row = 0; row < 3; ++row)
        list.SetItemText(row, 1, QStringLiteral("s%1").arg(row));
    list.selectionModel()->select(list.Rows().index(2, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QPersistentModelIndex kept(list.Rows().index(2, 1));

    ASSERT_TRUE(list.Rows().ReorderRows({2, 0, 1}));
    EXPECT_EQ(columnTexts(list, 0),
              QStringList({QStringLiteral("r2"), QStringLiteral("r0"), QStringLiteral("r1")}));
    EXPECT_EQ(columnTexts(list, 1),
              QStringList({QStringLiteral("s2"), QStringLiteral("s0"), QStringLiteral("s1")}));
    EXPECT_EQ(listtest::itemData(list), QList<quintptr>({2, 0, 1}));
    EXPECT_EQ(kept.row(), 0);
    EXPECT_EQ(kept.column(), 1);
    EXPECT_TRUE(list.selectionModel()->isRowSelected(0, QModelIndex()));
    EXPECT_FALSE(list.selectionModel()->isRowSelected(2, QModelIndex()));
}

TEST(ReportListModelTest, AnOrderThatIsNoPermutationMovesNothing) {
    ReportListModel rows;
    rows.InsertColumn(0, QStringLiteral("a"));
    for (const char* text : {"x", "y", "z"})
        rows.InsertItem(rows.GetItemCount(), QString::fromLatin1(text));
    QSignalSpy layout(&rows, &QAbstractItemModel::layoutChanged);
    const std::vector<int> bad[] = {{0, 1}, {0, 1, 1}, {0, 1, 3}, {-1, 0, 1}, {0, 1, 2, 0}};
    for (const std::vector<int>& order : bad)
        EXPECT_FALSE(rows.ReorderRows(order)) << order.size();
    EXPECT_EQ(layout.count(), 0);
    EXPECT_EQ(rows.GetItemText(0, 0), QStringLiteral("x"));
    EXPECT_EQ(rows.GetItemText(2, 0), QStringLiteral("z"));
}

TEST(ReportListModelTest, DeletingAllRowsResetsTheModelAndKeepsTheColumns) {
    ReportListModel rows;
    rows.InsertColumn(0, QStringLiteral("a"));
    rows.InsertItem(0, QStringLiteral("x"));
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
    rows.DeleteAllItems();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(rows.GetItemCount(), 0);
    EXPECT_EQ(rows.GetColumnCount(), 1);
}

}  // namespace
