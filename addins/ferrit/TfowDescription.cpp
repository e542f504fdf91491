#include "addins/ferrit/TfowDescription.h"

#include <limits>

#include <QStringList>

#include "core/LeadingDecimal.h"

namespace {

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

qsizetype SkipBlanks(const QString& text) {
    qsizetype at = 0;
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    return at;
}

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The pieces between the delimiters: a piece before a delimiter is kept
// when it is not empty or `keepEmpty` is set; the last piece only when it
// is not empty.
QStringList SplitPieces(const QString& text, const QString& delimiter, bool keepEmpty) {
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype at = text.indexOf(delimiter); at >= 0; at = text.indexOf(delimiter, start)) {
        const QString piece = text.mid(start, at - start);
        if (!piece.isEmpty() || keepEmpty)
            pieces.append(piece);
        start = at + delimiter.size();
    }
    const QString last = text.mid(start);
    if (!last.isEmpty())
        pieces.append(last);
    return pieces;
}

}  // namespace

std::uint64_t ReadTfowUnsigned(const QString& text) {
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    qsizetype at = SkipBlanks(text);
    if (at < text.size() && text[at] == u'+')
        ++at;
    std::uint64_t value = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at) {
        const unsigned digit = text[at].unicode() - u'0';
        if (value > (kMax - digit) / 10)
            return kMax;
        value = value * 10 + digit;
    }
    return value;
}

int ReadTfowSigned(const QString& text) {
    return leadingDecimal(text);
}

std::vector<TfowDescriptionEntry> ParseTfowDescription(const QString& description) {
    std::vector<TfowDescriptionEntry> entries;
    for (const QString& entryText : SplitPieces(description, QStringLiteral("::"), false)) {
        const QStringList fields = SplitPieces(entryText, QStringLiteral(":"), true);
        if (fields.size() != 3)
            continue;
        entries.push_back({fields[0], ReadTfowUnsigned(fields[1]), ReadTfowSigned(fields[2])});
    }
    return entries;
}
