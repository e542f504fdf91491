#include "skin/SkinPlacement.h"

#include <utility>

namespace {

struct Span {
    int from = 0;
    int to = 0;
};

Span marginSpan(int nearEdge, int farEdge, int offset, int offset2, int size) {
    Span span;
    span.from = offset + (offset < 0 ? farEdge - size : nearEdge);
    span.to = size > 0 ? span.from + size : farEdge - offset2;
    return span;
}

// Integer division truncates toward zero, also for a negative remainder.
Span controlSpan(int nearEdge, int farEdge, int offset, int offset2, int size) {
    if (offset > 0 && offset2 > 0 && size > 0) {
        const int from = nearEdge + offset + (farEdge - nearEdge - offset - offset2 - size) / 2;
        return {from, from + size};
    }
    return marginSpan(nearEdge, farEdge, offset, offset2, size);
}

Span adjustedSpan(int nearEdge, int farEdge, int offset, int offset2, int size) {
    Span span;
    span.from = offset != 0 ? nearEdge + offset : farEdge + offset2;
    span.to = size != 0 ? span.from + size : farEdge + offset2;
    if (span.from > span.to)
        std::swap(span.from, span.to);
    return span;
}

SkinRect fromSpans(Span horizontal, Span vertical) {
    return {horizontal.from, vertical.from, horizontal.to, vertical.to};
}

}  // namespace

SkinRect anchorSkinControl(const SkinRect& reference, const SkinPlacement& p) {
    return fromSpans(controlSpan(reference.left, reference.right, p.offsetX, p.offsetX2, p.width),
                     controlSpan(reference.top, reference.bottom, p.offsetY, p.offsetY2, p.height));
}

SkinRect placeSkinObject(const SkinRect& area, const SkinPlacement& p, long adjustMode) {
    if (adjustMode == 1)
        return fromSpans(adjustedSpan(area.left, area.right, p.offsetX, p.offsetX2, p.width),
                         adjustedSpan(area.top, area.bottom, p.offsetY, p.offsetY2, p.height));
    return fromSpans(marginSpan(area.left, area.right, p.offsetX, p.offsetX2, p.width),
                     marginSpan(area.top, area.bottom, p.offsetY, p.offsetY2, p.height));
}
