#pragma once
// The note, file and group-message compose windows as the main view, the
// trees and the search list open and feed them. The windows themselves are
// their own family of the client; the main view reaches them only through a
// factory handed in with the collaborators. A null factory means the family
// is not in this program: opening is logged and nothing opens.
//
// Threads: user-interface thread only.

#include <QRect>
#include <QString>
#include <QStringList>

class ComposeWindow {
public:
    enum class Kind { Note, File, GroupMessage };

    virtual ~ComposeWindow() = default;
    virtual Kind kind() const = 0;
    // Applies the skin; false with the skin library's error text.
    virtual bool InitializeSkin(const QString& skinName, QString& errorText) = 0;
    // Moves and sizes the window (the stored placement), or centres it on the
    // screen.
    virtual void Place(const QRect& rect) = 0;
    virtual void Centre() = 0;
    // Shows the window, gives it the focus and brings it to the front.
    virtual void Show() = 0;
    // Closes the window the way the user would (its placement is written);
    // the object is deleted once the window has closed.
    virtual void Close() = 0;
    // Attaches files; the window reports each refused file itself.
    virtual void AddFiles(const QStringList& paths) = 0;
    // Starts the window as a forward of the stored item at `path` (a note
    // for the note window, an item with files for the file window); an empty
    // path forwards nothing.
    virtual void SetForward(const QString& path) = 0;
    // The window title; the group-message window carries the configured
    // caption that drop rules look for.
    virtual QString Title() const = 0;
};

class ComposeWindowFactory {
public:
    virtual ~ComposeWindowFactory() = default;
    // A new window, not yet skinned nor shown; null when its creation failed.
    // `recipients` for notes and files; the group-message window also takes
    // the text and number as its caller gives them.
    virtual ComposeWindow* Create(ComposeWindow::Kind kind, const QStringList& recipients,
                                  const QString& text = QString(), int number = 0) = 0;
};
