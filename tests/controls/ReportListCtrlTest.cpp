// A report list's rows of a chosen height and its tips for cut-off cells,
// shown under the offscreen platform: the tooltip event goes through the
// view as a hovering pointer's would.

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include "controls/CColorListCtrl.h"
#include "controls/ReportListCtrl.h"
#include "tests/controls/ReportListTestHelpers.h"

namespace {

// Both lists draw their cells through the report list's delegate.
template <typename List>
class ReportListCells : public testing::Test {
protected:
    void SetUp() override {
        list.InsertColumn(0, QStringLiteral("내용"), 80);
        list.InsertColumn(1, QStringLiteral("보낸 사람"), 200);
        listtest::appendRows(list, {QStringLiteral("짧음"),
                                    QStringLiteral("출장비 정산서의 결재 요청이 도착했습니다")});
        list.SetItemText(0, 1, QStringLiteral("이서연"));
        list.resize(320, 200);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }
    void TearDown() override { QToolTip::hideText(); }

    // The tooltip shown after a hover over the cell's middle; empty for none.
    QString tipOver(int row, int column) {
        // A hidden tip goes on the next turn of the event loop.
        QToolTip::hideText();
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000))
            return QStringLiteral("(the last tip stays)");
        const QRect cell = list.visualRect(list.model()->index(row, column));
        const QPoint at = cell.center();
        QHelpEvent hover(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
        QApplication::sendEvent(list.viewport(), &hover);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    int rowHeight(int row) { return list.visualRect(list.model()->index(row, 0)).height(); }

    List list;
};

using ListKinds = testing::Types<ReportListCtrl, CColorListCtrl>;
TYPED_TEST_SUITE(ReportListCells, ListKinds);

TYPED_TEST(ReportListCells, RowsTakeTheHeightAskedForAndGoBackToTheFontsWithZero) {
    const int fontRows = this->rowHeight(0);
    this->list.SetRowHeight(16);
    EXPECT_EQ(this->rowHeight(0), 16);
    EXPECT_EQ(this->rowHeight(1), 16);
    this->list.SetRowHeight(40);
    EXPECT_EQ(this->rowHeight(1), 40);
    this->list.SetRowHeight(0);
    EXPECT_EQ(this->rowHeight(0), fontRows);
}

TYPED_TEST(ReportListCells, OnlyACutOffCellShowsItsWholeTextAsATip) {
    this->list.SetCutOffCellTips(true);
    EXPECT_EQ(this->tipOver(1, 0), QStringLiteral("출장비 정산서의 결재 요청이 도착했습니다"));
    EXPECT_EQ(this->tipOver(0, 0), QString()) << "a text that fits needs no tip";
    EXPECT_EQ(this->tipOver(0, 1), QString());
    this->list.SetCutOffCellTips(false);
    EXPECT_EQ(this->tipOver(1, 0), QString()) << "tips are the list's choice";
}

}  // namespace
