#pragma once
// One directory entry: a user, a department, a favourite row or a my-folder
// row, handed by value to every tree, list and picker. A copy never carries
// the tree items of the entry it was made from: copying (construction or
// assignment) copies every field but `pTreeItems`, and the target is left
// with none; assigning an entry to itself changes nothing.
// A plain value; not thread-safe (the directory copies under its locks).

#include <memory>
#include <vector>

#include <QString>

struct _tagTreeData {
    // The items of a contact tree that show this entry; only the contact
    // trees create and fill the list. Opaque to the core.
    using TreeItems = std::vector<const void*>;

    QString strID;
    QString strParentID;
    int nPhoneState = 0;
    QString strAddress;
    QString strName;
    QString strNickName;
    // The label a contact tree gave the user before adding the nickname.
    QString strDisplayName;
    QString strSpare;
    QString strDeptExtra;
    QString strSortOrder;
    int nState = 0;
    char chKind = 0;
    int nDetail = 0;
    std::unique_ptr<TreeItems> pTreeItems;

    _tagTreeData() = default;
    _tagTreeData(const _tagTreeData& other) { copyFieldsFrom(other); }
    _tagTreeData& operator=(const _tagTreeData& other) {
        if (this != &other) {
            pTreeItems.reset();
            copyFieldsFrom(other);
        }
        return *this;
    }
    _tagTreeData(_tagTreeData&&) noexcept = default;
    _tagTreeData& operator=(_tagTreeData&&) noexcept = default;
    ~_tagTreeData() = default;

private:
    void copyFieldsFrom(const _tagTreeData& other) {
        strID = other.strID;
        strParentID = other.strParentID;
        nPhoneState = other.nPhoneState;
        strAddress = other.strAddress;
        strName = other.strName;
        strNickName = other.strNickName;
        strDisplayName = other.strDisplayName;
        strSpare = other.strSpare;
        strDeptExtra = other.strDeptExtra;
        strSortOrder = other.strSortOrder;
        nState = other.nState;
        chKind = other.chKind;
        nDetail = other.nDetail;
    }
};
