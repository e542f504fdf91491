#pragma once
// One row on its way through a sort of CSortListCtrl: the text of the sort
// column in code page 949 bytes, encoded once per row, and the row's index
// before the sort. The row's item data moves with the row itself.

#include <QByteArray>
#include <QString>

class CSortListCtrlArg {
public:
    CSortListCtrlArg(const QString& columnText, int row);

    const QByteArray& Text() const { return text_; }
    int Row() const { return row_; }

    // Compares code page 949 texts case-sensitively by character code, a
    // double-byte character as one unit: below 0, 0 or above 0. Digits are
    // characters like any other, so "10" comes before "9".
    static int Compare(const QByteArray& left, const QByteArray& right);

private:
    QByteArray text_;
    int row_;
};
