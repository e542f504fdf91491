#pragma once
// The rows of a recipient list: per user the id, the display name, the
// department name, the row value the send engine keeps (-1 not delivered,
// the value of a new row; -2 delivered; any other value the running
// transfer's id) and the row's transfer state (CProgressCtrlEx). Column 3
// has no text; the delegate draws the state there.
//
// User-interface thread only.

#include <cstdint>
#include <vector>

#include <QAbstractTableModel>
#include <QString>

#include "client/messages/CProgressCtrlEx.h"

class RecipientListModel : public QAbstractTableModel {
public:
    enum Column { kIdColumn = 0, kNameColumn = 1, kDepartmentColumn = 2, kStateColumn = 3 };
    static constexpr int kColumnCount = 4;
    // The row's CProgressCtrlEx, as a pointer (valid until the row changes).
    static constexpr int kProgressRole = Qt::UserRole + 1;
    static constexpr std::int64_t kNotDelivered = -1;
    static constexpr std::int64_t kDelivered = -2;

    struct Row {
        QString userId;
        QString displayName;
        QString departmentName;
        std::int64_t value = kNotDelivered;
        CProgressCtrlEx progress;
    };

    explicit RecipientListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // A new row at the end; its state waits for sending ("전송 대기중입니다.").
    int AppendRow(const QString& userId, const QString& displayName, const QString& departmentName);
    bool RemoveRow(int row);
    // The row of the id (exact, whole text), or -1.
    int FindUser(const QString& userId) const;

    // Null outside the rows.
    const Row* RowAt(int row) const;
    bool SetValue(int row, std::int64_t value);
    bool SetProgress(int row, int position, bool showPercent);
    bool SetStateText(int row, const QString& text);

private:
    void StateChanged(int row);

    std::vector<Row> m_rows;
};
