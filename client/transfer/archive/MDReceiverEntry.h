#pragma once
// One receiver of a sent group message: a user, or a department with or
// without the departments below it. A plain value.

#include <QString>

struct MDReceiverEntry {
    QString strCode;
    QString strName;
    bool bUser = false;
    bool bWithSubDepartments = false;

    bool operator==(const MDReceiverEntry&) const = default;
};
