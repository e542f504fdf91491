#include "client/contacts/UserTreeModel.h"

#include <algorithm>

UserTreeModel::UserTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

UserTreeModel::~UserTreeModel() = default;

UserTreeModel::Node* UserTreeModel::find(TreeItem item) {
    const auto found = m_nodes.find(item);
    return found == m_nodes.end() ? nullptr : found->second.get();
}

const UserTreeModel::Node* UserTreeModel::find(TreeItem item) const {
    const auto found = m_nodes.find(item);
    return found == m_nodes.end() ? nullptr : found->second.get();
}

const std::vector<TreeItem>& UserTreeModel::childList(TreeItem parent) const {
    if (parent == kTreeRoot)
        return m_topLevel;
    return find(parent)->children;
}

std::vector<TreeItem>& UserTreeModel::childList(TreeItem parent) {
    if (parent == kTreeRoot)
        return m_topLevel;
    return find(parent)->children;
}

int UserTreeModel::rowOf(TreeItem item) const {
    const Node* node = find(item);
    if (!node)
        return -1;
    const auto& siblings = childList(node->parent);
    const auto at = std::find(siblings.begin(), siblings.end(), item);
    return at == siblings.end() ? -1 : int(at - siblings.begin());
}

QModelIndex UserTreeModel::parentIndexOf(TreeItem parent) const {
    return parent == kTreeRoot ? QModelIndex() : indexOf(parent);
}

TreeItem UserTreeModel::insertItem(TreeItem parent, TreeItem after, const QString& text, int image,
                                   int selectedImage, _tagTreeData* data) {
    if (parent != kTreeRoot && !find(parent))
        return 0;
    const auto& siblings = childList(parent);
    std::size_t position = siblings.size();
    if (after == kInsertFirst) {
        position = 0;
    } else if (after == kInsertSort) {
        const auto at = std::find_if(siblings.begin(), siblings.end(), [&](TreeItem sibling) {
            return find(sibling)->text.compare(text, Qt::CaseInsensitive) > 0;
        });
        position = std::size_t(at - siblings.begin());
    } else if (after != kInsertLast) {
        const auto at = std::find(siblings.begin(), siblings.end(), after);
        if (at == siblings.end())
            return 0;
        position = std::size_t(at - siblings.begin()) + 1;
    }
    auto node = std::make_unique<Node>();
    node->id = m_nextId++;
    node->parent = parent;
    node->text = text;
    node->image = image;
    node->selectedImage = selectedImage;
    node->data = data;
    const TreeItem id = node->id;

    beginInsertRows(parentIndexOf(parent), int(position), int(position));
    m_nodes.emplace(id, std::move(node));
    auto& list = childList(parent);
    list.insert(list.begin() + std::ptrdiff_t(position), id);
    endInsertRows();
    return id;
}

void UserTreeModel::collectSubtree(TreeItem item, std::vector<TreeItem>& out) const {
    out.push_back(item);
    for (TreeItem child : childList(item))
        collectSubtree(child, out);
}

std::vector<TreeItem> UserTreeModel::subtree(TreeItem item) const {
    std::vector<TreeItem> out;
    if (find(item))
        collectSubtree(item, out);
    return out;
}

bool UserTreeModel::deleteItem(TreeItem item) {
    const Node* node = find(item);
    if (!node)
        return false;
    const TreeItem parent = node->parent;
    const int row = rowOf(item);
    const std::vector<TreeItem> going = subtree(item);
    emit itemsAboutToBeDeleted(going);
    beginRemoveRows(parentIndexOf(parent), row, row);
    auto& siblings = childList(parent);
    siblings.erase(siblings.begin() + row);
    for (TreeItem id : going)
        m_nodes.erase(id);
    endRemoveRows();
    return true;
}

void UserTreeModel::deleteAllItems() {
    std::vector<TreeItem> going;
    for (TreeItem top : m_topLevel)
        collectSubtree(top, going);
    if (!going.empty())
        emit itemsAboutToBeDeleted(going);
    beginResetModel();
    m_nodes.clear();
    m_topLevel.clear();
    endResetModel();
}

bool UserTreeModel::contains(TreeItem item) const {
    return find(item) != nullptr;
}

QString UserTreeModel::text(TreeItem item) const {
    const Node* node = find(item);
    return node ? node->text : QString();
}

void UserTreeModel::notifyChanged(TreeItem item) {
    const QModelIndex at = indexOf(item);
    emit dataChanged(at, at);
}

bool UserTreeModel::setText(TreeItem item, const QString& text) {
    Node* node = find(item);
    if (!node)
        return false;
    if (node->text != text) {
        node->text = text;
        notifyChanged(item);
    }
    return true;
}

int UserTreeModel::image(TreeItem item) const {
    const Node* node = find(item);
    return node ? node->image : -1;
}

int UserTreeModel::selectedImage(TreeItem item) const {
    const Node* node = find(item);
    return node ? node->selectedImage : -1;
}

bool UserTreeModel::setImages(TreeItem item, int image, int selectedImage) {
    Node* node = find(item);
    if (!node)
        return false;
    if (node->image != image || node->selectedImage != selectedImage) {
        node->image = image;
        node->selectedImage = selectedImage;
        notifyChanged(item);
    }
    return true;
}

