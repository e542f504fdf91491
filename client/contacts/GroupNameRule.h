#pragma once
// The name of a buddy group as it is stored and sent: TAB, form feed, CR and
// LF are removed wherever they stand (the server's packets are split at TAB
// and end at form feed), then blanks are trimmed on both sides.

#include <QString>

inline QString CleanGroupName(const QString& typed) {
    QString name = typed;
    name.remove(QLatin1Char('\t'));
    name.remove(QLatin1Char('\f'));
    name.remove(QLatin1Char('\r'));
    name.remove(QLatin1Char('\n'));
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && name.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && name.at(end - 1) == QLatin1Char(' '))
        --end;
    return name.mid(begin, end - begin);
}
