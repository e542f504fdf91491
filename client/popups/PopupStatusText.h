#pragma once
// The word-wrapped text of a toast popup. Its lines are set one font size
// and a little apart rather than by the face's own line spacing: the Korean
// faces here space their lines far wider than the faces the popup skins
// were drawn for, and a three-line text (a sender's name with department
// and extension, then what happened) would lose its last line below the
// skin's text area.
//
// User-interface thread only.

#include "skin/CStaticTrans.h"

class PopupStatusText final : public CStaticTrans {
public:
    // The distance between two lines' tops for the label's font.
    int LineHeight() const;
    // The lines the text wraps into at the label's width.
    int LineCount() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the text out at the label's width and calls visit(line) for
    // each line in order.
    template <typename Visit>
    void ForEachLine(Visit visit) const;
};
