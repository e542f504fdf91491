#pragma once
// The automatic away: after MessengerAppInfo/HOOK_TIME minutes without input
// an online user becomes away ("Icon\t2\f"), and returns to the presence he
// had at the first tick with input. A presence chosen by hand (meeting,
// phone, busy, away) is never changed. Ticks once a second while started,
// and only while the server session is connected.
//
// Threads: user-interface thread only; owns its timer.

#include <QObject>
#include <QString>
#include <QTimer>

class CDormantWrapper;
class TrayFrame;

class IdlePresence : public QObject {
public:
    static constexpr int kDefaultMinutes = 10;
    static constexpr int kTickMs = 1000;

    // `idleProviderFound`: whether `idle` found a source of idle time; without
    // one the presence never changes by itself.
    IdlePresence(TrayFrame& frame, CDormantWrapper& idle, bool idleProviderFound);

    // Minutes of a HOOK_TIME value; empty, non-numeric, zero or negative
    // values give kDefaultMinutes (0 would set the user away at every tick).
    static int hookTimeMinutes(const QString& value);

    // (Re)starts detection with the current HOOK_TIME; an empty value is
    // written back as the default.
    void start();
    void stop();
    bool isRunning() const { return timer_.isActive(); }
    // One check of idleness; the timer calls it.
    void tick();
    bool isAutomaticallyAway() const { return automaticallyAway_; }

private:
    TrayFrame& frame_;
    CDormantWrapper& idle_;
    bool idleProviderFound_;
    bool automaticallyAway_ = false;
    QTimer timer_;
};
