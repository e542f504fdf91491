#include "controls/ReportListDelegate.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include "controls/ReportListCtrl.h"

ReportListDelegate::ReportListDelegate(ReportListCtrl* list)
    : QStyledItemDelegate(list), list_(list) {}

QSize ReportListDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (list_->GetRowHeight() > 0)
        size.setHeight(list_->GetRowHeight());
    return size;
}

bool ReportListDelegate::IsCutOff(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    if (cell.text.isEmpty())
        return false;
    const QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, cell.widget);
    // The style keeps a margin on each side of the text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1;
    return cell.fontMetrics.horizontalAdvance(cell.text) > room.width() - 2 * margin;
}

bool ReportListDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !list_->HasCutOffCellTips())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    if (index.isValid() && IsCutOff(option, index)) {
        QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view,
                           option.rect);
    } else {
        QToolTip::hideText();
    }
    return true;
}
