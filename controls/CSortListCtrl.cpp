#include "controls/CSortListCtrl.h"

#include <algorithm>
#include <vector>

#include <QGuiApplication>

#include "controls/CSortListCtrlArg.h"
#include "controls/SortArrowBitmaps.h"

namespace {

// The wait cursor for as long as the object lives.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

CSortListCtrl::CSortListCtrl(QWidget* parent) : ReportListCtrl(parent) {}

CSortListCtrl::~CSortListCtrl() = default;

void CSortListCtrl::SortColumn(int column, bool ascending) {
    const WaitCursor waitCursor;
    ReportListModel& rows = Rows();
    std::vector<CSortListCtrlArg> args;
    args.reserve(std::size_t(rows.GetItemCount()));
    for (int row = 0; row < rows.GetItemCount(); ++row)
        args.emplace_back(rows.GetItemText(row, column), row);
    std::stable_sort(args.begin(), args.end(),
                     [ascending](const CSortListCtrlArg& left, const CSortListCtrlArg& right) {
                         const int order = CSortListCtrlArg::Compare(left.Text(), right.Text());
                         return ascending ? order < 0 : order > 0;
                     });
    std::vector<int> newOrder;
    newOrder.reserve(args.size());
    for (const CSortListCtrlArg& arg : args)
        newOrder.push_back(arg.Row());
    rows.ReorderRows(newOrder);

    ShowArrow(column, ascending ? kSortArrowUpBitmapId : kSortArrowDownBitmapId);
    if (rows.GetItemCount() > 0)
        scrollTo(rows.index(0, 0));
}

void CSortListCtrl::ShowArrow(int column, int bitmapId) {
    ReportListModel& rows = Rows();
    if (column != sortColumn_) {
        rows.SetColumnImage(sortColumn_, QPixmap());
        sortColumn_ = column;
    }
    if (column < 0 || column >= rows.GetColumnCount())
        return;
    rows.SetColumnImage(column, SortArrowPicture(bitmapId, palette()));
}
