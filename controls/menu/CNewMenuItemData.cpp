#include "controls/menu/CNewMenuItemData.h"

#include <QAction>

#include "controls/menu/CNewMenuIcons.h"

CNewMenuItemData::~CNewMenuItemData() {
    if (iconSource_)
        iconSource_->Release();
}

void CNewMenuItemData::setIconSource(CNewMenuIcons* source) {
    // The new reference first: the source may be the one held.
    if (source)
        source->AddRef();
    if (iconSource_)
        iconSource_->Release();
    iconSource_ = source;
}

CNewMenuItemData* CNewMenuItemData::ofAction(const QAction* action) {
    if (!action)
        return nullptr;
    return action->findChild<CNewMenuItemData*>(QString(), Qt::FindDirectChildrenOnly);
}

QAction* CNewMenuItemData::action() const {
    return qobject_cast<QAction*>(parent());
}
