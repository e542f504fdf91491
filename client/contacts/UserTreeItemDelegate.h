#pragma once
// Paints the items of a contact tree: the state picture, the label on the
// background of its kind (group, user, other) and, for users when the
// server turns the phone integration on (USE_UC "Y"), the phone picture
// right of the label. Also says where an item's label lies, which the
// tree's hit rules use.
//
// User-interface thread only.

#include <QFont>
#include <QRect>
#include <QStyledItemDelegate>

class CCustomTreeCtrl;

class UserTreeItemDelegate : public QStyledItemDelegate {
public:
    enum class Kind { User, Group, Other };

    explicit UserTreeItemDelegate(CCustomTreeCtrl& tree);

    static constexpr int kImageLeft = 2;
    static constexpr int kTextGap = 3;
    static constexpr int kTextPadding = 2;

    // Groups bold, users normal, other items bold italic.
    static QFont ItemFont(const QFont& base, Kind kind);
    // The label's rectangle inside the item's row rectangle.
    static QRect TextRect(const QRect& itemRect, const QString& text, const QFont& font);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    CCustomTreeCtrl& m_tree;
};
