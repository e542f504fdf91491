#include "client/popups/CSoundEffectSink.h"

#include <QSoundEffect>
#include <QUrl>

#include "client/popups/WaveFileCheck.h"

CSoundEffectSink::CSoundEffectSink(const QStringList& preloaded) {
    for (const QString& path : preloaded)
        EffectFor(path);
}

CSoundEffectSink::~CSoundEffectSink() {
    Stop();
}

bool CSoundEffectSink::IsPlaying() const {
    // An effect whose file never loads keeps its play request pending; it
    // sounds nothing, so it must not hold back every later sound.
    for (const auto& [path, effect] : m_effects) {
        if (effect->isPlaying() && effect->status() == QSoundEffect::Ready)
            return true;
    }
    return false;
}

void CSoundEffectSink::Play(const QString& path) {
    if (QSoundEffect* effect = EffectFor(path))
        effect->play();
}

void CSoundEffectSink::Stop() {
    for (const auto& [path, effect] : m_effects)
        effect->stop();
}

bool CSoundEffectSink::IsReady(const QString& path) const {
    const auto found = m_effects.find(path);
    return found != m_effects.end() && found->second->status() == QSoundEffect::Ready;
}

QSoundEffect* CSoundEffectSink::EffectFor(const QString& path) {
    const auto found = m_effects.find(path);
    if (found != m_effects.end())
        return found->second.get();
    // A missing or unplayable file gets no effect: it plays nothing, and it
    // is looked at again on its next play, so a file put right meanwhile
    // sounds.
    if (!IsPlayableWaveFile(path))
        return nullptr;
    auto effect = std::make_unique<QSoundEffect>();
    effect->setSource(QUrl::fromLocalFile(path));
    return m_effects.emplace(path, std::move(effect)).first->second.get();
}
