#pragma once
// The items of a contact tree: users, departments, buddy groups and the
// loading placeholders, each a node with a stable id, a text, a normal and a
// selected image number (indexes into the tree's state image list), an
// optional directory entry it shows and an expanded flag. Building, editing,
// sorting and walking the tree works on ids alone, without a view; the model
// also presents the nodes to a QTreeView (one column), whose expansion
// mirrors the flag kept here.
//
// Ids are handed out in increasing order and never reused while the model
// lives, so an id kept after its node was deleted finds nothing instead of
// another node. Item data points at an entry owned by the tree that derives
// from the base; the model never frees it.
//
// User-interface thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QAbstractItemModel>
#include <QString>

#include "core/TreeData.h"

using TreeItem = std::uintptr_t;

// The parent that stands for the tree's invisible root, and the places of an
// insert that are not a sibling: first, last, and in the alphabetical order
// of the texts (after equal texts, ignoring case).
inline constexpr TreeItem kTreeRoot = 0;
inline constexpr TreeItem kInsertFirst = ~TreeItem(0);
inline constexpr TreeItem kInsertLast = ~TreeItem(0) - 1;
inline constexpr TreeItem kInsertSort = ~TreeItem(0) - 2;

class UserTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        ImageRole,
        SelectedImageRole,
    };

    // Answers 1 when the first entry belongs after the second, else 0.
    using Comparator = std::function<int(const _tagTreeData*, const _tagTreeData*)>;

    explicit UserTreeModel(QObject* parent = nullptr);
    ~UserTreeModel() override;

    // Inserts below parent (kTreeRoot for the top level), after the sibling
    // `after` or at kInsertFirst / kInsertLast / kInsertSort. 0 when the parent is unknown
    // or `after` is not a child of it.
    TreeItem insertItem(TreeItem parent, TreeItem after, const QString& text, int image,
                        int selectedImage, _tagTreeData* data = nullptr);
    // Deletes the item with its whole subtree; false for an unknown item.
    bool deleteItem(TreeItem item);
    void deleteAllItems();

    bool contains(TreeItem item) const;
    std::size_t count() const { return m_nodes.size(); }

    QString text(TreeItem item) const;
    bool setText(TreeItem item, const QString& text);
    // -1 for an unknown item.
    int image(TreeItem item) const;
    int selectedImage(TreeItem item) const;
    bool setImages(TreeItem item, int image, int selectedImage);
    _tagTreeData* data(TreeItem item) const;
    bool setData(TreeItem item, _tagTreeData* data);

    bool isExpanded(TreeItem item) const;
    // Expanding needs at least one child; collapsing always works. True when
    // the item exists and (for expanding) could open. expandedChanged is
    // emitted only for a real change.
    bool setExpanded(TreeItem item, bool expanded);

    // Walking. kTreeRoot as item of firstChild/children gives the top level;
    // 0 answers "none".
    TreeItem parentItem(TreeItem item) const;
    TreeItem firstChild(TreeItem item) const;
    TreeItem lastChild(TreeItem item) const;
    TreeItem nextSibling(TreeItem item) const;
    TreeItem previousSibling(TreeItem item) const;
    std::vector<TreeItem> children(TreeItem item) const;
    std::size_t childCount(TreeItem item) const;
    bool hasChildren(TreeItem item) const;
    // The item and every item below it, parents before their children.
    std::vector<TreeItem> subtree(TreeItem item) const;
    // The item after `item` in the order a fully expanded tree shows them.
    TreeItem nextInTreeOrder(TreeItem item) const;

    // Reorders the direct children of parent; items the comparator does not
    // tell apart keep their order.
    void sortChildren(TreeItem parent, const Comparator& comparator);

    // The view's side.
    QModelIndex indexOf(TreeItem item) const;
    static TreeItem itemOf(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Items are enabled and selectable; only the editable item (below) may
    // be edited.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The one item whose text a view may open an editor on (0: none). The
    // model never takes an edited text itself: the view's owner does.
    void setEditableItem(TreeItem item) { m_editableItem = item; }
    TreeItem editableItem() const { return m_editableItem; }

signals:
    void expandedChanged(TreeItem item, bool expanded);
    // Emitted before a subtree goes, with every item that goes.
    void itemsAboutToBeDeleted(const std::vector<TreeItem>& items);

private:
    struct Node {
        TreeItem id = 0;
        TreeItem parent = kTreeRoot;
        QString text;
        int image = 0;
        int selectedImage = 0;
        _tagTreeData* data = nullptr;
        bool expanded = false;
        std::vector<TreeItem> children;
    };

    Node* find(TreeItem item);
    const Node* find(TreeItem item) const;
    const std::vector<TreeItem>& childList(TreeItem parent) const;
    std::vector<TreeItem>& childList(TreeItem parent);
    int rowOf(TreeItem item) const;
    QModelIndex parentIndexOf(TreeItem parent) const;
    void collectSubtree(TreeItem item, std::vector<TreeItem>& out) const;
    void notifyChanged(TreeItem item);

    std::unordered_map<TreeItem, std::unique_ptr<Node>> m_nodes;
    std::vector<TreeItem> m_topLevel;
    TreeItem m_nextId = 1;
    TreeItem m_editableItem = 0;
};
