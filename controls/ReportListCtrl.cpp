#include "controls/ReportListCtrl.h"

#include "controls/ReportListDelegate.h"
#include "controls/ReportListHeader.h"

ReportListCtrl::ReportListCtrl(QWidget* parent)
    : QTreeView(parent), rows_(new ReportListModel(this)) {
    setHeader(new ReportListHeader(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setModel(rows_);
    setItemDelegate(new ReportListDelegate(this));
}

void ReportListCtrl::SetRowHeight(int pixels) {
    rowHeight_ = pixels;
    // The view keeps the uniform height it measured; it measures anew.
    doItemsLayout();
}

int ReportListCtrl::InsertColumn(int column, const QString& caption, int width) {
    const int inserted = rows_->InsertColumn(column, caption);
    if (inserted >= 0 && width >= 0)
        setColumnWidth(inserted, width);
    return inserted;
}
