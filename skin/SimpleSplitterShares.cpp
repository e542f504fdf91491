#include "skin/SimpleSplitterShares.h"

#include <algorithm>

namespace skin {

QList<int> initialShares(int panes) {
    QList<int> shares;
    if (panes <= 0)
        return shares;
    int given = 0;
    for (int i = 0; i < panes - 1; ++i) {
        shares.append((panes / 2 + kShareUnit) / panes);
        given += shares.last();
    }
    shares.append(kShareUnit - given);
    return shares;
}

QList<int> sharesFromSizes(const QList<int>& sizes) {
    long long sum = 0;
    for (int size : sizes)
        sum += size;
    if (sizes.isEmpty() || sum <= 0)
        return initialShares(int(sizes.size()));
    QList<int> shares;
    int given = 0;
    for (qsizetype i = 0; i + 1 < sizes.size(); ++i) {
        shares.append(int((sum / 2 + (long long)sizes[i] * kShareUnit) / sum));
        given += shares.last();
    }
    shares.append(kShareUnit - given);
    return shares;
}

int shareToPixels(int share, int space) {
    return int(((long long)space * share + kShareUnit / 2) / kShareUnit);
}

int pixelsToShare(int pixels, int space) {
    if (space <= 0)
        return 0;
    return int(((long long)pixels * kShareUnit + space / 2) / space);
}

SimpleSplitterLayout layoutSimpleSplitter(QList<int> shares, int length, int minimum,
                                          int thickness) {
    const int panes = int(shares.size());
    const int space = length - (panes - 1) * thickness;
    const int minimumShare =
        space > 0 ? int((space / 2 + (long long)minimum * kShareUnit) / space) : space;
    // Each round with a change lifts one more pane to the minimum, so the
    // rounds are bounded by the number of panes.
    for (int round = 0; round <= panes; ++round) {
        bool changed = false;
        bool anyAtMinimum = false;
        long long used = 0;
        long long taken = 0;
        for (int& share : shares) {
            const int pixels = shareToPixels(share, space);
            if (pixels > minimum)
                continue;
            anyAtMinimum = true;
            taken += share;
            if (pixels < minimum) {
                share = space < minimum ? kShareUnit : minimumShare;
                changed = true;
            }
            used += share;
        }
        const long long free = kShareUnit - used;
        if (free <= 0) {
            long long left = kShareUnit;
            for (int& share : shares) {
                share = int(std::min<long long>(minimumShare, left));
                left -= share;
            }
            break;
        }
        if (!anyAtMinimum)
            break;
        const long long rest = kShareUnit - taken;
        if (rest > 0) {
            for (int& share : shares) {
                if (shareToPixels(share, space) != minimum)
                    share = int(((long long)share * free + rest / 2) / rest);
            }
        }
        if (!changed)
            break;
    }
    SimpleSplitterLayout layout;
    layout.shares = shares;
    layout.positions.append(0);
    for (int i = 0; i < panes; ++i)
        layout.positions.append(layout.positions.last() + shareToPixels(shares[i], space) +
                                thickness);
    if (panes > 0)
        layout.positions.last() = space + panes * thickness;
    return layout;
}

}  // namespace skin
