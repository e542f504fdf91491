#include "client/mainwnd/MainFramePictures.h"

#include <algorithm>

#include <QImageReader>
#include <QPixmap>

namespace {

// An icon file may hold several sizes: the 32 by 32 one when there is one,
// else the first, scaled.
QImage readTrayIcon(const QString& path) {
    const QSize traySize(MainFramePictures::kTrayIconSize, MainFramePictures::kTrayIconSize);
    QImageReader reader(path);
    const int count = std::max(reader.imageCount(), 1);
    QImage chosen;
    for (int i = 0; i < count && chosen.size() != traySize; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        if (image.isNull())
            break;
        if (chosen.isNull() || image.size() == traySize)
            chosen = image;
    }
    if (chosen.isNull() || chosen.size() == traySize)
        return chosen;
    return chosen.scaled(traySize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The list holds one 16 by 16 cell per picture, so that an index always
// names the same state: a larger picture gives its top-left cell, and a
// smaller one is padded with black, as a list without a mask shows it.
QImage stateListCell(const QImage& picture) {
    constexpr int size = MainFramePictures::kStateImageSize;
    QImage cell(size, size, QImage::Format_RGB32);
    cell.fill(Qt::black);
    const QImage opaque = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < std::min(size, opaque.height()); ++y) {
        for (int x = 0; x < std::min(size, opaque.width()); ++x)
            cell.setPixel(x, y, opaque.pixel(x, y));
    }
    return cell;
}

}  // namespace

TrayIconKind MainFramePictures::TrayIconKindForState(int presenceState) {
    switch (presenceState) {
        case 1:
            return TrayIconKind::Online;
        case 2:
            return TrayIconKind::Absent;
        case 3:
            return TrayIconKind::Meeting;
        case 4:
            return TrayIconKind::Phone;
        case 5:
            return TrayIconKind::Other;
        default:
            return TrayIconKind::Offline;
    }
}

void MainFramePictures::Release() {
    m_trayIcons.fill(QIcon());
    m_statePictures.fill(QImage());
    m_stateImageList.clear();
    m_bLoaded = false;
}

bool MainFramePictures::Load(const MainFrameLayout& layout, const QString& imageFolder) {
    Release();
    bool allLoaded = true;
    for (int i = 0; i < kTrayIconCount; ++i) {
        const QImage icon = readTrayIcon(imageFolder + layout.trayIconFiles[i]);
        if (icon.isNull())
            allLoaded = false;
        else
            m_trayIcons[i] = QIcon(QPixmap::fromImage(icon));
    }
    for (int i = 0; i < kStatePictureCount; ++i) {
        m_statePictures[i] = QImage(imageFolder + layout.statePictureFiles[i]);
        if (m_statePictures[i].isNull())
            allLoaded = false;
    }
    if (!allLoaded) {
        Release();
        return false;
    }
    m_stateImageList.reserve(kStatePictureCount);
    for (StatePicture picture : kStateImageListOrder)
        m_stateImageList.push_back(stateListCell(StatePictureImage(picture)));
    m_bLoaded = true;
    return true;
}
