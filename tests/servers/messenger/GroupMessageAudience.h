#pragma once
// Who a group message reaches: the "GMSG" packet names departments whose
// members and sub-departments' members are meant (field 1), departments whose
// own members only are meant (field 2) and users (field 3), each a list of
// ids joined by ";". Every user is named once, in the order first reached
// (the lists in field order, a department's own users before those of its
// sub-departments, depth first); the sender is left out, as the sender keeps
// a copy of its own; ids the organisation does not know are skipped.
// Plain functions over the organisation.

#include <QByteArrayList>
#include <QStringList>

namespace messengerserver {

class Organisation;

// The users of the three ";"-joined lists of a "GMSG" packet, fields 1 to 3.
QStringList groupMessageAudience(const Organisation& organisation, const QString& senderId,
                                 const QString& withSubDepartments,
                                 const QString& withoutSubDepartments, const QString& users);

}  // namespace messengerserver
