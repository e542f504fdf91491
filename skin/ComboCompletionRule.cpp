#include "skin/ComboCompletionRule.h"

#include <QAbstractItemModel>

namespace {

QString ItemText(const QAbstractItemModel& model, int row, int column) {
    return model.data(model.index(row, column)).toString();
}

// The first row after `after` whose text begins with prefix without regard to
// case, going on round from the top; -1 when no row does.
int FindPrefixAfter(const QAbstractItemModel& model, int column, const QString& prefix, int after) {
    const int count = model.rowCount();
    for (int step = 1; step <= count; ++step) {
        const int row = ((after + step) % count + count) % count;
        if (ItemText(model, row, column).startsWith(prefix, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

}  // namespace

ComboCompletion CompleteComboText(const QAbstractItemModel& model, int column, const QString& typed,
                                  int selectionStart, int selectionEnd) {
    const int typedLength = int(typed.size());
    ComboCompletion result;
    result.text = typed;
    int highestTried = -1;
    for (int row = FindPrefixAfter(model, column, typed, -1); row >= 0;
         row = FindPrefixAfter(model, column, typed, row)) {
        const QString shown = ItemText(model, row, column);
        if (shown.left(typedLength) == typed) {
            result.index = row;
            result.text = shown;
            break;
        }
        if (row <= highestTried)
            break;
        highestTried = row;
    }
    const bool editingInside = selectionStart != -1 && selectionEnd < typedLength;
    if (editingInside) {
        result.selectionStart = selectionStart;
        result.selectionEnd = selectionEnd;
    } else {
        result.selectionStart = typedLength;
        result.selectionEnd = int(result.text.size());
    }
    return result;
}
