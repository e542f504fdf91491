#include "client/messages/RecipientProgressDelegate.h"

#include <QPainter>

#include "client/messages/CProgressCtrlEx.h"
#include "client/messages/RecipientListModel.h"

RecipientProgressDelegate::RecipientProgressDelegate(QObject* parent)
    : QStyledItemDelegate(parent) {}

QRect RecipientProgressDelegate::BarRect(const QRect& cell) {
    return cell.adjusted(0, 1, 0, -1);
}

void RecipientProgressDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    const QVariant progress = index.data(RecipientListModel::kProgressRole);
    if (!progress.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The bar stands over the row's selection: the state is read the same
    // way on every row.
    static_cast<const CProgressCtrlEx*>(progress.value<const void*>())
        ->Paint(*painter, BarRect(option.rect));
}
