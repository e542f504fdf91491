#include "client/popups/CSoundEffectSink.h"

#include <QSoundEffect>
#include <QUrl>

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
    // An effect whose file is missing or unreadable is in its error state,
    // and play() then does nothing.
    EffectFor(path).play();
}

void CSoundEffectSink::Stop() {
    for (const auto& [path, effect] : m_effects)
        effect->stop();
}

bool CSoundEffectSink::IsReady(const QString& path) const {
    const auto found = m_effects.find(path);
    return found != m_effects.end() && found->second->status() == QSoundEffect::Ready;
}

QSoundEffect& CSoundEffectSink::EffectFor(const QString& path) {
    std::unique_ptr<QSoundEffect>& effect = m_effects[path];
    if (!effect) {
        effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl::fromLocalFile(path));
    }
    return *effect;
}
