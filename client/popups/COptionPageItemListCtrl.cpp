#include "client/popups/COptionPageItemListCtrl.h"

#include <QPainter>
#include <QStyledItemDelegate>

class COptionPageItemListCtrl::RowPainter final : public QStyledItemDelegate {
public:
    explicit RowPainter(COptionPageItemListCtrl& list) : QStyledItemDelegate(&list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QPalette& palette = m_list.palette();
        QRect bounds = option.rect;
        const bool highlighted = index.row() == m_list.GetRememberedRow();
        painter->save();
        if (highlighted) {
            painter->fillRect(bounds, palette.color(QPalette::Active, QPalette::Highlight));
            painter->setPen(palette.color(QPalette::Active, QPalette::HighlightedText));
            bounds.adjust(1, 1, -1, -1);
            if (m_list.hasFocus()) {
                QPen dotted(palette.color(QPalette::Active, QPalette::HighlightedText), 1,
                            Qt::DotLine);
                painter->save();
                painter->setPen(dotted);
                painter->drawRect(bounds.adjusted(0, 0, -1, -1));
                painter->restore();
            }
        } else {
            painter->fillRect(bounds, palette.color(QPalette::Base));
            painter->setPen(palette.color(index.flags() & Qt::ItemIsEnabled ? QPalette::Active
                                                                             : QPalette::Disabled,
                                          QPalette::Text));
        }
        const QRect textArea = bounds.adjusted(kTextIndent, 0, 0, 0);
        const QString text = option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight,
                                                           textArea.width());
        painter->drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        painter->restore();
    }

private:
    COptionPageItemListCtrl& m_list;
};

COptionPageItemListCtrl::COptionPageItemListCtrl(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setItemDelegate(new RowPainter(*this));
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = selectedItems();
        if (!selected.isEmpty())
            m_nSelectedItem = row(selected.first());
        viewport()->update();
    });
}
