#pragma once
// A report-style list: rows of texts under a header of column captions,
// filled by its owner like a list control (columns, then rows, text per
// column, item data per row). The sortable and the coloured list build on
// it. Its cells are drawn by a ReportListDelegate (or one built on it).
// Default-constructible, so the skin library can make it from a layout.
// User-interface thread only.

#include <QString>
#include <QTreeView>
#include <QtGlobal>

#include "controls/ReportListModel.h"

class ReportListCtrl : public QTreeView {
    Q_OBJECT
public:
    explicit ReportListCtrl(QWidget* parent = nullptr);

    // A width below 0 keeps the header's default width.
    int InsertColumn(int column, const QString& caption, int width = -1);
    int GetColumnCount() const { return rows_->GetColumnCount(); }

    int InsertItem(int row, const QString& text) { return rows_->InsertItem(row, text); }
    int GetItemCount() const { return rows_->GetItemCount(); }
    bool SetItemText(int row, int column, const QString& text) {
        return rows_->SetItemText(row, column, text);
    }
    QString GetItemText(int row, int column) const { return rows_->GetItemText(row, column); }
    bool SetItemData(int row, quintptr data) { return rows_->SetItemData(row, data); }
    quintptr GetItemData(int row) const { return rows_->GetItemData(row); }
    bool DeleteItem(int row) { return rows_->DeleteItem(row); }
    void DeleteAllItems() { rows_->DeleteAllItems(); }

    ReportListModel& Rows() { return *rows_; }
    const ReportListModel& Rows() const { return *rows_; }

    // Rows of that many pixels; 0 (the start) leaves the height to the
    // font and the style.
    void SetRowHeight(int pixels);
    int GetRowHeight() const { return rowHeight_; }
    // Whether a cell too narrow for its text shows the text as a tooltip.
    void SetCutOffCellTips(bool on) { cutOffCellTips_ = on; }
    bool HasCutOffCellTips() const { return cutOffCellTips_; }

private:
    // A child of the view, so it outlives the view's own teardown.
    ReportListModel* rows_;
    int rowHeight_ = 0;
    bool cutOffCellTips_ = false;
};
