#include "client/messages/GroupMessageReceiverList.h"

#include <algorithm>

#include "core/CDBEmulator.h"
#include "core/FormatUserDisplayName.h"
#include "core/TreeData.h"

namespace {
// Gaps are closed once there are more of them than this and than entries.
constexpr std::size_t kGapsKeptAtMost = 64;
}  // namespace

void GroupMessageReceiverList::MakeGap(_tagGroupMessageReceiver& slot) {
    slot = _tagGroupMessageReceiver();
    slot.kind = kGap;
}

std::size_t GroupMessageReceiverList::HashOf(const QString& id, std::uint8_t kind) {
    return qHash(id) * 31u + kind;
}

std::size_t GroupMessageReceiverList::FindCell(const QString& id, std::uint8_t kind,
                                               std::size_t hash) const {
    if (m_cells.empty())
        return kNotFound;
    const std::size_t mask = m_cells.size() - 1;
    for (std::size_t cell = hash & mask;; cell = (cell + 1) & mask) {
        const std::uint32_t value = m_cells[cell];
        if (value == 0)
            return kNotFound;
        if (value == kRemovedCell)
            continue;
        const std::size_t slot = value - 1;
        const _tagGroupMessageReceiver& entry = m_slots[qsizetype(slot)];
        if (m_hashes[slot] == hash && entry.kind == kind && entry.id == id)
            return cell;
    }
}

void GroupMessageReceiverList::InsertCell(std::uint32_t slotNumber, std::size_t hash) {
    const std::size_t mask = m_cells.size() - 1;
    std::size_t cell = hash & mask;
    while (m_cells[cell] != 0)
        cell = (cell + 1) & mask;
    m_cells[cell] = slotNumber + 1;
    ++m_usedCells;
}

void GroupMessageReceiverList::RebuildIndex(std::size_t cells) {
    m_cells.assign(cells, 0);
    m_usedCells = 0;
    for (qsizetype slot = 0; slot < m_slots.size(); ++slot) {
        if (!IsGap(m_slots[slot]))
            InsertCell(std::uint32_t(slot), m_hashes[std::size_t(slot)]);
    }
}

void GroupMessageReceiverList::Add(const _tagGroupMessageReceiver& receiver) {
    const std::size_t hash = HashOf(receiver.id, receiver.kind);
    const std::uint32_t slotNumber = std::uint32_t(m_slots.size());
    m_slots.append(receiver);
    m_hashes.push_back(hash);
    // The earlier entry's cell finds the new one.
    const std::size_t cell = FindCell(receiver.id, receiver.kind, hash);
    if (cell != kNotFound) {
        MakeGap(m_slots[qsizetype(m_cells[cell] - 1)]);
        m_cells[cell] = slotNumber + 1;
    } else {
        // Full of removed cells: rebuilt as large; full of entries: twice.
        if ((m_usedCells + 1) * 2 > m_cells.size()) {
            const bool grow = (std::size_t(m_count) + 1) * 4 > m_cells.size();
            RebuildIndex(grow ? std::max<std::size_t>(16, m_cells.size() * 2) : m_cells.size());
        }
        InsertCell(slotNumber, hash);
        ++m_count;
    }
    CloseGapsWhenSparse();
}

bool GroupMessageReceiverList::Remove(const QString& id, std::uint8_t kind) {
    const std::size_t cell = FindCell(id, kind, HashOf(id, kind));
    if (cell == kNotFound)
        return false;
    MakeGap(m_slots[qsizetype(m_cells[cell] - 1)]);
    m_cells[cell] = kRemovedCell;
    --m_count;
    CloseGapsWhenSparse();
    return true;
}

bool GroupMessageReceiverList::Has(const QString& id, std::uint8_t kind) const {
    return FindCell(id, kind, HashOf(id, kind)) != kNotFound;
}

void GroupMessageReceiverList::RemoveAllOfKind(std::uint8_t kind) {
    for (_tagGroupMessageReceiver& slot : m_slots) {
        if (!IsGap(slot) && slot.kind == kind) {
            MakeGap(slot);
            --m_count;
        }
    }
    // The index forgets the gaps as it is rebuilt.
    RebuildIndex(m_cells.size());
    CloseGapsWhenSparse();
}

