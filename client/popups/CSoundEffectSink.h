#pragma once
// The event sounds played through Qt Multimedia: one QSoundEffect per wave
// file, loaded when the sink is made so the first popup sounds without
// delay. A file the sink was not given is loaded on its first play and kept.
// A file that is missing or no playable wave file plays nothing.
// User-interface thread; needs the application object while it lives.

#include <map>
#include <memory>

#include <QString>
#include <QStringList>

#include "client/popups/PopupSoundSink.h"

class QSoundEffect;

class CSoundEffectSink : public PopupSoundSink {
public:
    // Starts loading each of the files (full paths).
    explicit CSoundEffectSink(const QStringList& preloaded);
    ~CSoundEffectSink() override;

    bool IsPlaying() const override;
    void Play(const QString& path) override;
    void Stop() override;

    // Whether the file at path was loaded and can be played, for checks.
    bool IsReady(const QString& path) const;

private:
    // The file's effect, made on first use; null for a file that is
    // missing or no playable wave file.
    QSoundEffect* EffectFor(const QString& path);

    std::map<QString, std::unique_ptr<QSoundEffect>> m_effects;
};
