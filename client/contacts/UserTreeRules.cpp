#include "client/contacts/UserTreeRules.h"

#include <array>
#include <cstdlib>

#include <QStringList>

#include "core/CDBEmulator.h"
#include "core/CUtil.h"
#include "core/FormatUserDisplayName.h"
#include "core/LeadingDecimal.h"

namespace usertree {

namespace {

int orderOf(const _tagTreeData* entry) {
    return entry ? leadingDecimal(entry->strSortOrder) : 0;
}

const QString kOwnDepartmentGroupName = QStringLiteral("내부서");

std::array<QString, 8> detailParts(const QString& name) {
    std::array<QString, 8> parts;
    SplitUserDetail(name, parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6],
                    parts[7]);
    return parts;
}

}  // namespace

bool isUserState(int state) {
    return state >= 0 && state <= 5;
}

bool isGroupState(int state) {
    return state == 6 || state == 7;
}

int foldUserImage(int image) {
    return image >= kSecondIconSetOffset && image <= kSecondIconSetOffset + 5
               ? image - kSecondIconSetOffset
               : image;
}

bool isUserImage(int image) {
    return isUserState(foldUserImage(image));
}

bool isGroupImage(int image) {
    return isGroupState(image);
}

int storedUserImage(int image, int detailNumber) {
    return detailNumber == 1 ? image + kSecondIconSetOffset : image;
}

QString userLabel(const QString& displayName, const QString& nickName, int presentationMethod) {
    if (nickName.isEmpty())
        return displayName;
    switch (presentationMethod) {
        case 1:
            return QStringLiteral("%1 (%2)").arg(displayName, nickName);
        case 2:
            return QStringLiteral("%1 (%2)").arg(nickName, displayName);
        case 3:
            return nickName;
        default:
            return displayName;
    }
}

int compareByOrder(const _tagTreeData* first, const _tagTreeData* second) {
    if (first && second) {
        const bool firstGroup = isGroupState(first->nState);
        const bool secondGroup = isGroupState(second->nState);
        if (firstGroup && isUserState(second->nState))
            return 1;
        if (isUserState(first->nState) && secondGroup)
            return 0;
        if (firstGroup && secondGroup) {
            if (first->strName == kOwnDepartmentGroupName)
                return 0;
            if (second->strName == kOwnDepartmentGroupName)
                return 1;
            const bool firstFavourite = first->chKind == 'F';
            const bool secondFavourite = second->chKind == 'F';
            if (firstFavourite != secondFavourite)
                return firstFavourite ? 0 : 1;
        }
    }
    return orderOf(first) > orderOf(second) ? 1 : 0;
}

int compareOnlineFirst(const _tagTreeData* first, const _tagTreeData* second) {
    if (first && second) {
        const bool firstPresent = first->nState >= 1 && first->nState <= 5;
        const bool secondPresent = second->nState >= 1 && second->nState <= 5;
        if (first->nState == 0 && secondPresent)
            return 1;
        if (firstPresent && second->nState == 0)
            return 0;
    }
    return compareByOrder(first, second);
}

EntryComparator comparatorForMethod(int sortMethod) {
    return sortMethod == 1 ? &compareOnlineFirst : &compareByOrder;
}

QString phoneToolTipText(int phoneState) {
    switch (phoneState) {
        case 0:
            return QStringLiteral("전화없음");
        case 1:
            return QStringLiteral("통화가능");
        case 2:
        case 3:
            return QStringLiteral("통화중");
        default:
            return QString();
    }
}

QString userToolTipText(const UserToolTipSource& source) {
    const QString presence = CDBEmulator::GetStatusText(source.presence);
    if (source.tooltipIndexUse != QLatin1String("Y") || source.tooltipIndex.isEmpty()) {
        const QString name = FormatUserDisplayName(source.name, 1);
        if (source.nickName.isEmpty())
            return QStringLiteral("이  름: %1\r\n(%2)").arg(name, presence);
        return QStringLiteral("이  름: %1\r\n대화명: %2\r\n(%3)")
            .arg(name, source.nickName, presence);
    }

    const std::array<QString, 8> own = detailParts(source.name);
    const std::array<QString, 8> department = detailParts(source.departmentName);
    QStringList pieces;
    CUtil::SplitString(source.tooltipIndex, QStringLiteral("#"), pieces, true);
    QStringList lines;
    for (const QString& piece : pieces) {
        const qsizetype bar = piece.indexOf(u'|');
        const QString label = bar < 0 ? QString() : piece.left(bar);
        const int index =
            leadingDecimal(bar < 0 ? QStringView(piece) : QStringView(piece).mid(bar + 1));
        QString value;
        if (index == 0) {
            // Without a nickname there is nothing to show on this line.
            if (source.nickName.isEmpty())
                continue;
            value = source.nickName;
        } else if (index == 1) {
            value = source.userId;
        } else if (index >= 2 && index <= 9) {
            value = own[std::size_t(index - 2)];
        } else if (index >= 10 && index <= 17) {
            value = department[std::size_t(index - 10)];
        } else {
            continue;
        }
        lines.append(QStringLiteral("%1: %2").arg(label, value));
    }
    // With no line before it the presence opens the text.
    const QString presenceLine = QStringLiteral("(%1)").arg(presence);
    if (lines.isEmpty())
        return presenceLine;
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + presenceLine;
}

QRect phoneSquareOf(const QRect& textRect) {
    return QRect(textRect.x() + textRect.width(), textRect.y(), kPhonePictureSize,
                 kPhonePictureSize);
}

ItemSpot spotOf(const QRect& textRect, const QPoint& point) {
    if (textRect.contains(point))
        return ItemSpot::Text;
    if (phoneSquareOf(textRect).contains(point))
        return ItemSpot::PhoneSquare;
    return ItemSpot::Elsewhere;
}

ClickAction decideClick(const ClickFacts& facts) {
    if (!facts.hasItem)
        return ClickAction::None;
    if (facts.onPhoneSquare && facts.hasData) {
        if (facts.phoneState == 1)
            return facts.ownPhoneState == 1 ? ClickAction::CallOfficePhone
                                            : ClickAction::TransferToOfficePhone;
        if (facts.supportNormalPhone && facts.phoneState == 4)
            return ClickAction::CallOfficePhone;
    }
    if (facts.isGroup && facts.selected) {
        if (facts.expanded)
            return ClickAction::CollapseGroup;
        if (facts.hasChildren)
            return ClickAction::ExpandGroup;
    }
    return ClickAction::Select;
}

int dragScrollStep(const QRect& clientRect, const QPoint& cursor) {
    const int left = clientRect.x();
    const int right = clientRect.x() + clientRect.width();
    if (cursor.x() < left || cursor.x() > right)
        return 0;
    const int top = clientRect.y();
    const int bottom = clientRect.y() + clientRect.height();
    if (std::abs(cursor.y() - top) <= 10)
        return -1;
    if (std::abs(bottom - cursor.y()) <= 10)
        return 1;
    return 0;
}

FileDragScroll fileDragScroll(const QRect& clientRect, const QPoint& point) {
    const int left = clientRect.x();
    const int right = clientRect.x() + clientRect.width();
    const int top = clientRect.y();
    const int bottom = clientRect.y() + clientRect.height();
    FileDragScroll scroll;
    if (point.y() >= bottom - 10)
        scroll.vertical = 1;
    else if (point.y() <= top + 10)
        scroll.vertical = -1;
    if (point.x() <= left + 10)
        scroll.horizontal = -1;
    else if (point.x() >= right - 10)
        scroll.horizontal = 1;
    return scroll;
}

}  // namespace usertree
