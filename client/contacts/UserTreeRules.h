#pragma once
// The rules of the contact trees that need no window: what an item's image
// means, how a user's label is built, how two entries sort, what the
// tooltip of a user or of a phone picture says, what a click on an item
// does and where a drag scrolls. Pure functions over entries and values;
// thread-safe.

#include <functional>

#include <QPoint>
#include <QRect>
#include <QString>

#include "core/TreeData.h"

namespace usertree {

// The text of a department's item while its rows are being fetched; never a user.
inline const QString kLoadingText = QStringLiteral("불러들이는 중...");
inline constexpr int kGroupClosedImage = 6;
inline constexpr int kGroupOpenImage = 7;
// Users whose detail number is 1 show the second picture of their state.
inline constexpr int kSecondIconSetOffset = 8;
inline constexpr int kPhonePictureSize = 16;

// A directory row's state: 0-5 a user's presence, 6 or 7 a group.
bool isUserState(int state);
bool isGroupState(int state);

// 8-13 fold back to 0-5; any other image stays.
int foldUserImage(int image);
bool isUserImage(int image);   // after folding: 0-5
bool isGroupImage(int image);  // 6 or 7
// The image to store for a state image of a user entry: +8 for detail number 1.
int storedUserImage(int image, int detailNumber);

// The label of a user: the display name, or with a nickname by the
// presentation method (1 "name (nick)", 2 "nick (name)", 3 the nickname).
QString userLabel(const QString& displayName, const QString& nickName, int presentationMethod);

// The two sort methods; 1 when `first` belongs after `second`, else 0.
// A null entry takes part with order 0.
int compareByOrder(const _tagTreeData* first, const _tagTreeData* second);
int compareOnlineFirst(const _tagTreeData* first, const _tagTreeData* second);
using EntryComparator = int (*)(const _tagTreeData*, const _tagTreeData*);
// 1 online users first, any other value by order.
EntryComparator comparatorForMethod(int sortMethod);

// The tooltip of a phone picture by the entry's phone state.
QString phoneToolTipText(int phoneState);

// What the user tooltip reads of the directory and the settings.
struct UserToolTipSource {
    QString tooltipIndexUse;  // server configuration TOOLTIP_INDEX_USE
    QString tooltipIndex;     // server configuration TOOLTIP_INDEX
    QString userId;
    QString name;  // the entry's "#"-separated name text
    QString nickName;
    QString departmentName;  // the name text of the user's department
    int presence = 0;        // the directory's presence of the user
};
QString userToolTipText(const UserToolTipSource& source);

// Where a point lies relative to an item: on its text, on the phone
// square right of the text (drawn or not), or elsewhere.
enum class ItemSpot { Text, PhoneSquare, Elsewhere };
QRect phoneSquareOf(const QRect& textRect);
ItemSpot spotOf(const QRect& textRect, const QPoint& point);

// A click on an item, decided.
enum class ClickAction {
    None,                   // no item
    CallOfficePhone,        // call the user's office phone
    TransferToOfficePhone,  // transfer the own call to the user's office phone
    CollapseGroup,
    ExpandGroup,
    Select,
};
struct ClickFacts {
    bool hasItem = false;
    bool onPhoneSquare = false;
    bool hasData = false;
    int phoneState = 0;               // of the clicked entry
    int ownPhoneState = 1;            // the logged-in user's
    bool supportNormalPhone = false;  // SUPPORT_NORMAL_PHONE is "Y"
    bool isGroup = false;
    bool selected = false;  // the item has the selected state (the click selects it first)
    bool expanded = false;
    bool hasChildren = false;
};
ClickAction decideClick(const ClickFacts& facts);

// Edge scrolling during a drag of users out of the tree: -1 one line up,
// 1 one line down, 0 none. Screen coordinates.
int dragScrollStep(const QRect& clientRect, const QPoint& cursor);
// Scrolling while files from outside hover over the tree: one step per axis.
struct FileDragScroll {
    int vertical = 0;    // -1 up, 1 down
    int horizontal = 0;  // -1 left, 1 right
};
FileDragScroll fileDragScroll(const QRect& clientRect, const QPoint& point);

}  // namespace usertree
