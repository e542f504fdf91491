#pragma once
// Where the popups' event sounds go: the sound manager asks whether a sound
// still plays and starts the next one only when none does. The program's
// sink plays through Qt Multimedia (CSoundEffectSink); tests record.
// User-interface thread.

#include <QString>

class PopupSoundSink {
public:
    virtual ~PopupSoundSink() = default;

    // Whether a sound started by Play is still sounding.
    virtual bool IsPlaying() const = 0;
    // Starts the wave file at path and returns at once. A file that is
    // missing or cannot be played plays nothing and reports nothing.
    virtual void Play(const QString& path) = 0;
    // Silences whatever plays, at once.
    virtual void Stop() = 0;
};
