#pragma once
// What the windows of received items ask of the main window: a reply (a
// note composition window to the sender), a forward (a composition window
// that forwards the note with copies of its attachments, or a file sending
// window with copies of the received files) and a chat with the sender.
// The client program installs the main frame's side at start-up; without
// one the window logs the request and opens nothing.
//
// User-interface thread only; the installed host outlives the windows.

#include <QString>
#include <QStringList>

class ReceivedNoteHost {
public:
    virtual ~ReceivedNoteHost() = default;

    // Opens a note composition window to `senderId` (skinned, placed where
    // that window last closed, shown); false when none opened, the opener
    // having told the user why.
    virtual bool ReplyToNote(const QString& senderId) = 0;
    // Opens a composition window forwarding the note at `notePath` with the
    // files of `tabEndedFiles` (each path followed by a TAB).
    virtual void ForwardNote(const QString& notePath, const QString& tabEndedFiles) = 0;
    // Opens a file sending window that quotes the text of the received file
    // item at `itemPath` (none for an empty path) and attaches the files of
    // `tabEndedFiles`; none opens without files.
    virtual void ForwardFiles(const QString& itemPath, const QString& tabEndedFiles) = 0;
    // Opens, or brings forward, a chat with `userIds`.
    virtual void StartChat(const QStringList& userIds) = 0;

    // The host in force, or null.
    static ReceivedNoteHost* Installed();
    // Installs a host (null removes it). The caller keeps it alive while
    // installed.
    static void Install(ReceivedNoteHost* host);
};
