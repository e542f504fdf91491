#pragma once
// A call manager for chat tests that keeps the manager's state rules: one
// current call for the client (state and owning chat key), listening only
// when nothing is current and the peer is in the directory, connecting to
// the pending peer, stopping clears the call and leaves the devices
// closing. It records what it was asked, in order, and starts no thread.
//
// Threads: every member takes the double's lock, as the manager does.

#include <mutex>
#include <utility>

#include <QString>
#include <QStringList>

#include "client/calls/CV2ChatManager.h"
#include "core/CDBEmulator.h"
#include "core/TreeData.h"

namespace chattest {

class CallManagerDouble : public CV2ChatManager {
public:
    int GetCurrentChat(QString& chatKey) override {
        std::lock_guard lock(m_lock);
        chatKey = m_key;
        return m_state;
    }
    void SetCurrentChat(int state, const QString& chatKey) override {
        std::lock_guard lock(m_lock);
        m_calls.append(QStringLiteral("SetCurrentChat %1 %2").arg(state).arg(chatKey));
        if (state == 0) {
            m_state = 0;
            m_key.clear();
            m_peer.clear();
            return;
        }
        if (!m_key.isEmpty() && m_key != chatKey)
            return;
        m_state = state;
        m_key = chatKey;
    }
    int GetStatus() override {
        std::lock_guard lock(m_lock);
        return m_status;
    }
    bool IsVideoListening() override {
        std::lock_guard lock(m_lock);
        return m_state == VoiceVideoCalls::kVideoListening && !connectPending;
    }
    bool IsVoiceListening() override {
        std::lock_guard lock(m_lock);
        return m_state == VoiceVideoCalls::kVoiceListening && !connectPending;
    }
    bool RequestListen(const QString& peerId, int medium, const QString& chatKey) override {
        std::lock_guard lock(m_lock);
        m_calls.append(
            QStringLiteral("RequestListen %1 %2 %3").arg(peerId).arg(medium).arg(chatKey));
        if (m_state != 0 || !m_key.isEmpty() || peerId.isEmpty() || chatKey.isEmpty())
            return false;
        _tagTreeData entry;
        if (!CDBEmulator::Instance().GetUserInfoAtOrganization(peerId, entry))
            return false;
        m_state =
            medium == kVideo ? VoiceVideoCalls::kVideoRequested : VoiceVideoCalls::kVoiceRequested;
        m_key = chatKey;
        m_peer = peerId;
        return true;
    }
    bool RequestConnect(const QString& peerId, int connection) override {
        std::lock_guard lock(m_lock);
        m_calls.append(QStringLiteral("RequestConnect %1 %2").arg(peerId).arg(connection));
        if (!connectSucceeds)
            return false;
        m_state = connection == kVideoWithVoice ? VoiceVideoCalls::kVideoConnected
                                                : VoiceVideoCalls::kVoiceConnected;
        m_peer = peerId;
        m_status = VoiceVideoCalls::kServiceRunning;
        return true;
    }
    void ConnectToPeer(const QString& peerId, int medium, const QString& address,
                       const QString& chatKey) override {
        std::lock_guard lock(m_lock);
        m_calls.append(QStringLiteral("ConnectToPeer %1 %2 %3 %4")
                           .arg(peerId)
                           .arg(medium)
                           .arg(address)
                           .arg(chatKey));
        if (peerId != m_peer || chatKey != m_key)
            return;
        if (m_state == VoiceVideoCalls::kVideoRequested && medium == kVideo)
            m_state = VoiceVideoCalls::kVideoConnected;
        else if (m_state == VoiceVideoCalls::kVoiceRequested && medium == kVoice)
            m_state = VoiceVideoCalls::kVoiceConnected;
        else
            return;
        m_status = VoiceVideoCalls::kServiceRunning;
    }
    void StopThreads() override {
        std::lock_guard lock(m_lock);
        m_calls.append(QStringLiteral("StopThreads"));
        m_state = 0;
        m_key.clear();
        m_peer.clear();
        m_status = VoiceVideoCalls::kServiceStopped;
    }

    // Puts the manager into a state as if a call had come that far.
    void Set(int state, QString chatKey, QString peerId = {},
             int status = VoiceVideoCalls::kServiceClosed) {
        std::lock_guard lock(m_lock);
        m_state = state;
        m_key = std::move(chatKey);
        m_peer = std::move(peerId);
        m_status = status;
    }
    QStringList Calls() {
        std::lock_guard lock(m_lock);
        return m_calls;
    }

    bool connectSucceeds = true;
    bool connectPending = false;

private:
    std::mutex m_lock;
    QStringList m_calls;
    int m_state = 0;
    QString m_key;
    QString m_peer;
    int m_status = VoiceVideoCalls::kServiceClosed;
};

}  // namespace chattest
