#pragma once
// A remote-control launcher for chat tests: it starts nothing, records what
// it was asked ("server <peer> <key>", "viewer <peer> <key>") and says the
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
    void StartViewer(const QString& peerId, const QString& chatKey) override {
        calls.append(QStringLiteral("viewer %1 %2").arg(peerId, chatKey));
    }

    bool serverStarts;
    QStringList calls;
};

}  // namespace chattest
