#include "client/contacts/UserTreeItemDelegate.h"

#include <QFontMetrics>
#include <QPainter>

#include "client/contacts/CCustomTreeCtrl.h"
#include "client/contacts/UserTreeRules.h"
#include "core/CDBEmulator.h"

namespace {

UserTreeItemDelegate::Kind kindOf(const CCustomTreeCtrl& tree, TreeItem item) {
    if (tree.IsGroupItem(item))
        return UserTreeItemDelegate::Kind::Group;
    if (tree.IsUserItem(item))
        return UserTreeItemDelegate::Kind::User;
    return UserTreeItemDelegate::Kind::Other;
}

}  // namespace

UserTreeItemDelegate::UserTreeItemDelegate(CCustomTreeCtrl& tree)
    : QStyledItemDelegate(&tree), m_tree(tree) {}

QFont UserTreeItemDelegate::ItemFont(const QFont& base, Kind kind) {
    QFont font = base;
    font.setWeight(kind == Kind::User ? QFont::Normal : QFont::Bold);
    font.setItalic(kind == Kind::Other);
    return font;
}

QRect UserTreeItemDelegate::TextRect(const QRect& itemRect, const QString& text,
                                     const QFont& font) {
    const int left = itemRect.x() + kImageLeft + usertree::kPhonePictureSize + kTextGap;
    const int width = QFontMetrics(font).horizontalAdvance(text) + 2 * kTextPadding;
    return QRect(left, itemRect.y(), width, itemRect.height());
}

void UserTreeItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const TreeItem item = UserTreeModel::itemOf(index);
    const UserTreeModel& model = m_tree.Model();
    const Kind kind = kindOf(m_tree, item);
    const bool selected =
        option.state.testFlag(QStyle::State_Selected) || item == m_tree.GetDropHilightItem();
    const CCustomTreeCtrl::Colors& colors = m_tree.GetColors();
    SkinColorRef text = colors.otherText;
    SkinColorRef back = selected ? colors.otherSelectedBack : colors.otherBack;
    if (kind == Kind::Group) {
        text = colors.groupText;
        back = selected ? colors.groupSelectedBack : colors.groupBack;
    } else if (kind == Kind::User) {
        text = colors.userText;
        back = selected ? colors.userSelectedBack : colors.userBack;
    }

    painter->save();
    const int imageIndex = selected ? model.selectedImage(item) : model.image(item);
    const auto& images = m_tree.GetImageList();
    if (imageIndex >= 0 && std::size_t(imageIndex) < images.size())
        painter->drawImage(
            QPoint(option.rect.x() + kImageLeft,
                   option.rect.y() + (option.rect.height() - usertree::kPhonePictureSize) / 2),
            images[std::size_t(imageIndex)]);

    const QString label = model.text(item);
    const QFont font = ItemFont(option.font, kind);
    const QRect textRect = TextRect(option.rect, label, font);
    painter->fillRect(textRect, SkinColorToQColor(back));
    painter->setFont(font);
    painter->setPen(SkinColorToQColor(text));
    painter->drawText(textRect.adjusted(kTextPadding, 0, -kTextPadding, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);

    const _tagTreeData* entry = model.data(item);
    if (kind == Kind::User && entry &&
        CDBEmulator::Instance().GetConfigurationInfo(QStringLiteral("USE_UC")) == u"Y") {
        if (const CPictureObj* picture = m_tree.PhonePicture(entry->nPhoneState)) {
            const QRect square = usertree::phoneSquareOf(textRect);
            picture->Draw(*painter, square.x(), square.y(), square.width(), square.height());
        }
    }
    painter->restore();
}

QSize UserTreeItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const TreeItem item = UserTreeModel::itemOf(index);
    const QFont font = ItemFont(option.font, kindOf(m_tree, item));
    const QRect textRect =
        TextRect(QRect(0, 0, 0, CCustomTreeCtrl::kItemHeight), m_tree.Model().text(item), font);
    return QSize(textRect.right() + 1 + usertree::kPhonePictureSize, CCustomTreeCtrl::kItemHeight);
}
