#pragma once
// A rectangle as a skin file writes it: four edges, kept exactly as read
// (never normalised, so right may lie left of left).

#include <QtGlobal>

struct SkinRect {
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;

    friend bool operator==(const SkinRect&, const SkinRect&) = default;
};
