#pragma once
// One attachment entry of an item: the size the entry gives, the length of
// the payload inside the item's file (the same unless a second number was
// given), and the file name. A plain value.

#include <QString>
#include <QtGlobal>

struct MDFieldEntry {
    bool bSize2Given = false;
    quint64 nSize = 0;
    quint64 nSize2 = 0;
    QString strName;

    bool operator==(const MDFieldEntry&) const = default;
};
