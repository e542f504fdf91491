#pragma once
// A remote-control launcher for chat tests: it starts nothing, records what
// it was asked ("server <peer> <key>", "viewer <peer> <key>") and what the
// chat told of its sessions ("requested <peer> <key>", "ended <peer> <key>")
// and says the
// server program started as the test sets. It installs itself for its
// lifetime.

#include <QString>
#include <QStringList>

#include "client/calls/CRemoteControlManager.h"

namespace chattest {

class RecordingRemoteControl : public CRemoteControlManager {
public:
    explicit RecordingRemoteControl(bool serverStarts = true) : serverStarts(serverStarts) {
        CRemoteControlManager::Install(this);
    }
    ~RecordingRemoteControl() override { CRemoteControlManager::Install(nullptr); }
    RecordingRemoteControl(const RecordingRemoteControl&) = delete;
    RecordingRemoteControl& operator=(const RecordingRemoteControl&) = delete;

    bool StartServer(const QString& peerId, const QString& chatKey) override {
        calls.append(QStringLiteral("server %1 %2").arg(peerId, chatKey));
        return serverStarts;
    }
    bool StartViewer(const QString& peerId, const QString& chatKey) override {
        calls.append(QStringLiteral("viewer %1 %2").arg(peerId, chatKey));
        return true;
    }
    void SessionRequested(const QString& chatKey, const QString& peerId) override {
        sessions.append(QStringLiteral("requested %1 %2").arg(peerId, chatKey));
    }
    void SessionEnded(const QString& chatKey, const QString& peerId) override {
        sessions.append(QStringLiteral("ended %1 %2").arg(peerId, chatKey));
    }

    bool serverStarts;
    QStringList calls;
    QStringList sessions;
};

}  // namespace chattest
