#pragma once
// How the client opens a compose window, for the main view and for the main
// frame alike: made by the factory, skinned with the configured skin (on
// failure the skin error box and the half-made window closed), placed where
// that kind of window last closed (centred when that rectangle is out of
// sight), handed the stored item it forwards and the files it attaches, and
// shown. The pieces the frame's other skinned windows share are here too.
//
// User-interface thread only.

#include <QRect>
#include <QString>
#include <QStringList>

#include "client/compose/ComposeWindow.h"
#include "client/mainwnd/StoredWindowRect.h"
#include "skin/SkinErrorBox.h"

class QObject;

struct ComposeWindowRequest {
    ComposeWindow::Kind kind = ComposeWindow::Kind::Note;
    QStringList recipients;
    // The group-message window's text and number.
    QString text;
    int number = 0;
    // The stored item to forward; none when empty.
    QString forwardPath;
    QStringList files;
};

// The window shown, or null (logged) without a factory or when the window
// was not made, and null after a skin failure. Message boxes belong to
// `promptOwner`.
ComposeWindow* OpenComposeWindow(ComposeWindowFactory* factory, const QString& configFilePath,
                                 QObject* promptOwner, const ComposeWindowRequest& request);

// Where the kind's window keeps its rectangle.
StoredWindowRect ReadComposeWindowRect(const QString& configFilePath, ComposeWindow::Kind kind);

// MessengerAppInfo/SKIN_NAME, "01" when absent or empty.
QString ConfiguredSkinName(const QString& configFilePath);

// Places a window at its stored rectangle, or centres it when that is out
// of sight on `screen`.
template <class Window>
void PlaceByStoredRect(Window& window, const StoredWindowRect& stored, QSize screen) {
    if (IsStoredWindowRectOffScreen(stored, screen))
        window.Centre();
    else
        window.Place(stored.ToRect());
}
