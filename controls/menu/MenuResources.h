#pragma once
// The program's own resources that menus are built from, registered by
// number in process-wide tables that the programs fill at start-up (tests
// register their own): bitmaps, toolbars (the image size and the command of
// each button; the bitmap of the same number holds the buttons' images side
// by side) and icon handles (numbers that stand for icons where a menu is
// told its icon ids are handles).
// User-interface thread only; the tables are not locked.

#include <optional>

#include <QImage>
#include <QList>
#include <QtGlobal>

struct MenuBitmapResource {
    QImage image;
    // The colours of the picture: the colours its palette uses, else 2, 16
    // or 256 for 1, 4 or 8 bits per pixel, else 0.
    int colorCount = 0;
};

struct MenuToolbarResource {
    int imageWidth = 16;
    int imageHeight = 15;
    // One command per button, 0 for a separator.
    QList<quint16> commands;
};

class MenuResources {
public:
    // --- Bitmaps ---
    // colorCount -1 takes the count from the picture's format: an indexed
    // picture its colour table's size, a one-bit picture 2, any other 0.
    static void AddBitmap(int number, const QImage& image, int colorCount = -1);
    static void RemoveBitmap(int number);
    static std::optional<MenuBitmapResource> Bitmap(int number);

    // --- Toolbars ---
    static void AddToolbar(int number, const MenuToolbarResource& toolbar);
    static void RemoveToolbar(int number);
    static std::optional<MenuToolbarResource> Toolbar(int number);

    // --- Icon handles ---
    // A new handle (above 0, never reused) for the icon.
    static int AddIconHandle(const QImage& icon);
    static void RemoveIconHandle(int handle);
    // Null for a handle that is not registered.
    static QImage IconFromHandle(int handle);
};

// The bitmap resource's picture and its colour count; a null picture when the
// number is not registered (colorCount is then left alone).
QImage LoadBitmapResource(int resource, int* colorCount = nullptr);
// A 16-colour bitmap resource with the system colours mapped in: black
// becomes the button text colour, dark grey (128, 128, 128) the button
// shadow, light grey (192, 192, 192) the button face and white the button
// highlight. Any other bitmap, or none, gives a null picture.
QImage LoadSysColorBitmap(int resource);
