#pragma once
// What the progress popups ask of the client program once an item has
// arrived: the window of the received item, opened over its data file,
// skinned, placed where that window last closed and shown minimised without
// taking the focus. The window is told to close `popup` at the user's first
// touch. The client program installs its side at start-up; without one no
// item window opens.
//
// User-interface thread only; the installed opener outlives the popups.

#include <QString>

#include "platform/WindowHandle.h"

class QWidget;

class ReceivedItemOpener {
public:
    static constexpr int kNoteKind = 0;
    static constexpr int kFileKind = 1;

    virtual ~ReceivedItemOpener() = default;

    // Whether the program has a window for items of `kindIndex`. An item
    // without one stays as it arrived, its data file untouched.
    virtual bool HasWindowFor(int kindIndex) const = 0;

    // The open window of the item of `kindIndex` (kNoteKind, kFileKind);
    // null when it could not be made over the data file, or, with the skin
    // library's text in `skinError`, when its skin could not be applied.
    virtual QWidget* OpenItemWindow(int kindIndex, const QString& dataFilePath,
                                    platform::WindowHandle popup, QString& skinError) = 0;

    // The opener in force, or null.
    static ReceivedItemOpener* Installed();
    // Installs an opener (null removes it). The caller keeps it alive while
    // installed.
    static void Install(ReceivedItemOpener* opener);
};
