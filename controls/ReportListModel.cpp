#include "controls/ReportListModel.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr Qt::Alignment kDefaultAlignment = Qt::AlignLeft | Qt::AlignVCenter;

}  // namespace

ReportListModel::ReportListModel(QObject* parent) : QAbstractTableModel(parent) {}

int ReportListModel::InsertColumn(int column, const QString& caption) {
    if (column < 0)
        return -1;
    column = std::min(column, GetColumnCount());
    beginInsertColumns(QModelIndex(), column, column);
    captions_.insert(captions_.begin() + column, caption);
    images_.insert(images_.begin() + column, QPixmap());
    alignments_.insert(alignments_.begin() + column, kDefaultAlignment);
    for (Row& row : rows_) {
        if (column < row.texts.size())
            row.texts.insert(column, QString());
    }
    endInsertColumns();
    return column;
}

bool ReportListModel::SetColumnImage(int column, const QPixmap& image) {
    if (!hasColumn(column))
        return false;
    images_[std::size_t(column)] = image;
    emit headerDataChanged(Qt::Horizontal, column, column);
    return true;
}

QPixmap ReportListModel::GetColumnImage(int column) const {
    return hasColumn(column) ? images_[std::size_t(column)] : QPixmap();
}

bool ReportListModel::SetColumnAlignment(int column, Qt::Alignment alignment) {
    if (!hasColumn(column))
        return false;
    alignments_[std::size_t(column)] = alignment;
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (!rows_.empty())
        emit dataChanged(index(0, column), index(GetItemCount() - 1, column),
                         {Qt::TextAlignmentRole});
    return true;
}

Qt::Alignment ReportListModel::GetColumnAlignment(int column) const {
    return hasColumn(column) ? alignments_[std::size_t(column)] : kDefaultAlignment;
}

int ReportListModel::InsertItem(int row, const QString& text) {
    if (row < 0)
        return -1;
    row = std::min(row, GetItemCount());
    beginInsertRows(QModelIndex(), row, row);
    rows_.insert(rows_.begin() + row, Row{QStringList{text}, 0});
    endInsertRows();
    return row;
}

int ReportListModel::AppendItems(std::vector<Item> items) {
    if (items.empty())
        return -1;
    const int first = GetItemCount();
    const qsizetype kept = std::max(1, GetColumnCount());
    for (Item& item : items) {
        if (item.texts.size() > kept)
            item.texts.resize(kept);
    }
    beginInsertRows(QModelIndex(), first, first + int(items.size()) - 1);
    rows_.insert(rows_.end(), std::make_move_iterator(items.begin()),
                 std::make_move_iterator(items.end()));
    endInsertRows();
    return first;
}

bool ReportListModel::SetItemText(int row, int column, const QString& text) {
    if (!hasRow(row) || !hasColumn(column))
        return false;
    QStringList& texts = rows_[std::size_t(row)].texts;
    if (texts.size() <= column)
        texts.resize(column + 1);
    texts[column] = text;
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
    return true;
}

QString ReportListModel::GetItemText(int row, int column) const {
    if (!hasRow(row) || column < 0)
        return QString();
    return rows_[std::size_t(row)].texts.value(column);
}

bool ReportListModel::SetItemData(int row, quintptr data) {
    if (!hasRow(row))
        return false;
    rows_[std::size_t(row)].data = data;
    return true;
}

quintptr ReportListModel::GetItemData(int row) const {
    return hasRow(row) ? rows_[std::size_t(row)].data : 0;
}

bool ReportListModel::DeleteItem(int row) {
    if (!hasRow(row))
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
    return true;
}

void ReportListModel::DeleteAllItems() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

bool ReportListModel::ReorderRows(const std::vector<int>& newOrder) {
    const std::size_t count = rows_.size();
    if (newOrder.size() != count)
        return false;
    std::vector<int> newIndexOf(count, -1);
    for (std::size_t i = 0; i < count; ++i) {
        const int old = newOrder[i];
        if (old < 0 || std::size_t(old) >= count || newIndexOf[std::size_t(old)] != -1)
            return false;
        newIndexOf[std::size_t(old)] = int(i);
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::deque<Row> reordered;
    for (const int old : newOrder)
        reordered.push_back(std::move(rows_[std::size_t(old)]));
    rows_ = std::move(reordered);
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex& before : persistent)
        moved.append(index(newIndexOf[std::size_t(before.row())], before.column()));
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return true;
}

int ReportListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : GetItemCount();
}

int ReportListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : GetColumnCount();
}

QVariant ReportListModel::data(const QModelIndex& index, int role) const {
    if (index.isValid() && role == Qt::TextAlignmentRole)
        return QVariant::fromValue(GetColumnAlignment(index.column()));
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return GetItemText(index.row(), index.column());
}

QVariant ReportListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || !hasColumn(section))
        return QVariant();
    if (role == Qt::DisplayRole)
        return captions_[std::size_t(section)];
    if (role == Qt::DecorationRole && !images_[std::size_t(section)].isNull())
        return images_[std::size_t(section)];
    // A caption stays where the header puts it until its column is aligned.
    if (role == Qt::TextAlignmentRole && alignments_[std::size_t(section)] != kDefaultAlignment)
        return QVariant::fromValue(alignments_[std::size_t(section)]);
    return QVariant();
}

Qt::ItemFlags ReportListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
