#pragma once
// The arithmetic of the simple splitter: each pane's share of the space
// without the bars, in units of 1/32768, and the pixel positions that the
// shares give with a minimum pane size. Apart from the widget so it can be
// checked on its own.

#include <QList>

namespace skin {

inline constexpr int kShareUnit = 32768;

// Equal shares; the last pane takes the rest.
QList<int> initialShares(int panes);
// Shares in proportion to sizes given in any unit; the last pane takes the rest.
QList<int> sharesFromSizes(const QList<int>& sizes);
// Pixel size of a share of space (rounded).
int shareToPixels(int share, int space);

struct SimpleSplitterLayout {
    QList<int> shares;
    // panes + 1 positions; pane i runs from positions[i] to positions[i + 1]
    // less the bar, bar i lies just before positions[i].
    QList<int> positions;
};

// Lifts panes below the minimum to it, scaling the others into what is
// left; when the minimums do not fit, the panes get the minimum in order
// and the last ones what is left.
SimpleSplitterLayout layoutSimpleSplitter(QList<int> shares, int length, int minimum,
                                          int thickness);

// The share of a pane of size pixels out of space.
int pixelsToShare(int pixels, int space);

}  // namespace skin
