#pragma once
// The main view's server events (UM_NOTIFY_PACKET_WHISPER_INFO): which packet
// fields each event reads and what it calls of the main view, the chat
// registry, the popups and the call and remote-control managers; and the
// routing of chat events to the chat of their key, opening a hidden chat
// when a peer starts one.
//
// Threads: user-interface thread only. The packet worker sends the events
// and waits meanwhile, so the packet and the texts in lParam are read only
// during the call and never kept. The routing, WhisperInfo and WhisperEnd
// hold the chat registry's lock (re-entrant: opening a chat takes it again)
// for their whole run, except that a busy answer to the server goes out
// after the lock is released and that a chat is opened without it (opening
// may show a message box).

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "client/chat/WhisperFrame.h"
#include "core/ClientEventCodes.h"

class CMainView;
class WhisperRegistry;
struct ClientCollaborators;
struct _tagServerPacket;

// What the events change of the main view and, through it, of the trees and
// the main frame.
class MainViewEventTargets {
public:
    virtual ~MainViewEventTargets() = default;
    // The own name pair text of a "Status" packet.
    virtual void SetMyInfo(const QString& text) = 0;
    virtual void UpdateUserStatus(const QString& userId, const QString& stateText,
                                  const QString& presenceText) = 0;
    virtual void UpdateUserNickName(const QString& userId, const QString& nickName) = 0;
    virtual void SetUserPhoneState(const QString& userId, int phoneState) = 0;
    // The tray icon, the own presence icon and the rest of the view's login
    // completion.
    virtual void CompleteLogin() = 0;
    // Another user (or the own user again) has logged in.
    virtual void OnUserLogin(const QString& userId) = 0;
};

class MainViewServerEvents {
public:
    using Event = client_events::ViewEvent;
    using enum client_events::ViewEvent;

    // The events of the view itself go to `view` (or to `targets`);
    // `collaborators` is read at each event, so families handed in later are
    // used from then on. All three outlive the handler.
    MainViewServerEvents(CMainView& view, WhisperRegistry& registry,
                         const ClientCollaborators& collaborators);
    MainViewServerEvents(MainViewEventTargets& targets, WhisperRegistry& registry,
                         const ClientCollaborators& collaborators);
    ~MainViewServerEvents();
    MainViewServerEvents(const MainViewServerEvents&) = delete;
    MainViewServerEvents& operator=(const MainViewServerEvents&) = delete;

    // wParam the event code, lParam the packet (a text for events 1, 2 and
    // 35, 0 for 4 and 21). Always 0.
    std::intptr_t OnNotifyPacketWhisperInfo(std::uintptr_t event, std::intptr_t lParam);

    // Hands a chat event to the chat of `key`, or opens the chat with the
    // sender for it.
    void RouteWhisperEvent(const QString& key, const QString& sender, const QString& a,
                           const QString& b, std::uintptr_t event);

    // The server's phone state as the client keeps it: 1 and 4 stay, 2 and 3
    // become 3, anything else 0.
    static int MapPhoneState(int serverState);
    // "number::name::size::number" pieces separated by "|"; a piece with
    // any other count of parts is skipped.
    static std::vector<WhisperOfferedFile> ParseOfferedFiles(const QString& text);

private:
    void OnPacketEvent(std::uintptr_t event, const _tagServerPacket& packet);
    void OnWhisperInfo(const QString& sender, const QString& key, const QString& info);
    void OnWhisperEnd(const QString& sender, const QString& key);
    void OnExit(const _tagServerPacket& packet, std::uintptr_t event);
    void OnPhoneStatus(const QString& userId, const QString& stateText);
    void OnAbsenceRequest(const _tagServerPacket& packet);
    void OnRequestConnectRC(const _tagServerPacket& packet);
    void OnIncomingCall(const QString& userId);
    void OnLoginStarting();

    static void DeliverToFrame(WhisperFrame& frame, const QString& sender, const QString& a,
                               const QString& b, std::uintptr_t event);
    // The busy answer to a call request while a call is under way or the
    // call service is not closed; "" when the request may open the chat.
    QString BusyAnswer(std::uintptr_t event) const;
    void SendBusyAnswer(std::uintptr_t event, const QString& sender, const QString& key,
                        const QString& reason) const;
    void AnnounceNewChat(WhisperFrame& frame, const QString& sender, std::uintptr_t event);

    std::unique_ptr<MainViewEventTargets> m_viewTargets;
    MainViewEventTargets& m_targets;
    WhisperRegistry& m_registry;
    const ClientCollaborators& m_collaborators;
};