void GroupMessageReceiverList::Clear() {
    m_slots.clear();
    m_hashes.clear();
    m_cells.clear();
    m_usedCells = 0;
    m_count = 0;
}

int GroupMessageReceiverList::CountOfKind(std::uint8_t kind) const {
    int count = 0;
    for (const _tagGroupMessageReceiver& slot : m_slots)
        count += slot.kind == kind ? 1 : 0;
    return count;
}

std::vector<_tagGroupMessageReceiver> GroupMessageReceiverList::Entries() const {
    std::vector<_tagGroupMessageReceiver> entries;
    entries.reserve(std::size_t(m_count));
    for (const _tagGroupMessageReceiver& slot : m_slots) {
        if (!IsGap(slot))
            entries.push_back(slot);
    }
    return entries;
}

QString GroupMessageReceiverList::ReceiverText() const {
    qsizetype length = 0;
    for (const _tagGroupMessageReceiver& slot : m_slots)
        length += IsGap(slot) ? 0 : slot.name.size() + 2;
    QString text;
    text.reserve(length);
    for (const _tagGroupMessageReceiver& slot : m_slots) {
        if (IsGap(slot))
            continue;
        if (slot.kind == _tagGroupMessageReceiver::kDepartment)
            text.append(slot.withSubDepartments == 1 ? u'*' : u'-');
        text.append(slot.name);
        text.append(u';');
    }
    return text;
}

void GroupMessageReceiverList::CloseGapsWhenSparse() {
    const std::size_t gaps = std::size_t(m_slots.size() - m_count);
    if (gaps <= kGapsKeptAtMost || gaps <= std::size_t(m_count))
        return;
    QList<_tagGroupMessageReceiver> kept;
    std::vector<std::size_t> keptHashes;
    kept.reserve(m_count);
    keptHashes.reserve(std::size_t(m_count));
    for (qsizetype slot = 0; slot < m_slots.size(); ++slot) {
        if (IsGap(m_slots[slot]))
            continue;
        kept.append(std::move(m_slots[slot]));
        keptHashes.push_back(m_hashes[std::size_t(slot)]);
    }
    m_slots = std::move(kept);
    m_hashes = std::move(keptHashes);
    RebuildIndex(m_cells.size());
}

// --- the shared rules ---

QString GroupMessageReceiverName(const QString& nameText) {
    QString name;
    GetUserDetailName(nameText, name);
    return name;
}

namespace {

void AddFromDirectory(GroupMessageReceiverList& receivers, const QString& id, std::uint8_t kind,
                      std::uint8_t withSubDepartments) {
    RemoveGroupMessageReceiver(receivers, id, kind);
    _tagTreeData entry;
    // An id the directory cannot supply is not added.
    if (!CDBEmulator::Instance().GetUserInfoAtOrganization(id, entry))
        return;
    _tagGroupMessageReceiver receiver;
    receiver.kind = kind;
    receiver.id = id;
    receiver.name = GroupMessageReceiverName(entry.strName);
    receiver.withSubDepartments = withSubDepartments;
    receivers.Add(receiver);
}

}  // namespace

void AddGroupMessageReceiver(GroupMessageReceiverList& receivers, const QString& userId,
                             const QString& departmentId, std::uint8_t withSubDepartments) {
    if (!userId.isEmpty())
        AddFromDirectory(receivers, userId, _tagGroupMessageReceiver::kUser, 0);
    if (!departmentId.isEmpty())
        AddFromDirectory(receivers, departmentId, _tagGroupMessageReceiver::kDepartment,
                         withSubDepartments);
}

void RemoveGroupMessageReceiver(GroupMessageReceiverList& receivers, const QString& id,
                                std::uint8_t kind) {
    receivers.Remove(id, kind);
}

bool HasGroupMessageReceiver(const GroupMessageReceiverList& receivers, const QString& id,
                             std::uint8_t kind) {
    return receivers.Has(id, kind);
}
