#include "client/contacts/UserInfoRules.h"

#include <optional>

#include "core/LeadingDecimal.h"

namespace {

constexpr int kUserIdField = 1;
constexpr int kFirstUserField = 2;
constexpr int kFirstDepartmentField = 10;
constexpr int kPartsPerText = 8;

QString partOf(const QStringList& parts, int index) {
    return index < parts.size() ? parts[index] : QString();
}

// The value a field number of the layout shows; none for a number outside
// the table.
std::optional<QString> fieldValue(int number, const QString& userId, const QStringList& userParts,
                                  const QStringList& departmentParts) {
    if (number == kUserIdField)
        return userId;
    if (number >= kFirstUserField && number < kFirstUserField + kPartsPerText)
        return partOf(userParts, number - kFirstUserField);
    if (number >= kFirstDepartmentField && number < kFirstDepartmentField + kPartsPerText)
        return partOf(departmentParts, number - kFirstDepartmentField);
    return std::nullopt;
}

QString layoutLine(const QString& entry, const QString& userId, const QStringList& userParts,
                   const QStringList& departmentParts) {
    const qsizetype bar = entry.indexOf(u'|');
    const QString label = bar < 0 ? QString() : entry.left(bar);
    const int number =
        leadingDecimal(bar < 0 ? QStringView(entry) : QStringView(entry).mid(bar + 1));
    const std::optional<QString> value = fieldValue(number, userId, userParts, departmentParts);
    return value ? label + QStringLiteral(": ") + *value : QString();
}

}  // namespace

QString userInfoTitle(const QString& userName) {
    return QStringLiteral("%1 님의 정보").arg(userName);
}

QString userInfoDetailText(const QString& layout, const QString& layoutInUse, const QString& userId,
                           const QStringList& userParts, const QStringList& departmentParts) {
    if (layoutInUse != QLatin1String("Y") || layout.isEmpty()) {
        return QStringLiteral("이    름: %1\r\n\r\n부 서 명: %2")
            .arg(partOf(userParts, 0), partOf(departmentParts, 0));
    }
    QString text;
    for (const QString& entry : layout.split(u'#', Qt::KeepEmptyParts)) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n\r\n");
        text += layoutLine(entry, userId, userParts, departmentParts);
    }
    return text;
}
