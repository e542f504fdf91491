#include "launcher/UpdateVersion.h"

#include <QStringList>

#include "core/CUtil.h"

namespace {

// A piece read as the C run-time reads a number: leading blanks, an optional
// sign, the digits up to the first other character. Kept as text so that a
// run of any length compares correctly.
struct VersionNumber {
    bool negative = false;
    QString digits;  // without leading zeros; empty for 0
};

VersionNumber ReadNumber(const QString& piece) {
    VersionNumber number;
    qsizetype at = 0;
    while (at < piece.size() && (piece[at] == u' ' || piece[at] == u'\t'))
        ++at;
    if (at < piece.size() && (piece[at] == u'-' || piece[at] == u'+')) {
        number.negative = piece[at] == u'-';
        ++at;
    }
    while (at < piece.size() && piece[at] == u'0')
        ++at;
    const qsizetype first = at;
    while (at < piece.size() && piece[at] >= u'0' && piece[at] <= u'9')
        ++at;
    number.digits = piece.mid(first, at - first);
    if (number.digits.isEmpty())
        number.negative = false;
    return number;
}

int CompareMagnitude(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

int Compare(const VersionNumber& a, const VersionNumber& b) {
    if (a.negative != b.negative)
        return a.negative ? -1 : 1;
    const int magnitude = CompareMagnitude(a.digits, b.digits);
    return a.negative ? -magnitude : magnitude;
}

QStringList Pieces(const QString& version) {
    QStringList pieces;
    CUtil::SplitString(version, QStringLiteral("."), pieces, true);
    return pieces;
}

}  // namespace

bool IsUpdateNeeded(const QString& recordedVersion, const QString& listedVersion) {
    const QStringList recorded = Pieces(recordedVersion);
    const QStringList listed = Pieces(listedVersion);
    if (recorded.size() != listed.size())
        return true;
    for (qsizetype i = 0; i < recorded.size(); ++i) {
        const int order = Compare(ReadNumber(recorded[i]), ReadNumber(listed[i]));
        if (order != 0)
            return order < 0;
    }
    return false;
}
