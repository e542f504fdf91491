#pragma once
// Whether a file is a wave file that Qt Multimedia's sound effects can
// play: "RIFF"/"WAVE" with a format chunk of plain or floating-point
// samples and a data chunk. Qt's sample cache keeps its loading thread
// running after a source it fails to load, and the next sound effect that
// goes then waits for that thread for ever; files that would fail never
// reach it.
//
// Any thread.

#include <QByteArray>
#include <QString>

bool IsPlayableWaveFile(const QString& path);
// The same check on a file's first bytes (the headers lie in them).
bool IsPlayableWaveHeader(const QByteArray& start);

// Where one chunk of a wave file's "WAVE" form lies in its bytes: the
// offset of its first content byte and the size its header gives (which
// may reach past the bytes at hand).
struct WaveChunk {
    qsizetype offset = 0;
    quint32 size = 0;
};
// Finds the first chunk with the four-letter id among the chunks of the
// "WAVE" form in bytes (the whole file or only its start); false when the
// bytes are no "RIFF"/"WAVE" form or no such chunk header lies in them.
bool FindWaveChunk(const QByteArray& bytes, const char* id, WaveChunk* chunk);
// The little-endian number of size bytes (1 to 4) at the offset, which
// the caller has checked lies within bytes.
quint32 WaveLittleEndian(const QByteArray& bytes, qsizetype at, int size);