_tagTreeData* UserTreeModel::data(TreeItem item) const {
    const Node* node = find(item);
    return node ? node->data : nullptr;
}

bool UserTreeModel::setData(TreeItem item, _tagTreeData* data) {
    Node* node = find(item);
    if (!node)
        return false;
    node->data = data;
    return true;
}

bool UserTreeModel::isExpanded(TreeItem item) const {
    const Node* node = find(item);
    return node && node->expanded;
}

bool UserTreeModel::setExpanded(TreeItem item, bool expanded) {
    Node* node = find(item);
    if (!node || (expanded && node->children.empty()))
        return false;
    if (node->expanded != expanded) {
        node->expanded = expanded;
        emit expandedChanged(item, expanded);
    }
    return true;
}

TreeItem UserTreeModel::parentItem(TreeItem item) const {
    const Node* node = find(item);
    return node ? node->parent : 0;
}

TreeItem UserTreeModel::firstChild(TreeItem item) const {
    if (item != kTreeRoot && !find(item))
        return 0;
    const auto& list = childList(item);
    return list.empty() ? 0 : list.front();
}

TreeItem UserTreeModel::lastChild(TreeItem item) const {
    if (item != kTreeRoot && !find(item))
        return 0;
    const auto& list = childList(item);
    return list.empty() ? 0 : list.back();
}

TreeItem UserTreeModel::nextSibling(TreeItem item) const {
    const int row = rowOf(item);
    if (row < 0)
        return 0;
    const auto& siblings = childList(find(item)->parent);
    return std::size_t(row) + 1 < siblings.size() ? siblings[std::size_t(row) + 1] : 0;
}

TreeItem UserTreeModel::previousSibling(TreeItem item) const {
    const int row = rowOf(item);
    if (row <= 0)
        return 0;
    return childList(find(item)->parent)[std::size_t(row) - 1];
}

std::vector<TreeItem> UserTreeModel::children(TreeItem item) const {
    if (item != kTreeRoot && !find(item))
        return {};
    return childList(item);
}

std::size_t UserTreeModel::childCount(TreeItem item) const {
    if (item != kTreeRoot && !find(item))
        return 0;
    return childList(item).size();
}

bool UserTreeModel::hasChildren(TreeItem item) const {
    return childCount(item) > 0;
}

TreeItem UserTreeModel::nextInTreeOrder(TreeItem item) const {
    if (!find(item))
        return 0;
    if (const TreeItem child = firstChild(item))
        return child;
    for (TreeItem at = item; at != kTreeRoot; at = parentItem(at)) {
        if (const TreeItem next = nextSibling(at))
            return next;
    }
    return 0;
}

void UserTreeModel::sortChildren(TreeItem parent, const Comparator& comparator) {
    if ((parent != kTreeRoot && !find(parent)) || !comparator)
        return;
    auto& list = childList(parent);
    if (list.size() < 2)
        return;
    std::vector<TreeItem> sorted = list;
    // "a before b" is "b belongs after a"; pairs the comparator answers 0 for
    // both ways stay in their order.
    std::stable_sort(sorted.begin(), sorted.end(), [&](TreeItem a, TreeItem b) {
        return comparator(find(b)->data, find(a)->data) > 0;
    });
    if (sorted == list)
        return;
    const QModelIndex parentIndex = parentIndexOf(parent);
    emit layoutAboutToBeChanged({QPersistentModelIndex(parentIndex)});
    const QModelIndexList before = persistentIndexList();
    list = std::move(sorted);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.append(old.isValid() ? indexOf(itemOf(old)).siblingAtColumn(old.column())
                                   : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged({QPersistentModelIndex(parentIndex)});
}

QModelIndex UserTreeModel::indexOf(TreeItem item) const {
    const int row = rowOf(item);
    if (row < 0)
        return {};
    return createIndex(row, 0, quintptr(item));
}

TreeItem UserTreeModel::itemOf(const QModelIndex& index) {
    return index.isValid() ? TreeItem(index.internalId()) : 0;
}

QModelIndex UserTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0)
        return {};
    const TreeItem parentItemId = itemOf(parent);
    if (parentItemId != kTreeRoot && !find(parentItemId))
        return {};
    const auto& list = childList(parentItemId);
    if (std::size_t(row) >= list.size())
        return {};
    return createIndex(row, 0, quintptr(list[std::size_t(row)]));
}

QModelIndex UserTreeModel::parent(const QModelIndex& child) const {
    const Node* node = find(itemOf(child));
    if (!node || node->parent == kTreeRoot)
        return {};
    return indexOf(node->parent);
}

int UserTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0)
        return 0;
    return int(childCount(itemOf(parent)));
}

int UserTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

bool UserTreeModel::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

QVariant UserTreeModel::data(const QModelIndex& index, int role) const {
    const Node* node = find(itemOf(index));
    if (!node)
        return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return node->text;
        case ItemIdRole:
            return QVariant::fromValue(quint64(node->id));
        case ImageRole:
            return node->image;
        case SelectedImageRole:
            return node->selectedImage;
        default:
            return {};
    }
}

Qt::ItemFlags UserTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_editableItem != 0 && itemOf(index) == m_editableItem)
        flags |= Qt::ItemIsEditable;
    return flags;
}
