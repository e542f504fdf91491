#pragma once
// The user picker's list columns and the text it hands to another program.
// The server configuration may choose the columns (SELECTUSER_INDEX_USE "Y"
// with a SELECTUSER_INDEX of "header|code|width" items joined by "#");
// otherwise the list shows name, department and a hidden id column.
// Plain functions of their inputs except selectUserDepartmentName, which
// reads the directory (thread-safe through its locks).

#include <vector>

#include <QString>
#include <QStringList>

struct SelectUserColumn {
    QString header;
    int width = 0;
    // What a configured column shows (see selectUserColumnValue); 0 for the
    // columns of the default layout and the id column.
    int code = 0;
};

struct SelectUserLayout {
    bool configured = false;
    // Every column in order, the id column among them.
    std::vector<SelectUserColumn> columns;
    int idColumn = 2;
};

// The layout in force for the two settings.
SelectUserLayout selectUserLayout(const QString& indexInUse, const QString& index);

// The value a configured column of `code` shows for a user: 1 the id, 2 and
// 3 detail parts 1 and 2 of the name text, 4 the department name, 5 to 9
// detail parts 4 to 8; "" for any other code. `details` holds the eight
// detail parts of the name text.
QString selectUserColumnValue(int code, const QString& userId, const QStringList& details,
                              const QString& departmentName);

// The eight detail parts of a name text ("" for those it lacks).
QStringList selectUserDetailParts(const QString& nameText);

// The name of the user's department: "" at the top of the organisation
// (parent "0" or "ZERO") and for a user without a parent.
QString selectUserDepartmentName(const QString& userId);

struct PickedUser {
    QString name;
    QString id;
    QString department;
};

// "name:id:department;" per user in the given order. ':' and ';' are the
// receiver's separators, so every field loses them.
QString pickedUsersText(const std::vector<PickedUser>& users);
