#pragma once
// One receiver of a group message: a single user, or a department with or
// without every department below it. The composer lists them, the receiver
// picker edits that list in place, and the upload hands them to the server.
// A plain value, copied into the list.

#include <cstdint>

#include <QString>
#include <QTypeInfo>

struct _tagGroupMessageReceiver {
    static constexpr std::uint8_t kDepartment = 0;
    static constexpr std::uint8_t kUser = 1;

    // kUser or kDepartment.
    std::uint8_t kind = kUser;
    // The directory id of the user or the department.
    QString id;
    // The first part of the directory entry's name text.
    QString name;
    // Departments only: 1 addresses the department and all departments below
    // it, 0 the department alone. Always 0 for a user.
    std::uint8_t withSubDepartments = 0;

    bool operator==(const _tagGroupMessageReceiver&) const = default;
};

// Its texts move with it: lists of receivers grow by moving bytes.
Q_DECLARE_TYPEINFO(_tagGroupMessageReceiver, Q_RELOCATABLE_TYPE);
