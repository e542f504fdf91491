#pragma once
// A report-style list that sorts its rows by the text of one column and
// shows the direction as an arrow at the right of that column's caption.
// Owners call SortColumn, typically when a column's caption is clicked.
// User-interface thread only.

#include <QWidget>

#include "controls/ReportListCtrl.h"

class CSortListCtrl : public ReportListCtrl {
    Q_OBJECT
public:
    explicit CSortListCtrl(QWidget* parent = nullptr);
    ~CSortListCtrl() override;

    // Sorts every row by its text in `column` (a column without text sorts
    // as ""), keeping rows of equal texts in their order, and moves the arrow
    // to that column: upward when ascending. Shows the wait cursor meanwhile
    // and scrolls row 0 into view. A negative column or one without a header
    // takes the arrow away and shows none.
    void SortColumn(int column, bool ascending);
    // The column that shows the arrow; -1 before the first sort.
    int GetSortColumn() const { return sortColumn_; }

private:
    void ShowArrow(int column, int bitmapId);

    int sortColumn_ = -1;
};
