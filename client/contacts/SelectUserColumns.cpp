#include "client/contacts/SelectUserColumns.h"

#include "core/CDBEmulator.h"
#include "core/CUtil.h"
#include "core/FormatUserDisplayName.h"
#include "core/LeadingDecimal.h"

namespace {

constexpr int kNameWidth = 150;
constexpr int kDepartmentWidth = 160;

QString withoutSeparators(QString field) {
    field.remove(u':');
    field.remove(u';');
    return field;
}

}  // namespace

SelectUserLayout selectUserLayout(const QString& indexInUse, const QString& index) {
    SelectUserLayout layout;
    if (indexInUse != u"Y" || index.isEmpty()) {
        layout.columns = {{QStringLiteral("이름"), kNameWidth, 0},
                          {QStringLiteral("부서"), kDepartmentWidth, 0},
                          {QStringLiteral("아이디"), 0, 0}};
        layout.idColumn = 2;
        return layout;
    }
    layout.configured = true;
    layout.idColumn = 0;
    layout.columns.push_back({QStringLiteral("아이디"), 0, 0});
    QStringList items;
    CUtil::SplitString(index, QStringLiteral("#"), items, true);
    for (const QString& item : items) {
        const qsizetype first = item.indexOf(u'|');
        if (first < 0)
            continue;
        const qsizetype second = item.indexOf(u'|', first + 1);
        const QString header = item.left(first);
        const QString width = second < 0 ? QString() : item.mid(second + 1);
        // An item without a header or a width shows nothing; the later
        // items keep their own columns, so values stay under their headers.
        if (header.isEmpty() || width.isEmpty())
            continue;
        layout.columns.push_back(
            {header, leadingDecimal(width), leadingDecimal(QStringView(item).mid(first + 1))});
    }
    return layout;
}

QString selectUserColumnValue(int code, const QString& userId, const QStringList& details,
                              const QString& departmentName) {
    switch (code) {
        case 1:
            return userId;
        case 2:
            return details.value(0);
        case 3:
            return details.value(1);
        case 4:
            return departmentName;
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
            return details.value(code - 2);
        default:
            return QString();
    }
}

QStringList selectUserDetailParts(const QString& nameText) {
    QStringList parts(8);
    SplitUserDetail(nameText, parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6],
                    parts[7]);
    return parts;
}

QString selectUserDepartmentName(const QString& userId) {
    CDBEmulator& directory = CDBEmulator::Instance();
    const QString parentId = directory.GetParentId(userId);
    if (parentId.isEmpty() || parentId == u"0" || parentId == u"ZERO")
        return QString();
    QString name, position, third, fourth;
    GetUserDetailParts(directory.GetUserName(parentId), name, position, third, fourth);
    return name;
}

QString pickedUsersText(const std::vector<PickedUser>& users) {
    QString text;
    for (const PickedUser& user : users) {
        text += withoutSeparators(user.name) + u':' + withoutSeparators(user.id) + u':' +
                withoutSeparators(user.department) + u';';
    }
    return text;
}
