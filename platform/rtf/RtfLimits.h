#pragma once
// How much an RTF text may ask of the reader. Peers send RTF, so every count
// that the text itself controls is bounded: past a limit the reader refuses
// the whole text (nesting, input size, paragraphs, runs, formats) or cuts
// what is too large (a picture, a table entry) and goes on.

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
    // Paragraphs and runs (text in one format within a paragraph, and
    // pictures) cost the document memory and time each, whatever their
    // size. A chat message holds a few, a note a few hundred; a day-long
    // conversation's backup of 25,000 lines, each a speaker and a text run,
    // is half of both limits.
    int maxParagraphs = 50000;
    int maxRuns = 100000;
    // A run in a character format of its own (face, size, effects, colours,
    // link) costs several times one in a format used before. A conversation
    // has a few hundred; a text at all three limits reads in about 0.3 s
    // into some 26 MB.
    int maxCharFormats = 4096;
};

}  // namespace platform
