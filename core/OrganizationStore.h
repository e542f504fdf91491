#pragma once
// The organisation part of the directory: departments and users by id, and
// the children of every parent id. An organisation has tens of thousands of
// users and every window looks them up, so an entry is kept compact: its six
// texts share one buffer, the id index is an open-addressing table of
// positions, and each parent id keeps a list of its children threaded
// through the entries, so the children of a department are found without a
// walk over the whole organisation. Children come out in the order they
// joined their parent.
//
// Not thread-safe: CDBEmulator guards it with its organisation lock.

#include <array>
#include <cstdint>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringView>

#include "core/TreeData.h"

class OrganizationStore {
public:
    using Index = std::uint32_t;
    static constexpr Index kNone = 0xFFFFFFFFu;

    enum Text { Id, ParentId, Address, Name, NickName, SortOrder, TextCount };
    using Texts = std::array<QStringView, TextCount>;

    Index find(QStringView id) const;
    bool contains(QStringView id) const { return find(id) != kNone; }
    // A new entry; texts[Id] must not be stored yet.
    Index add(const Texts& texts, int state, int detail, char kind);
    // Replaces the texts of an entry; the id stays.
    void setTexts(Index index, const Texts& texts);
    void setText(Index index, Text which, QStringView text);
    bool remove(QStringView id);
    void clear();

    QStringView text(Index index, Text which) const;
    int state(Index index) const { return entries_[index].state; }
    void setState(Index index, int state) { entries_[index].state = state; }
    int phoneState(Index index) const { return entries_[index].phoneState; }
    void setPhoneState(Index index, int phoneState) { entries_[index].phoneState = phoneState; }
    int detail(Index index) const { return entries_[index].detail; }
    void setDetail(Index index, int detail) { entries_[index].detail = detail; }
    char kind(Index index) const { return entries_[index].kind; }

    // The entry as a directory record, without tree items.
    _tagTreeData copy(Index index) const;

    // Walking the children of a parent id: kNone when it has none or no more.
    Index firstChild(QStringView parentId) const;
    Index nextSibling(Index index) const { return entries_[index].nextSibling; }

    // Calls visit(index) for every child of the parent id, in joining order.
    // visit must not change the store.
    template <typename Visit>
    void forEachChild(const QString& parentId, Visit visit) const {
        const auto list = children_.constFind(parentId);
        if (list == children_.cend())
            return;
        for (Index index = list->first; index != kNone; index = entries_[index].nextSibling)
            visit(index);
    }
    // Calls visit(index) for every entry, in no particular order.
    template <typename Visit>
    void forEach(Visit visit) const {
        for (Index index = 0; index < entries_.size(); ++index) {
            if (entries_[index].live)
                visit(index);
        }
    }

    std::size_t size() const { return count_; }

private:
    struct Entry {
        QString texts;  // the six texts one after another
        std::array<std::uint32_t, TextCount - 1> ends{};
        std::int32_t state = 0;
        std::int32_t phoneState = 0;
        std::int32_t detail = 0;
        Index previousSibling = kNone;
        Index nextSibling = kNone;
        char kind = 0;
        bool live = false;
    };
    struct ChildList {
        Index first = kNone;
        Index last = kNone;
    };

    static QString joinTexts(const Texts& texts, std::array<std::uint32_t, TextCount - 1>& ends);
    std::size_t slotOf(QStringView id) const;
    void growIndex();
    void indexInsert(Index index);
    void indexErase(std::size_t slot);
    void linkChild(Index index);
    void unlinkChild(Index index);

    std::vector<Entry> entries_;
    std::vector<Index> freeEntries_;
    // Positions + 1 of the entries by id hash, 0 for a free slot; at most
    // half full.
    std::vector<Index> slots_;
    QHash<QString, ChildList> children_;
    std::size_t count_ = 0;
};
