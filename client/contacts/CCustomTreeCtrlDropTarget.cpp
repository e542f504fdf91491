#include "client/contacts/CCustomTreeCtrlDropTarget.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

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
    QStringList files;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (QFileInfo(path).isDir())
            CollectFolderFiles(path, files);
        else
            files.append(path);
    }
    return files;
}

void CCustomTreeCtrlDropTarget::CollectFolderFiles(const QString& folder, QStringList& files) {
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            if (!entry.isSymLink())
                CollectFolderFiles(entry.absoluteFilePath(), files);
        } else if (entry.exists()) {
            files.append(entry.absoluteFilePath());
        }
    }
}
