#pragma once
// A left-button press on the frame's link area. Released where it began it
// is a click on the link (the home page); once the cursor has travelled the
// desktop's drag distance it is a drag of the window instead, as a press on
// the caption would be, and its release opens nothing.
//
// Threads: user-interface thread only.

#include <optional>

#include <QPoint>

class LinkAreaPress {
public:
    // A press on the link area at `screen`; forgets any earlier press.
    void press(const QPoint& screen);
    // The cursor moved to `screen` with the button held: true once, when
    // the press becomes a drag. Then pressPoint() is where the drag began.
    bool dragStartsAt(const QPoint& screen);
    // The button went up: true when this press was dragged, so its release
    // is no click. The press is over either way.
    bool releaseEndsDrag();

    QPoint pressPoint() const { return press_.value_or(QPoint()); }

private:
    std::optional<QPoint> press_;
    bool dragged_ = false;
};
