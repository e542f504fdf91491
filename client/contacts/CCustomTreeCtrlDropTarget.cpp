#include "client/contacts/CCustomTreeCtrlDropTarget.h"

#include "platform/FolderWalk.h"

bool CCustomTreeCtrlDropTarget::OffersFiles(const QMimeData& data) {
    return !platform::FolderWalk::LocalPaths(&data).isEmpty();
}

QStringList CCustomTreeCtrlDropTarget::DroppedFiles(const QMimeData& data) {
    return platform::FolderWalk::DroppedFiles(platform::FolderWalk::LocalPaths(&data));
}
