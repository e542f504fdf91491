#include "client/messages/FileListModel.h"

namespace {

struct ColumnLook {
    const char* header;
    Qt::Alignment alignment;
};

const ColumnLook kColumns[FileListModel::kColumnCount] = {
    {"전송할 파일", Qt::AlignLeft},  {"크기(Byte)", Qt::AlignRight}, {"크기", Qt::AlignRight},
    {"수정한 날짜", Qt::AlignRight}, {"파일명", Qt::AlignRight},
};

QString WithThousandsSeparators(std::uint64_t value) {
    QString digits = QString::number(value);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return digits;
}

}  // namespace

FileListModel::FileListModel(QObject* parent) : QAbstractTableModel(parent) {}

QString FileListModel::DisplaySize(std::uint64_t bytes) {
    if (bytes < 1024)
        return QStringLiteral("1KB");
    return WithThousandsSeparators(bytes / 1024) + QStringLiteral("KB");
}

QString FileListModel::ModifiedText(const QDateTime& time) {
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void FileListModel::Append(AttachedFile file) {
    const int row = Count();
    beginInsertRows(QModelIndex(), row, row);
    ++paths_[file.path];
    totalSize_ += file.size;
    files_.push_back(std::move(file));
    endInsertRows();
}

void FileListModel::RemoveRows(const std::vector<int>& ascendingRows) {
    for (auto it = ascendingRows.rbegin(); it != ascendingRows.rend(); ++it) {
        const int row = *it;
        if (row < 0 || row >= Count())
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        const AttachedFile& file = files_[std::size_t(row)];
        totalSize_ -= file.size;
        if (--paths_[file.path] == 0)
            paths_.remove(file.path);
        files_.erase(files_.begin() + row);
        endRemoveRows();
    }
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Count();
}

int FileListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QString FileListModel::CellText(const AttachedFile& file, int column) const {
    switch (column) {
        case kPathColumn:
            return file.path;
        case kByteSizeColumn:
            return QString::number(file.size);
        case kDisplaySizeColumn:
            return DisplaySize(file.size);
        case kModifiedColumn:
            return ModifiedText(file.modified);
        default:
            return file.fileName;
    }
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Count() || index.column() >= kColumnCount)
        return {};
    const AttachedFile& file = At(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return CellText(file, index.column());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(kColumns[index.column()].alignment | Qt::AlignVCenter);
        case Qt::DecorationRole:
            if (index.column() == kPathColumn && images_ != nullptr)
                return images_->GetIcon(file.iconIndex);
            return {};
        default:
            return {};
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(kColumns[section].header);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(kColumns[section].alignment | Qt::AlignVCenter);
    return {};
}
