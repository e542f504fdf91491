#pragma once
// The pictures the main frame's skin names: six tray icons, one per
// presence state shown in the tray, and fourteen state pictures gathered
// into the one state image list that every user list of the client shows.
// Replaced as a whole at every skin read.
//
// User-interface thread only (it holds pixmaps and icons).

#include <array>
#include <vector>

#include <QIcon>
#include <QImage>
#include <QString>

#include "client/mainwnd/MainFrameLayout.h"

class MainFramePictures {
public:
    static constexpr int kTrayIconSize = 32;
    static constexpr int kStateImageSize = 16;
    // The state image list, by index: a user's presence state (0 offline to
    // 5 busy), 6 and 7 for a collapsed and an expanded department, and 8
    // more for the second picture of a user state.
    static constexpr std::array<StatePicture, kStatePictureCount> kStateImageListOrder = {
        StatePicture::Offline,    StatePicture::Online,    StatePicture::Absent,
        StatePicture::Meeting,    StatePicture::Phone,     StatePicture::Other,
        StatePicture::GroupClose, StatePicture::GroupOpen, StatePicture::Offline2,
        StatePicture::Online2,    StatePicture::Absent2,   StatePicture::Meeting2,
        StatePicture::Phone2,     StatePicture::Other2,
    };

    // The tray icon of a presence state: 1 online, 2 away, 3 in a meeting,
    // 4 on the phone, 5 busy, any other the offline icon.
    static TrayIconKind TrayIconKindForState(int presenceState);

    // Releases the present pictures, then loads every file the layout names
    // from imageFolder (which ends with a separator): the tray icons at 32
    // by 32 pixels, the state pictures at their own size. True when all
    // loaded; only then is the state image list built. After a failure
    // nothing is held.
    bool Load(const MainFrameLayout& layout, const QString& imageFolder);
    void Release();
    bool IsLoaded() const { return m_bLoaded; }

    const QIcon& TrayIcon(TrayIconKind kind) const { return m_trayIcons[static_cast<int>(kind)]; }
    const QIcon& TrayIconForState(int presenceState) const {
        return TrayIcon(TrayIconKindForState(presenceState));
    }
    const QImage& StatePictureImage(StatePicture picture) const {
        return m_statePictures[static_cast<int>(picture)];
    }
    // kStatePictureCount images of 16 by 16 pixels, opaque 24-bit colour,
    // in the order of kStateImageListOrder; empty until a load succeeds.
    const std::vector<QImage>& StateImageList() const { return m_stateImageList; }

private:
    std::array<QIcon, kTrayIconCount> m_trayIcons;
    std::array<QImage, kStatePictureCount> m_statePictures;
    std::vector<QImage> m_stateImageList;
    bool m_bLoaded = false;
};
