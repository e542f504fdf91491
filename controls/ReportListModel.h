#pragma once
// The rows of a report-style list as its owner fills them: column captions,
// each row's text per column and one pointer-sized value of the owner's per
// row (the row's item data), which moves with its row. A column may show a
// picture in the header (the sort arrow).
// User-interface thread only.

#include <deque>
#include <vector>

#include <QAbstractTableModel>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class ReportListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReportListModel(QObject* parent = nullptr);

    // Inserts a column before `column` (appends when past the end); its
    // index, or -1 for a negative column.
    int InsertColumn(int column, const QString& caption);
    int GetColumnCount() const { return int(captions_.size()); }
    // A null picture removes the column's picture. False for no such column.
    bool SetColumnImage(int column, const QPixmap& image);
    QPixmap GetColumnImage(int column) const;
    // How the column's cells and caption are aligned (left and vertically
    // centred until set). False for no such column.
    bool SetColumnAlignment(int column, Qt::Alignment alignment);
    Qt::Alignment GetColumnAlignment(int column) const;

    // Inserts a row with `text` in column 0 before `row` (appends when past
    // the end); its index, or -1 for a negative row.
    int InsertItem(int row, const QString& text);
    // A row to append: its texts by column and its item data.
    struct Item {
        QStringList texts;
        quintptr data = 0;
    };
    // Appends the items in order as one insertion of rows (views lay the
    // list out once, not once per row and text); texts past the last column
    // are dropped, except column 0's. The index of the first, or -1 for none.
    int AppendItems(std::vector<Item> items);
    int GetItemCount() const { return int(rows_.size()); }
    // False for no such row or column.
    bool SetItemText(int row, int column, const QString& text);
    // "" for no such row or column, or a column never set.
    QString GetItemText(int row, int column) const;
    bool SetItemData(int row, quintptr data);
    // 0 for no such row.
    quintptr GetItemData(int row) const;
    bool DeleteItem(int row);
    void DeleteAllItems();
    // Puts the rows in a new order: newOrder[i] is the current index of the
    // row that becomes row i, and holds every row exactly once. Persistent
    // indexes (selection, current row) follow their rows. False, and nothing
    // moved, when newOrder is not such a permutation.
    bool ReorderRows(const std::vector<int>& newOrder);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    using Row = Item;

    bool hasRow(int row) const { return row >= 0 && row < GetItemCount(); }
    bool hasColumn(int column) const { return column >= 0 && column < GetColumnCount(); }

    std::vector<QString> captions_;
    std::vector<QPixmap> images_;
    std::vector<Qt::Alignment> alignments_;
    // A deque: lists that fill newest first insert every row on top.
    std::deque<Row> rows_;
};
