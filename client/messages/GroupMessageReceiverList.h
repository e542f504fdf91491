#pragma once
// The receivers of a group message, in the order they were added, holding at
// most one entry per kind and id: adding an entry whose kind and id are
// listed removes the earlier one and appends the new one at the end. The
// same id may stand once as a user and once as a department; ids compare
// exactly (case-sensitive). There is no upper bound.
//
// Entries are found through a hash index over the list. Removed entries
// leave a gap that later adds skip over; the list closes its gaps once they
// outnumber the entries, so adding, finding and removing cost the same
// whatever the list's length.
//
// The free functions below are the rules the composer and the receiver
// picker share: they look receivers up in the directory before adding them.
//
// A plain value; user-interface thread only (the directory lookup may block
// while an unknown entry is fetched).

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QList>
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

    int Count() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    int CountOfKind(std::uint8_t kind) const;
    // The entries in list order.
    std::vector<_tagGroupMessageReceiver> Entries() const;

    // The text of the receiver field: for each entry in list order a mark
    // ("*" a department with its sub-departments, "-" a department alone,
    // nothing for a user), its name and ";".
    QString ReceiverText() const;

private:
    static constexpr std::size_t kNotFound = std::size_t(-1);
    // A removed entry leaves a gap: a slot of kind kGap.
    static constexpr std::uint8_t kGap = 0xFF;
    static bool IsGap(const _tagGroupMessageReceiver& slot) { return slot.kind == kGap; }
    static void MakeGap(_tagGroupMessageReceiver& slot);
    static std::size_t HashOf(const QString& id, std::uint8_t kind);

    // The cell of the index that finds the entry; kNotFound when none does.
    std::size_t FindCell(const QString& id, std::uint8_t kind, std::size_t hash) const;
    void InsertCell(std::uint32_t slotNumber, std::size_t hash);
    void RebuildIndex(std::size_t cells);
    void CloseGapsWhenSparse();

    QList<_tagGroupMessageReceiver> m_slots;
    // Each slot's hash, kept so that the index grows without reading texts.
    std::vector<std::size_t> m_hashes;
    // Open addressing over the slots: 0 an empty cell, kRemovedCell a cell
    // whose entry left, else the slot's number plus one. At most half full.
    static constexpr std::uint32_t kRemovedCell = std::uint32_t(-1);
    std::vector<std::uint32_t> m_cells;
    std::size_t m_usedCells = 0;
    int m_count = 0;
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
