#pragma once
// The base of a skinned frame's view whose buttons are commands: the view is
// a message target of its own (its buttons send WM_COMMAND with their ids to
// it), reads its skin elements from a table of names in the skin's order,
// draws its pictures in their drawing order, re-anchors its controls in
// theirs, and ends its window by closing the frame (queued, so a handler
// never runs in a destroyed view).
//
// A derived view calls Unregister() first in its destructor, so that no
// message reaches it while its parts are being destroyed.
// User-interface thread only.

#include <initializer_list>
#include <span>
#include <utility>

#include <QList>
#include <QString>

#include "platform/MessageDispatcher.h"
#include "platform/MessageTarget.h"
#include "skin/CJSkinView.h"
#include "skin/CSkinBitmapButton.h"
#include "skin/CSkinControlBase.h"
#include "skin/CSkinPictureObj.h"

class CCommandSkinView : public CJSkinView, public platform::MessageTarget {
public:
    // Puts the view into its frame and registers it for commands.
    bool Create(QWidget* frame);
    platform::WindowHandle handle() const { return m_registration.handle(); }

protected:
    explicit CCommandSkinView(QWidget* parent);

    struct NamedControl {
        CSkinControlBase& control;
        const char* name;
        int id;
    };
    struct NamedPicture {
        CSkinPictureObj& picture;
        const char* name;
    };

    // The skin document must be open; then the view's own part, the
    // controls and the pictures, each in the order given. Without `defer`
    // the view is ready (and initialised) once all are read.
    bool ReadSkinElements(const QString& skinName, QString& errorText, const CSkinManager* manager,
                          bool defer, std::initializer_list<NamedControl> controls,
                          std::initializer_list<NamedPicture> pictures);
    bool IsSkinReady() const { return m_bSkinReady; }
    void SetSkinReady(bool ready);

    // Draws the pictures in that order over the view's ground.
    void DrawPictures(QPainter& painter, std::span<CSkinPictureObj> pictures);
    // Re-anchors the controls in that order, once the view is ready.
    void AdjustControls(std::initializer_list<CSkinControlBase*> controls);
    // Each button's click sends its command to the view.
    void ConnectCommandButtons(std::initializer_list<std::pair<CSkinBitmapButton*, int>> buttons);
    void CloseFrame();
    void Unregister() { m_registration.reset(); }

    // A key press with Ctrl of one of `keys` sends its command to the view
    // (true: the key is taken).
    bool SendCtrlShortcut(const QEvent* event, const QList<std::pair<int, int>>& keys);
    // Boxes owned by the view, through platform::prompt(): a Yes/No question
    // (true on Yes) and an error.
    bool Ask(const QString& caption, const QString& text) const;
    void ShowError(const QString& caption, const QString& text) const;

private:
    bool m_bSkinReady = false;
    platform::WindowRegistration m_registration;
};
