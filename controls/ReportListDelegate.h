#pragma once
// How a report list draws and explains its cells: rows of a fixed height
// when the list asks for one, and, when the list shows tips for cut-off
// cells, the whole text of a cell too narrow for it as a tooltip. The
// coloured list's delegate builds on it.
//
// User-interface thread only.

#include <QStyledItemDelegate>

class ReportListCtrl;

class ReportListDelegate : public QStyledItemDelegate {
public:
    explicit ReportListDelegate(ReportListCtrl* list);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Whether the cell's text is wider than the room the cell gives it.
    bool IsCutOff(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    ReportListCtrl* list_;
};
