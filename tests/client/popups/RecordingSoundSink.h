#pragma once
// A popup sound sink that notes every file it is asked to play. With
// endsAtOnce false a sound plays until the test ends it (log->playing =
// false), so the sound manager's dropping of sounds asked for meanwhile
// shows; with it true every sound has ended before the next is asked for,
// so each event of a whole client leaves its file in the log.

#include <memory>
#include <utility>

#include <QString>
#include <QStringList>

#include "client/popups/PopupSoundSink.h"

namespace popuptest {

class RecordingSoundSink final : public PopupSoundSink {
public:
    struct Log {
        QStringList played;
        int stops = 0;
        bool playing = false;
        bool endsAtOnce = false;
    };
    explicit RecordingSoundSink(std::shared_ptr<Log> log) : log_(std::move(log)) {}

    bool IsPlaying() const override { return log_->playing; }
    void Play(const QString& path) override {
        log_->played.append(path);
        log_->playing = !log_->endsAtOnce;
    }
    void Stop() override {
        ++log_->stops;
        log_->playing = false;
    }

private:
    std::shared_ptr<Log> log_;
};

}  // namespace popuptest
