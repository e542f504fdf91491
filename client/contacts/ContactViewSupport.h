#pragma once
// What the contact trees and the search result list do alike as widgets:
// the user tooltip control and its text from the directory, the translucent
// image that follows a drag of users, the window under that image, the
// text a user dropped on the phone console becomes, and scrolling while
// files from the desktop hover over the view.
//
// User-interface thread only.

#include <QPoint>
#include <QString>

#include "core/TreeData.h"

class CMultiLineToolTipCtrl;
class QAbstractScrollArea;
class QLabel;
class QPixmap;
class QWidget;

namespace contactview {

// The multi-line tooltip of the users, owned by `parent`.
CMultiLineToolTipCtrl* newUserToolTip(QWidget* parent);
// The tooltip text of a user entry with what the directory and the server
// configuration add to it.
QString directoryUserToolTip(const _tagTreeData& entry);

// A drag image showing `image`, neither placed nor shown; it deletes itself
// when closed and lets the pointer through.
QLabel* newDragImage(const QPixmap& image);
// The widget under the pointer, looking through the drag image (may be null).
QWidget* widgetUnderDragImage(QWidget* dragImage, const QPoint& globalPos);

// What the phone console gets for a user dropped on it:
// "CALL_ID:<id>:<first detail part of the name text>".
QString callIdText(const QString& userId, const QString& nameText);

// One step per axis towards the edge that `viewportPoint` is near.
void scrollForFileDrag(QAbstractScrollArea& view, const QPoint& viewportPoint);

}  // namespace contactview
