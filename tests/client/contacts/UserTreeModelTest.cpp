#include <QSignalSpy>
#include <QTreeView>

#include <gtest/gtest.h>

#include "client/contacts/UserTreeModel.h"

namespace {

_tagTreeData entry(const QString& id, int state, const QString& order) {
    _tagTreeData data;
    data.strID = id;
    data.nState = state;
    data.strSortOrder = order;
    return data;
}

std::vector<QString> textsOf(const UserTreeModel& model, TreeItem parent) {
    std::vector<QString> texts;
    for (TreeItem child : model.children(parent))
        texts.push_back(model.text(child));
    return texts;
}

TEST(UserTreeModelTest, InsertsAtThePlaceAsked) {
    UserTreeModel model;
    const TreeItem group = model.insertItem(kTreeRoot, kInsertLast, "group", 6, 6);
    const TreeItem b = model.insertItem(group, kInsertLast, "b", 1, 1);
    model.insertItem(group, kInsertFirst, "a", 1, 1);
    model.insertItem(group, b, "c", 1, 1);
    model.insertItem(group, kInsertLast, "d", 1, 1);
    EXPECT_EQ(textsOf(model, group), (std::vector<QString>{"a", "b", "c", "d"}));
    EXPECT_EQ(model.rowCount(model.indexOf(group)), 4);
    EXPECT_EQ(model.parentItem(b), group);
    EXPECT_EQ(model.parentItem(group), kTreeRoot);
}

TEST(UserTreeModelTest, SortedInsertGoesAfterEqualTextsIgnoringCase) {
    UserTreeModel model;
    model.insertItem(kTreeRoot, kInsertSort, "b", 1, 1);
    model.insertItem(kTreeRoot, kInsertSort, "D", 1, 1);
    const TreeItem first = model.insertItem(kTreeRoot, kInsertSort, "a", 1, 1);
    model.insertItem(kTreeRoot, kInsertSort, "c", 1, 1);
    const TreeItem upper = model.insertItem(kTreeRoot, kInsertSort, "B", 1, 1);
    EXPECT_EQ(textsOf(model, kTreeRoot), (std::vector<QString>{"a", "b", "B", "c", "D"}));
    EXPECT_EQ(model.firstChild(kTreeRoot), first);
    EXPECT_EQ(model.previousSibling(upper), model.nextSibling(first));
}

TEST(UserTreeModelTest, RefusesUnknownParentsAndSiblings) {
    UserTreeModel model;
    const TreeItem first = model.insertItem(kTreeRoot, kInsertLast, "first", 6, 6);
    const TreeItem second = model.insertItem(kTreeRoot, kInsertLast, "second", 6, 6);
    const TreeItem child = model.insertItem(first, kInsertLast, "child", 1, 1);
    EXPECT_EQ(model.insertItem(999, kInsertLast, "x", 1, 1), 0u);
    // A sibling of another parent is no place to insert after.
    EXPECT_EQ(model.insertItem(second, child, "x", 1, 1), 0u);
    EXPECT_EQ(model.count(), 3u);
}

TEST(UserTreeModelTest, DeletingASubtreeForgetsEveryIdAndNeverReusesThem) {
    UserTreeModel model;
    const TreeItem group = model.insertItem(kTreeRoot, kInsertLast, "group", 6, 6);
    const TreeItem sub = model.insertItem(group, kInsertLast, "sub", 6, 6);
    const TreeItem user = model.insertItem(sub, kInsertLast, "user", 1, 1);
    const TreeItem other = model.insertItem(kTreeRoot, kInsertLast, "other", 6, 6);
    QSignalSpy going(&model, &UserTreeModel::itemsAboutToBeDeleted);

    ASSERT_TRUE(model.deleteItem(sub));
    ASSERT_EQ(going.count(), 1);
    EXPECT_EQ(going.at(0).at(0).value<std::vector<TreeItem>>(), (std::vector<TreeItem>{sub, user}));
    EXPECT_FALSE(model.contains(sub));
    EXPECT_FALSE(model.contains(user));
    EXPECT_TRUE(model.contains(group));
    EXPECT_FALSE(model.hasChildren(group));
    EXPECT_FALSE(model.deleteItem(user));

    const TreeItem fresh = model.insertItem(group, kInsertLast, "fresh", 1, 1);
    EXPECT_GT(fresh, other);
    EXPECT_EQ(model.text(user), QString());
}

TEST(UserTreeModelTest, WalksSiblingsAndTreeOrder) {
    UserTreeModel model;
    const TreeItem a = model.insertItem(kTreeRoot, kInsertLast, "a", 6, 6);
    const TreeItem a1 = model.insertItem(a, kInsertLast, "a1", 1, 1);
    const TreeItem a2 = model.insertItem(a, kInsertLast, "a2", 1, 1);
    const TreeItem b = model.insertItem(kTreeRoot, kInsertLast, "b", 6, 6);
    EXPECT_EQ(model.firstChild(kTreeRoot), a);
    EXPECT_EQ(model.lastChild(a), a2);
    EXPECT_EQ(model.nextSibling(a1), a2);
    EXPECT_EQ(model.nextSibling(a2), 0u);
    EXPECT_EQ(model.previousSibling(a2), a1);
    EXPECT_EQ(model.previousSibling(a1), 0u);
    EXPECT_EQ(model.nextInTreeOrder(a), a1);
    EXPECT_EQ(model.nextInTreeOrder(a2), b);
    EXPECT_EQ(model.nextInTreeOrder(b), 0u);
    EXPECT_EQ(model.subtree(a), (std::vector<TreeItem>{a, a1, a2}));
}

TEST(UserTreeModelTest, ExpansionNeedsChildrenAndIsReportedOnce) {
    UserTreeModel model;
    const TreeItem group = model.insertItem(kTreeRoot, kInsertLast, "group", 6, 6);
    QSignalSpy changes(&model, &UserTreeModel::expandedChanged);
    EXPECT_FALSE(model.setExpanded(group, true));
    EXPECT_FALSE(model.isExpanded(group));
    model.insertItem(group, kInsertLast, "user", 1, 1);
    EXPECT_TRUE(model.setExpanded(group, true));
    EXPECT_TRUE(model.setExpanded(group, true));
    EXPECT_TRUE(model.isExpanded(group));
    EXPECT_TRUE(model.setExpanded(group, false));
    EXPECT_EQ(changes.count(), 2);
}

TEST(UserTreeModelTest, SortIsStableForEqualEntriesAndKeepsIndexesOfTheView) {
    UserTreeModel model;
    QTreeView view;
    view.setModel(&model);
    _tagTreeData e1 = entry("1", 1, "30");
    _tagTreeData e2 = entry("2", 1, "10");
    _tagTreeData e3 = entry("3", 1, "30");
    _tagTreeData e4 = entry("4", 1, "20");
    const TreeItem group = model.insertItem(kTreeRoot, kInsertLast, "group", 6, 6);
    const TreeItem i1 = model.insertItem(group, kInsertLast, "first 30", 1, 1, &e1);
    model.insertItem(group, kInsertLast, "10", 1, 1, &e2);
    model.insertItem(group, kInsertLast, "second 30", 1, 1, &e3);
    model.insertItem(group, kInsertLast, "20", 1, 1, &e4);
    const QPersistentModelIndex kept(model.indexOf(i1));

    model.sortChildren(group, [](const _tagTreeData* a, const _tagTreeData* b) {
        return a->strSortOrder.toInt() > b->strSortOrder.toInt() ? 1 : 0;
    });
    EXPECT_EQ(textsOf(model, group), (std::vector<QString>{"10", "20", "first 30", "second 30"}));
    EXPECT_EQ(UserTreeModel::itemOf(kept), i1);
    EXPECT_EQ(kept.row(), 2);
    EXPECT_EQ(model.index(2, 0, model.indexOf(group)).data().toString(), "first 30");
}

TEST(UserTreeModelTest, LongListsKeepTheOrderOfEqualEntries) {
    UserTreeModel model;
    std::vector<std::unique_ptr<_tagTreeData>> records;
    for (int i = 0; i < 64; ++i) {
        const QString order = QString::number((i * 7) % 3);
        records.push_back(std::make_unique<_tagTreeData>(entry(QString::number(i), 1, order)));
        model.insertItem(kTreeRoot, kInsertLast, QString::number(i), 1, 1, records.back().get());
    }
    model.sortChildren(kTreeRoot, [](const _tagTreeData* a, const _tagTreeData* b) {
        return a->strSortOrder.toInt() > b->strSortOrder.toInt() ? 1 : 0;
    });
    int lastOrder = -1;
    int lastId = -1;
    for (TreeItem item : model.children(kTreeRoot)) {
        const int order = model.data(item)->strSortOrder.toInt();
        const int id = model.data(item)->strID.toInt();
        ASSERT_GE(order, lastOrder);
        if (order == lastOrder)
            EXPECT_GT(id, lastId) << "equal entries keep their order";
        lastOrder = order;
        lastId = id;
    }
}

TEST(UserTreeModelTest, GivesTextImagesAndDataToTheView) {
    UserTreeModel model;
    _tagTreeData data = entry("u", 2, "1");
    const TreeItem item = model.insertItem(kTreeRoot, kInsertLast, "user", 2, 10, &data);
    const QModelIndex index = model.indexOf(item);
    EXPECT_EQ(index.data(Qt::DisplayRole).toString(), "user");
    EXPECT_EQ(index.data(UserTreeModel::ImageRole).toInt(), 2);
    EXPECT_EQ(index.data(UserTreeModel::SelectedImageRole).toInt(), 10);
    EXPECT_EQ(index.data(UserTreeModel::ItemIdRole).toULongLong(), item);
    EXPECT_EQ(model.data(item), &data);
    EXPECT_TRUE(model.setImages(item, 3, 3));
    EXPECT_EQ(model.image(item), 3);
    EXPECT_EQ(model.image(12345), -1);
}

}  // namespace
