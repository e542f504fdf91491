#pragma once
// Filling and reading report lists in the list tests.

#include <initializer_list>

#include <QString>
#include <QStringList>

#include "controls/ReportListCtrl.h"

namespace listtest {

// Appends one row per text, with its position as the row's item data.
inline void appendRows(ReportListCtrl& list, const QStringList& texts) {
    for (const QString& text : texts) {
        const int row = list.InsertItem(list.GetItemCount(), text);
        list.SetItemData(row, quintptr(row));
    }
}

inline QStringList columnTexts(const ReportListCtrl& list, int column) {
    QStringList texts;
    for (int row = 0; row < list.GetItemCount(); ++row)
        texts.append(list.GetItemText(row, column));
    return texts;
}

inline QList<quintptr> itemData(const ReportListCtrl& list) {
    QList<quintptr> data;
    for (int row = 0; row < list.GetItemCount(); ++row)
        data.append(list.GetItemData(row));
    return data;
}

}  // namespace listtest
