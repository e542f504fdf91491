#pragma once
// Paints the transfer-state cell of a recipient row: the row's
// CProgressCtrlEx drawn one pixel inside the cell above and below, so that
// no widget is made per row. The other cells are drawn as usual.
//
// User-interface thread only.

#include <QStyledItemDelegate>

class RecipientProgressDelegate : public QStyledItemDelegate {
public:
    explicit RecipientProgressDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The bar's place in a cell.
    static QRect BarRect(const QRect& cell);
};
