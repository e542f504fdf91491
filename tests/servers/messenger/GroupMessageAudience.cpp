#include "tests/servers/messenger/GroupMessageAudience.h"

#include <QSet>

#include "tests/servers/messenger/Organisation.h"

namespace messengerserver {
namespace {

class Audience {
public:
    Audience(const Organisation& organisation, const QString& senderId)
        : organisation_(organisation), senderId_(senderId) {}

    void addDepartment(const QString& departmentId, bool withSubDepartments) {
        // Only departments: the top's ids would name the users shown at the top.
        if (!organisation_.department(departmentId))
            return;
        for (const OrganisationUser* user : organisation_.childUsers(departmentId))
            addUser(user->id);
        if (!withSubDepartments)
            return;
        for (const OrganisationDepartment* child : organisation_.childDepartments(departmentId))
            addDepartment(child->id, true);
    }

    void addUser(const QString& userId) {
        if (userId == senderId_ || !organisation_.user(userId) || named_.contains(userId))
            return;
        named_.insert(userId);
        users_.append(userId);
    }

    const QStringList& users() const { return users_; }

private:
    const Organisation& organisation_;
    const QString& senderId_;
    QSet<QString> named_;
    QStringList users_;
};

QStringList idsOf(const QString& list) {
    return list.split(u';', Qt::SkipEmptyParts);
}

}  // namespace

QStringList groupMessageAudience(const Organisation& organisation, const QString& senderId,
                                 const QString& withSubDepartments,
                                 const QString& withoutSubDepartments, const QString& users) {
    Audience audience(organisation, senderId);
    for (const QString& id : idsOf(withSubDepartments))
        audience.addDepartment(id, true);
    for (const QString& id : idsOf(withoutSubDepartments))
        audience.addDepartment(id, false);
    for (const QString& id : idsOf(users))
        audience.addUser(id);
    return audience.users();
}

}  // namespace messengerserver
