#pragma once
// What the main frame reads from its skin file beyond the keys every skinned
// frame has: its sizes and sizing abilities while logged in and logged out,
// where it opens, the file names of the six tray icons and the fourteen state
// pictures, and the clickable link area. A plain record and its reader; the
// pictures are loaded by MainFramePictures.
//
// User-interface thread only (the reader runs inside the frame's skin
// initialisation); the record itself is a plain value.

#include <array>
#include <optional>

#include <QPoint>
#include <QString>

#include "skin/CSkinManager.h"
#include "skin/SkinRect.h"

// The frame's size and abilities in one application state. A width or
// height of 0 keeps the window's present one.
struct MainFrameStateSizing {
    qint32 width = 0;
    qint32 height = 0;
    bool minimizingAllowed = false;
    bool maximizingAllowed = false;
    bool resizingAllowed = false;

    friend bool operator==(const MainFrameStateSizing&, const MainFrameStateSizing&) = default;
};

// The presence states that have a tray icon, in the order their keys are
// read.
enum class TrayIconKind { Phone, Other, Online, Absent, Meeting, Offline };
inline constexpr int kTrayIconCount = 6;

// The fourteen state pictures in the order their keys are read.
enum class StatePicture {
    Phone,
    Phone2,
    Other,
    Other2,
    Online,
    Online2,
    Absent,
    Absent2,
    Meeting,
    Meeting2,
    Offline,
    Offline2,
    GroupOpen,
    GroupClose,
};
inline constexpr int kStatePictureCount = 14;

struct MainFrameLayout {
    MainFrameStateSizing loggedIn;
    MainFrameStateSizing loggedOut;
    // True: open at the skin's position whatever was stored.
    bool adjustOpeningPosition = false;
    // A negative coordinate counts from the right or bottom edge.
    QPoint openingPositionOffset;
    // File names relative to the skin's folder, indexed by TrayIconKind.
    std::array<QString, kTrayIconCount> trayIconFiles;
    // File names relative to the skin's folder, indexed by StatePicture.
    std::array<QString, kStatePictureCount> statePictureFiles;
    // "all", "login" or "logout": when the link area takes clicks.
    QString linkMethod;
    // In client coordinates.
    SkinRect linkArea;

    const QString& trayIconFile(TrayIconKind kind) const {
        return trayIconFiles[static_cast<int>(kind)];
    }
    const QString& statePictureFile(StatePicture picture) const {
        return statePictureFiles[static_cast<int>(picture)];
    }
};

class MainFrameLayoutReader {
public:
    // The text of every failed read, as the user sees it.
    static QString ReadFailedText();

    // Reads all the main frame's keys in their fixed order. The first key
    // that is missing or unreadable (or no document at all) makes the read
    // fail: nullopt, errorText set to ReadFailedText(). On success errorText
    // is left as it was.
    static std::optional<MainFrameLayout> Read(const SkinDocumentPtr& document, QString& errorText);
};
