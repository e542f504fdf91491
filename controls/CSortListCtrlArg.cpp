#include "controls/CSortListCtrlArg.h"

#include "platform/Cp949Codec.h"

namespace {

// The character at `at` as one number (lead byte high for a double-byte
// character); advances `at` past it.
unsigned nextCharacter(const QByteArray& text, qsizetype& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (platform::Cp949Codec::isLeadByte(lead) && at < text.size())
        return (unsigned(lead) << 8) | static_cast<unsigned char>(text[at++]);
    return lead;
}

}  // namespace

CSortListCtrlArg::CSortListCtrlArg(const QString& columnText, int row)
    : text_(platform::Cp949Codec::encode(columnText)), row_(row) {}

int CSortListCtrlArg::Compare(const QByteArray& left, const QByteArray& right) {
    qsizetype l = 0;
    qsizetype r = 0;
    while (l < left.size() && r < right.size()) {
        const unsigned a = nextCharacter(left, l);
        const unsigned b = nextCharacter(right, r);
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (l < left.size())
        return 1;
    if (r < right.size())
        return -1;
    return 0;
}
