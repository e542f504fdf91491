#include "client/mainwnd/IdlePresence.h"

#include <algorithm>

#include "client/mainwnd/TrayFrame.h"
#include "core/CDormantWrapper.h"
#include "core/CLogFile.h"
#include "core/OutgoingPacket.h"

namespace {

constexpr int kOnline = 1;
constexpr int kAway = 2;
constexpr int kSecondsPerMinute = 60;
// Keeps minutes * 60 inside an int.
constexpr int kMaxMinutes = 1'000'000;

const QString& hookTimeKey() {
    static const QString key = QStringLiteral("HOOK_TIME");
    return key;
}

}  // namespace

IdlePresence::IdlePresence(TrayFrame& frame, CDormantWrapper& idle, bool idleProviderFound)
    : frame_(frame), idle_(idle), idleProviderFound_(idleProviderFound) {
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, &IdlePresence::tick);
}

int IdlePresence::hookTimeMinutes(const QString& value) {
    bool ok = false;
    const int minutes = value.trimmed().toInt(&ok, 10);
    if (!ok || minutes <= 0)
        return kDefaultMinutes;
    return std::min(minutes, kMaxMinutes);
}

void IdlePresence::start() {
    timer_.stop();
    if (!idleProviderFound_)
        return;
    QString value = frame_.appSetting(hookTimeKey(), QString());
    if (value.isEmpty()) {
        value = QString::number(kDefaultMinutes);
        frame_.writeAppSetting(hookTimeKey(), value);
    }
    idle_.SetIdleSeconds(hookTimeMinutes(value) * kSecondsPerMinute);
    timer_.start();
}

void IdlePresence::stop() {
    timer_.stop();
}

void IdlePresence::tick() {
    if (!frame_.isConnected())
        return;
    const bool idle = idle_.IsIdle();
    const int state = frame_.myState();
    CLogFile::Instance().Write(
        "[ TIMERINFO ] \tIsOverflowAbsentTime : %d, GetOcpmOmdex: %d, "
        "m_bIsOverflowAbsentTime : %d, PrevIconIndex : %d",
        idle ? 1 : 0, state, automaticallyAway_ ? 1 : 0, frame_.previousState());
    if (idle && state == kOnline && !automaticallyAway_) {
        if (!frame_.sendPacket(OutgoingPacket(u"Icon").number(kAway)))
            return;
        frame_.setPreviousState(state);
        frame_.setMyState(kAway);
        automaticallyAway_ = true;
        frame_.showOwnState(kAway);
    } else if (!idle && automaticallyAway_ && state == kAway && frame_.previousState() != kAway) {
        const int back = frame_.previousState();
        if (!frame_.sendPacket(OutgoingPacket(u"Icon").number(back)))
            return;
        frame_.setMyState(back);
        automaticallyAway_ = false;
        frame_.showOwnState(back);
    }
}
