#pragma once
// Reading an organisation tree in tests: the children of an item as the ids
// of their records (the label for an item without one, the placeholder).

#include <QString>
#include <QStringList>

#include "client/contacts/CGroupListTreeCtrl.h"

namespace orgtreetest {

inline QStringList childIds(const CGroupListTreeCtrl& tree, TreeItem parent) {
    QStringList ids;
    for (TreeItem child = tree.GetChildItem(parent); child;
         child = tree.GetNextSiblingItem(child)) {
        const _tagTreeData* record = tree.GetItemData(child);
        ids.append(record ? record->strID : tree.GetItemLabel(child));
    }
    return ids;
}

}  // namespace orgtreetest
