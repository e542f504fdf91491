#pragma once
// How much an RTF text may ask of the reader. Peers send RTF, so every count
// that the text itself controls is bounded: past a limit the reader refuses
// the whole text (nesting, input size) or cuts what is too large (a picture,
// a table entry) and goes on.

#include <QtGlobal>

namespace platform {

struct RtfLimits {
    qsizetype maxInputBytes = 32 * 1024 * 1024;
    int maxGroupDepth = 100;
    qsizetype maxPictureBytes = 8 * 1024 * 1024;
    int maxPictureSide = 4096;
    int maxPictures = 500;
    // All pictures of one text together, decoded: 64 Mi pixels, 256 MiB at
    // 32 bits a pixel.
    qint64 maxPicturePixels = 64 * 1024 * 1024;
    int maxFontEntries = 1000;
    int maxColorEntries = 1000;
};

}  // namespace platform
