#pragma once
// The name of a buddy group as it is stored and sent: the packets' framing
// characters (TAB, form feed, CR, LF, NUL) are removed wherever they stand,
// then blanks are trimmed on both sides.

#include <QString>

#include "core/OutgoingPacket.h"

inline QString CleanGroupName(const QString& typed) {
    const QString name = OutgoingPacket::stripped(typed);
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && name.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && name.at(end - 1) == QLatin1Char(' '))
        --end;
    return name.mid(begin, end - begin);
}
