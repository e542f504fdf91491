#pragma once
// The rows of the attached-file list: one file each, in the order added,
// with its full path exactly as it was given, its size in bytes (64 bits:
// files of 4 GiB and more keep their true size), its last-write time, its
// name and its type's icon. The five columns are those the list shows: the
// path, the byte size (hidden; the owners' and the totals' source), the
// size in kilobytes, the time and the name (hidden).
//
// Paths are compared exactly, as the file system tells them apart; the
// total and the lookup of a path are kept as rows come and go, so a list of
// thousands of files checks each new one at once.
// User-interface thread only.

#include <cstdint>
#include <vector>

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHash>
#include <QString>

#include "controls/CSystemImageList.h"

struct AttachedFile {
    QString path;
    std::uint64_t size = 0;
    QDateTime modified;
    QString fileName;
    int iconIndex = -1;
};

class FileListModel : public QAbstractTableModel {
public:
    enum Column {
        kPathColumn,
        kByteSizeColumn,
        kDisplaySizeColumn,
        kModifiedColumn,
        kFileNameColumn,
        kColumnCount
    };

    explicit FileListModel(QObject* parent = nullptr);

    // "1KB" below 1024 bytes, else whole kilobytes with "," between groups
    // of three digits: 1,234,567 bytes are "1,205KB".
    static QString DisplaySize(std::uint64_t bytes);
    // Local time, "2026-01-31 09:05:07".
    static QString ModifiedText(const QDateTime& time);

    // The icons of the rows' decoration; none until set.
    void SetImageList(const CSystemImageList::ImageList* images) { images_ = images; }

    void Append(AttachedFile file);
    // Removes the rows at these indices, given in ascending order, from the
    // highest down so that each index still names its row.
    void RemoveRows(const std::vector<int>& ascendingRows);

    bool Contains(const QString& path) const { return paths_.contains(path); }
    std::uint64_t TotalSize() const { return totalSize_; }
    const AttachedFile& At(int row) const { return files_.at(std::size_t(row)); }
    int Count() const { return int(files_.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString CellText(const AttachedFile& file, int column) const;

    std::vector<AttachedFile> files_;
    // How many rows hold each path (one, as the list refuses duplicates).
    QHash<QString, int> paths_;
    std::uint64_t totalSize_ = 0;
    const CSystemImageList::ImageList* images_ = nullptr;
};
