#include "client/contacts/CCustomTreeCtrlDropTarget.h"

#include <QMimeData>
#include <QUrl>

#include "platform/FolderWalk.h"

bool CCustomTreeCtrlDropTarget::OffersFiles(const QMimeData& data) {
    if (!data.hasUrls())
        return false;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            return true;
    }
    return false;
}

QStringList CCustomTreeCtrlDropTarget::DroppedFiles(const QMimeData& data) {
    QStringList paths;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return platform::FolderWalk::DroppedFiles(paths);
}
