#include "client/messages/GroupMessageReceiverList.h"

#include "core/CDBEmulator.h"
#include "core/FormatUserDisplayName.h"
#include "core/TreeData.h"

namespace {
// Gaps are closed once there are more of them than this and than entries.
constexpr std::size_t kGapsKeptAtMost = 64;
}  // namespace

QString GroupMessageReceiverList::KeyOf(const QString& id, std::uint8_t kind) {
    QString key;
    key.reserve(id.size() + 1);
    key.append(kind == _tagGroupMessageReceiver::kUser ? u'U' : u'D');
    key.append(id);
    return key;
}

void GroupMessageReceiverList::Add(const _tagGroupMessageReceiver& receiver) {
    const QString key = KeyOf(receiver.id, receiver.kind);
    auto found = m_index.find(key);
    if (found != m_index.end()) {
        m_slots[found.value()].reset();
        found.value() = m_slots.size();
    } else {
        m_index.insert(key, m_slots.size());
    }
    m_slots.emplace_back(receiver);
    CloseGapsWhenSparse();
}

bool GroupMessageReceiverList::Remove(const QString& id, std::uint8_t kind) {
    const auto found = m_index.constFind(KeyOf(id, kind));
    if (found == m_index.constEnd())
        return false;
    m_slots[found.value()].reset();
    m_index.erase(found);
    CloseGapsWhenSparse();
    return true;
}

bool GroupMessageReceiverList::Has(const QString& id, std::uint8_t kind) const {
    return m_index.contains(KeyOf(id, kind));
}

void GroupMessageReceiverList::RemoveAllOfKind(std::uint8_t kind) {
    for (std::optional<_tagGroupMessageReceiver>& slot : m_slots) {
        if (slot && slot->kind == kind) {
            m_index.remove(KeyOf(slot->id, slot->kind));
            slot.reset();
        }
    }
    CloseGapsWhenSparse();
}

void GroupMessageReceiverList::Clear() {
    m_slots.clear();
    m_index.clear();
}

int GroupMessageReceiverList::CountOfKind(std::uint8_t kind) const {
    int count = 0;
    for (const std::optional<_tagGroupMessageReceiver>& slot : m_slots)
        count += slot && slot->kind == kind ? 1 : 0;
    return count;
}

std::vector<_tagGroupMessageReceiver> GroupMessageReceiverList::Entries() const {
    std::vector<_tagGroupMessageReceiver> entries;
    entries.reserve(m_index.size());
    for (const std::optional<_tagGroupMessageReceiver>& slot : m_slots) {
        if (slot)
            entries.push_back(*slot);
    }
    return entries;
}

QString GroupMessageReceiverList::ReceiverText() const {
    qsizetype length = 0;
    for (const std::optional<_tagGroupMessageReceiver>& slot : m_slots)
        length += slot ? slot->name.size() + 2 : 0;
    QString text;
    text.reserve(length);
    for (const std::optional<_tagGroupMessageReceiver>& slot : m_slots) {
        if (!slot)
            continue;
        if (slot->kind == _tagGroupMessageReceiver::kDepartment)
            text.append(slot->withSubDepartments == 1 ? u'*' : u'-');
        text.append(slot->name);
        text.append(u';');
    }
    return text;
}

void GroupMessageReceiverList::CloseGapsWhenSparse() {
    const std::size_t gaps = m_slots.size() - std::size_t(m_index.size());
    if (gaps <= kGapsKeptAtMost || gaps <= std::size_t(m_index.size()))
        return;
    std::vector<std::optional<_tagGroupMessageReceiver>> kept;
    kept.reserve(std::size_t(m_index.size()));
    for (std::optional<_tagGroupMessageReceiver>& slot : m_slots) {
        if (!slot)
            continue;
        m_index[KeyOf(slot->id, slot->kind)] = kept.size();
        kept.push_back(std::move(slot));
    }
    m_slots = std::move(kept);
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
