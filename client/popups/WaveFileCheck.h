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
