#include "client/messages/RecipientListModel.h"

namespace {

const char* const kHeaders[RecipientListModel::kColumnCount] = {"사용자 아이디", "이름", "부서",
                                                                "전송 상태"};
const char* const kWaitingText = "전송 대기중입니다.";

}  // namespace

RecipientListModel::RecipientListModel(QObject* parent) : QAbstractTableModel(parent) {}

int RecipientListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecipientListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant RecipientListModel::data(const QModelIndex& index, int role) const {
    const Row* row = RowAt(index.row());
    if (row == nullptr)
        return {};
    if (role == kProgressRole && index.column() == kStateColumn)
        return QVariant::fromValue(static_cast<const void*>(&row->progress));
    if (role == Qt::TextAlignmentRole && index.column() == kStateColumn)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
        case kIdColumn:
            return row->userId;
        case kNameColumn:
            return row->displayName;
        case kDepartmentColumn:
            return row->departmentName;
        default:
            return QString();
    }
}

QVariant RecipientListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(kHeaders[section]);
    if (role == Qt::TextAlignmentRole)
        return int(section == kStateColumn ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

int RecipientListModel::AppendRow(const QString& userId, const QString& displayName,
                                  const QString& departmentName) {
    const int at = int(m_rows.size());
    beginInsertRows(QModelIndex(), at, at);
    Row row{userId, displayName, departmentName, kNotDelivered, CProgressCtrlEx()};
    row.progress.SetRange(0, CProgressCtrlEx::kDefaultMaximum);
    row.progress.SetPos(0, false);
    row.progress.SetText(QString::fromUtf8(kWaitingText));
    m_rows.push_back(std::move(row));
    endInsertRows();
    return at;
}

bool RecipientListModel::RemoveRow(int row) {
    if (RowAt(row) == nullptr)
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    return true;
}

int RecipientListModel::FindUser(const QString& userId) const {
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].userId == userId)
            return int(row);
    }
    return -1;
}

const RecipientListModel::Row* RecipientListModel::RowAt(int row) const {
    if (row < 0 || row >= int(m_rows.size()))
        return nullptr;
    return &m_rows[size_t(row)];
}

bool RecipientListModel::SetValue(int row, std::int64_t value) {
    if (RowAt(row) == nullptr)
        return false;
    m_rows[size_t(row)].value = value;
    return true;
}

bool RecipientListModel::SetProgress(int row, int position, bool showPercent) {
    if (RowAt(row) == nullptr)
        return false;
    m_rows[size_t(row)].progress.SetPos(position, showPercent);
    StateChanged(row);
    return true;
}

bool RecipientListModel::SetStateText(int row, const QString& text) {
    if (RowAt(row) == nullptr)
        return false;
    m_rows[size_t(row)].progress.SetText(text);
    StateChanged(row);
    return true;
}

void RecipientListModel::StateChanged(int row) {
    const QModelIndex cell = index(row, kStateColumn);
    emit dataChanged(cell, cell, {kProgressRole});
}
