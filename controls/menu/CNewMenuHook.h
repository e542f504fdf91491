#pragma once
// Gives popup menus the current theme's window border, the join to their
// menu-bar item and the soft shadow. An application-wide event filter sees
// every QMenu being shown, moved, resized, hidden and destroyed and keeps one
// CMenuHookData per visible popup in a process-wide map: a popup is taken in
// ("subclassed") when it shows and let go when it hides, is destroyed, or is
// moved and resized at once. The theme's window operations (CMenuTheme) read
// the data; CNewMenuStyle asks FindHookData whether to let the theme shape
// and paint a popup's frame. Only popups whose data says "ours" (theme all
// menus on, or the popup belongs to a CNewMenu) are shaped and painted.
//
// Qt dialogs have no system menu and owner-drawn items reach the theme
// through the style, so nothing is attached to dialogs; the dialog flags are
// kept for CNewMenuOptionScope.
//
// Threads: user-interface thread only; the map, the data and the dialog flags
// are not locked.

#include <cstdint>

#include <QHash>
#include <QImage>
#include <QMargins>
#include <QMenu>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>

class QWidget;

class CNewMenuHook : public QObject {
    Q_OBJECT
public:
    // Flags of CMenuHookData.
    static constexpr std::uint32_t kShown = 0x1;
    static constexpr std::uint32_t kFrameChanged = 0x2;

    // Dialog flags.
    static constexpr int kDialogAttachHandler = 0x1;
    static constexpr int kDialogOwnerDrawnSystemMenu = 0x2;
    static constexpr int kDialogSystemBorderTheme = 0x4;

    struct CMenuHookData {
        // The popup's contents margins when it was taken in; the theme's
        // client inset replaces them while it is bordered.
        QMargins savedMargins;
        QPoint position;
        bool positionKnown = false;
        // The size last seen, to tell a move from a move with a resize.
        QSize size;
        std::uint32_t flags = 0;
        int borderStarted = 0;
        QPointer<QMenu> menu;
        // What lay under the popup and 10 pixels beyond to the right and
        // bottom; null until taken.
        QImage screenCopy;
        int ours = 0;
        QMetaObject::Connection destroyedConnection;
    };

    // Puts the filter on the application (once); Remove takes it off and lets
    // every popup go.
    static void Install();
    static void Remove();
    static bool IsInstalled();

    // 1 when the popup was taken in now; 0 for a widget that is no QMenu or a
    // popup already taken in (whose menu and "ours" are then renewed).
    static int SubclassMenuWindow(QWidget* window, std::uint32_t flags);
    static void UnsubclassMenuWindow(QWidget* window);
    static CMenuHookData* FindHookData(const QWidget* window);

    static int DialogFlags();
    static int SetDialogFlags(int flags);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CNewMenuHook() = default;
    static void onShow(QMenu* menu);
    static void onMove(QMenu* menu);
    static void onResize(QMenu* menu);
    static void forget(QObject* window);
    static int decideOurs(const QMenu* menu);
};
