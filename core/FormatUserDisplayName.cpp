#include "core/FormatUserDisplayName.h"

#include <array>

#include <QStringList>

#include "core/CDBEmulator.h"
#include "core/CUtil.h"
#include "core/LeadingDecimal.h"

namespace {

constexpr int kPartCount = 8;
using Parts = std::array<QString, kPartCount>;

QString beforeColon(const QString& piece) {
    const qsizetype colon = piece.indexOf(u':');
    return colon < 0 ? piece : piece.left(colon);
}

int splitParts(const QString& text, Parts& parts) {
    if (text.isEmpty())
        return 0;
    QStringList pieces;
    CUtil::SplitString(text, QStringLiteral("#"), pieces, true);
    for (int part = 0; part < kPartCount; ++part) {
        if (part >= pieces.size())
            parts[part].clear();
        else if (part < 2)
            parts[part] = beforeColon(pieces[part]);
        else
            parts[part] = pieces[part];
    }
    return parts[0].isEmpty() ? 0 : 1;
}

// The chosen parts joined by the delimiter; a delimiter follows every chosen
// part that is not the last number of the list, even when nothing comes
// after it.
QString detailSuffix(const Parts& parts, CDBEmulator& directory) {
    QStringList indexes;
    CUtil::SplitString(directory.GetConfigurationInfo(QStringLiteral("USE_DETAIL_INFO_INDEX")),
                       QStringLiteral("|"), indexes, true);
    const QString delimiter =
        directory.GetConfigurationInfo(QStringLiteral("USE_DETAIL_INFO_DELIMITER"));
    QString detail;
    for (qsizetype piece = 0; piece < indexes.size(); ++piece) {
        const int number = leadingDecimal(indexes[piece]);
        if (number < 2 || number > kPartCount + 1)
            continue;
        const QString& part = parts[number - 2];
        if (part.isEmpty())
            continue;
        detail += part;
        if (piece != indexes.size() - 1)
            detail += delimiter;
    }
    return detail;
}

}  // namespace

int SplitUserDetail(const QString& text, QString& part1, QString& part2, QString& part3,
                    QString& part4, QString& part5, QString& part6, QString& part7,
                    QString& part8) {
    Parts parts;
    const int result = splitParts(text, parts);
    if (text.isEmpty())
        return result;
    QString* outputs[kPartCount] = {&part1, &part2, &part3, &part4, &part5, &part6, &part7, &part8};
    for (int part = 0; part < kPartCount; ++part)
        *outputs[part] = parts[part];
    return result;
}

QString FormatUserDisplayName(const QString& text, int form) {
    (void)form;
    Parts parts;
    if (splitParts(text, parts) == 0)
        return {};
    CDBEmulator& directory = CDBEmulator::Instance();
    const bool showPosition = !parts[1].isEmpty() && directory.GetConfigurationInfo(
                                                         QStringLiteral("USE_POSITION")) != u"N";
    const QString base = showPosition ? parts[0] + u' ' + parts[1] : parts[0];
    const bool anyDetail =
        !parts[1].isEmpty() || !parts[2].isEmpty() || !parts[4].isEmpty() || !parts[6].isEmpty();
    if (!anyDetail || directory.GetConfigurationInfo(QStringLiteral("USE_DETAIL_INFO")) != u"Y")
        return base;
    const QString detail = detailSuffix(parts, directory);
    return detail.isEmpty() ? base : base + QStringLiteral(" (") + detail + u')';
}

int GetUserDetail(const QString& text, QString& part1, QString& part2, QString& part3,
                  QString& part4, QString& part5, QString& part6, QString& part7) {
    QString part8;
    return SplitUserDetail(text, part1, part2, part3, part4, part5, part6, part7, part8);
}

int GetUserDetailParts(const QString& text, QString& part1, QString& part2, QString& part3,
                       QString& part4) {
    QString part5, part6, part7, part8;
    return SplitUserDetail(text, part1, part2, part3, part4, part5, part6, part7, part8);
}

int GetUserDetailParts(const QString& text, QString& part1, QString& part2, QString& part3,
                       QString& part4, QString& part5) {
    QString part6, part7, part8;
    return SplitUserDetail(text, part1, part2, part3, part4, part5, part6, part7, part8);
}

int GetUserDetailParts(const QString& text, QString& part1, QString& part2, QString& part3,
                       QString& part4, QString& part5, QString& part6) {
    QString part7, part8;
    return SplitUserDetail(text, part1, part2, part3, part4, part5, part6, part7, part8);
}

int GetUserDetailName(const QString& text, QString& name) {
    QString part2, part3, part4, part5, part6, part7, part8;
    return SplitUserDetail(text, name, part2, part3, part4, part5, part6, part7, part8);
}
