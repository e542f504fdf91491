#include "core/OrganizationStore.h"

#include <QHashFunctions>

namespace {

constexpr std::size_t kFirstIndexSize = 64;

std::size_t hashOf(QStringView id) {
    return qHash(id, QHashSeed::globalSeed());
}

}  // namespace

QString OrganizationStore::joinTexts(const Texts& texts,
                                     std::array<std::uint32_t, TextCount - 1>& ends) {
    qsizetype total = 0;
    for (const QStringView text : texts)
        total += text.size();
    QString joined;
    joined.reserve(total);
    for (int which = 0; which < TextCount; ++which) {
        joined.append(texts[which]);
        if (which < TextCount - 1)
            ends[which] = static_cast<std::uint32_t>(joined.size());
    }
    joined.squeeze();
    return joined;
}

QStringView OrganizationStore::text(Index index, Text which) const {
    const Entry& entry = entries_[index];
    const std::uint32_t begin = which == Id ? 0 : entry.ends[which - 1];
    const std::uint32_t end =
        which == TextCount - 1 ? static_cast<std::uint32_t>(entry.texts.size()) : entry.ends[which];
    return QStringView(entry.texts).mid(begin, end - begin);
}

std::size_t OrganizationStore::slotOf(QStringView id) const {
    if (slots_.empty())
        return slots_.size();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hashOf(id) & mask;; slot = (slot + 1) & mask) {
        const Index stored = slots_[slot];
        if (stored == 0 || text(stored - 1, Id) == id)
            return slot;
    }
}

OrganizationStore::Index OrganizationStore::find(QStringView id) const {
    const std::size_t slot = slotOf(id);
    if (slot == slots_.size() || slots_[slot] == 0)
        return kNone;
    return slots_[slot] - 1;
}

void OrganizationStore::growIndex() {
    std::vector<Index> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? kFirstIndexSize : old.size() * 2, 0);
    for (const Index stored : old) {
        if (stored != 0)
            indexInsert(stored - 1);
    }
}

void OrganizationStore::indexInsert(Index index) {
    slots_[slotOf(text(index, Id))] = index + 1;
}

// Linear probing keeps no tombstones: the entries after the freed slot that
// would no longer be reached from their home slot move back into it.
void OrganizationStore::indexErase(std::size_t slot) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = slot;
    std::size_t next = slot;
    for (;;) {
        slots_[hole] = 0;
        for (;;) {
            next = (next + 1) & mask;
            if (slots_[next] == 0)
                return;
            const std::size_t home = hashOf(text(slots_[next] - 1, Id)) & mask;
            const bool reachable =
                hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
            if (!reachable)
                break;
        }
        slots_[hole] = slots_[next];
        hole = next;
    }
}

OrganizationStore::Index OrganizationStore::firstChild(QStringView parentId) const {
    const auto list = children_.constFind(QString::fromRawData(parentId.data(), parentId.size()));
    return list == children_.cend() ? kNone : list->first;
}

void OrganizationStore::linkChild(Index index) {
    const QStringView parent = text(index, ParentId);
    auto list = children_.find(QString::fromRawData(parent.data(), parent.size()));
    if (list == children_.end())
        list = children_.insert(parent.toString(), ChildList{});
    Entry& entry = entries_[index];
    entry.previousSibling = list->last;
    entry.nextSibling = kNone;
    if (list->last == kNone)
        list->first = index;
    else
        entries_[list->last].nextSibling = index;
    list->last = index;
}

void OrganizationStore::unlinkChild(Index index) {
    const QStringView parent = text(index, ParentId);
    const auto list = children_.find(QString::fromRawData(parent.data(), parent.size()));
    Entry& entry = entries_[index];
    if (entry.previousSibling == kNone)
        list->first = entry.nextSibling;
    else
        entries_[entry.previousSibling].nextSibling = entry.nextSibling;
    if (entry.nextSibling == kNone)
        list->last = entry.previousSibling;
    else
        entries_[entry.nextSibling].previousSibling = entry.previousSibling;
    entry.previousSibling = entry.nextSibling = kNone;
    if (list->first == kNone)
        children_.erase(list);
}

OrganizationStore::Index OrganizationStore::add(const Texts& texts, int state, int detail,
                                                char kind) {
    if ((count_ + 1) * 2 > slots_.size())
        growIndex();
    Index index;
    if (freeEntries_.empty()) {
        index = static_cast<Index>(entries_.size());
        entries_.emplace_back();
    } else {
        index = freeEntries_.back();
        freeEntries_.pop_back();
    }
    Entry& entry = entries_[index];
    entry.texts = joinTexts(texts, entry.ends);
    entry.state = state;
    entry.phoneState = 0;
    entry.detail = detail;
    entry.kind = kind;
    entry.live = true;
    indexInsert(index);
    linkChild(index);
    ++count_;
    return index;
}

void OrganizationStore::setTexts(Index index, const Texts& texts) {
    Texts kept = texts;
    const QString id = text(index, Id).toString();
    kept[Id] = id;
    const bool newParent = text(index, ParentId) != texts[ParentId];
    if (newParent)
        unlinkChild(index);
    Entry& entry = entries_[index];
    entry.texts = joinTexts(kept, entry.ends);
    if (newParent)
        linkChild(index);
}

void OrganizationStore::setText(Index index, Text which, QStringView replacement) {
    Texts texts;
    std::array<QString, TextCount> copies;
    for (int field = 0; field < TextCount; ++field) {
        copies[field] = text(index, static_cast<Text>(field)).toString();
        texts[field] = copies[field];
    }
    texts[which] = replacement;
    setTexts(index, texts);
}

bool OrganizationStore::remove(QStringView id) {
    const std::size_t slot = slotOf(id);
    if (slot == slots_.size() || slots_[slot] == 0)
        return false;
    const Index index = slots_[slot] - 1;
    indexErase(slot);
    unlinkChild(index);
    Entry& entry = entries_[index];
    entry = Entry{};
    freeEntries_.push_back(index);
    --count_;
    return true;
}

void OrganizationStore::clear() {
    std::vector<Entry>().swap(entries_);
    std::vector<Index>().swap(freeEntries_);
    std::vector<Index>().swap(slots_);
    children_.clear();
    count_ = 0;
}

_tagTreeData OrganizationStore::copy(Index index) const {
    _tagTreeData out;
    out.strID = text(index, Id).toString();
    out.strParentID = text(index, ParentId).toString();
    out.strAddress = text(index, Address).toString();
    out.strName = text(index, Name).toString();
    out.strNickName = text(index, NickName).toString();
    out.strSortOrder = text(index, SortOrder).toString();
    const Entry& entry = entries_[index];
    out.nPhoneState = entry.phoneState;
    out.nState = entry.state;
    out.chKind = entry.kind;
    out.nDetail = entry.detail;
    return out;
}
