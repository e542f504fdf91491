#pragma once
// The receivers of a group message, in the order they were added, holding at
// most one entry per kind and id: adding an entry whose kind and id are
// listed removes the earlier one and appends the new one at the end. The
// same id may stand once as a user and once as a department; ids compare
// exactly (case-sensitive). There is no upper bound.
//
// Removed entries leave a gap that later adds skip over; the list closes
// its gaps once they outnumber the entries, so adding, finding and removing
// cost the same whatever the list's length.
//
// The free functions below are the rules the composer and the receiver
// picker share: they look receivers up in the directory before adding them.
//
// A plain value; user-interface thread only (the directory lookup may block
// while an unknown entry is fetched).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <QHash>
#include <QString>

#include "client/messages/_tagGroupMessageReceiver.h"

class GroupMessageReceiverList {
public:
    // Appends the receiver, replacing an entry of the same kind and id.
    void Add(const _tagGroupMessageReceiver& receiver);
    // Removes the entry of that kind and id; false when there was none.
    bool Remove(const QString& id, std::uint8_t kind);
    bool Has(const QString& id, std::uint8_t kind) const;
    // Removes every entry of the kind; the others keep their order.
    void RemoveAllOfKind(std::uint8_t kind);
    void Clear();

    int Count() const { return int(m_index.size()); }
    bool IsEmpty() const { return m_index.isEmpty(); }
    int CountOfKind(std::uint8_t kind) const;
    // The entries in list order.
    std::vector<_tagGroupMessageReceiver> Entries() const;

    // The text of the receiver field: for each entry in list order a mark
    // ("*" a department with its sub-departments, "-" a department alone,
    // nothing for a user), its name and ";".
    QString ReceiverText() const;

private:
    static QString KeyOf(const QString& id, std::uint8_t kind);
    void CloseGapsWhenSparse();

    std::vector<std::optional<_tagGroupMessageReceiver>> m_slots;
    // Each listed entry's slot, by kind and id.
    QHash<QString, std::size_t> m_index;
};

// Adds the user when userId is not empty and the department when
// departmentId is not empty (the user first). Each first loses an entry of
// its kind and id, then is added only when the directory knows it, named
// by the first part of its name text. The user gets flag 0, the department
// `withSubDepartments`.
void AddGroupMessageReceiver(GroupMessageReceiverList& receivers, const QString& userId,
                             const QString& departmentId, std::uint8_t withSubDepartments);
void RemoveGroupMessageReceiver(GroupMessageReceiverList& receivers, const QString& id,
                                std::uint8_t kind);
bool HasGroupMessageReceiver(const GroupMessageReceiverList& receivers, const QString& id,
                             std::uint8_t kind);
// The first part of a directory entry's name text ("" when it has none).
QString GroupMessageReceiverName(const QString& nameText);
