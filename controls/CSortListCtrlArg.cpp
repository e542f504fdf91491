#include "controls/CSortListCtrlArg.h"

#include <algorithm>
#include <cstring>

#include "platform/Cp949Codec.h"

CSortListCtrlArg::CSortListCtrlArg(const QString& columnText, int row)
    : text_(platform::Cp949Codec::encode(columnText)), row_(row) {}

int CSortListCtrlArg::Compare(const QByteArray& left, const QByteArray& right) {
    // Unsigned bytes in order give the order of the characters: a lead byte
    // (0x81 and up) is above every single-byte character, and two texts
    // split into the same characters up to their first difference, so the
    // first differing byte decides as the first differing character would.
    const qsizetype common = std::min(left.size(), right.size());
    const int order = std::memcmp(left.constData(), right.constData(), std::size_t(common));
    if (order != 0)
        return order;
    return left.size() < right.size() ? -1 : (left.size() > right.size() ? 1 : 0);
}
