#pragma once
// The second stage of packet handling: every packet the link's first stage
// did not consume, one at a time in arrival order, on the packet worker.
// Each known command updates the directory where it carries state and goes
// to the window that handles its kind of event, almost always by a sent
// message, so the worker waits until that window has finished with it.
//
// What travels in the messages: a packet as `const _tagServerPacket*`, a
// parameter or a status text as `const QString*`, a directory entry as
// `const _tagTreeData*`; all valid during the call only, and so sent only to
// windows of this program (sendLocal). Window ids that the server echoes
// reach only live windows of this program.
//
// Threads: the packet worker only. The current call id is written here and
// read on the user-interface thread (CurrentCallId), under its own lock.

#include <QString>

#include "core/LinkWindows.h"
#include "core/ServerPacket.h"
#include "platform/WindowHandle.h"

// What dispatch needs of the link agent and the program around it.
class DispatchEnvironment {
public:
    // The windows recorded when the link started.
    using Targets = LinkWindows;

    virtual ~DispatchEnvironment() = default;
    virtual Targets targets() = 0;
    // The login steps of the dialogue that run on the worker: after the
    // organisation ("OrganizationEnd"), after the favourites ("FavorateEnd")
    // and the completion ("HaveAGoodTime").
    virtual void onOrganizationEnd() = 0;
    virtual void onFavorateEnd() = 0;
    virtual void completeLogin() = 0;
    // The top-level window of this program with exactly this title; null
    // when there is none.
    virtual platform::WindowHandle findOwnWindowByTitle(const QString& title) = 0;
    // The same, looking further at the sibling programs when this program
    // has none. Never waits on a sibling.
    virtual platform::WindowHandle findWindowByTitle(const QString& title) = 0;
    // The folder of sent notes ("SendMessage") or sent files ("SendFile")
    // of the logged-in user, ending with "/".
    virtual QString sentItemsFolder(const QString& kindFolder) = 0;
};

class IncomingPacketDispatcher {
public:
    explicit IncomingPacketDispatcher(DispatchEnvironment& environment);

    // false when no rule matched the packet or its handling failed.
    bool Process_FromRSB(const _tagServerPacket& packet);

    // The id of the call of the last call event ("DELIVERED", "ESTABLISHED",
    // "CLEARED"); empty before the first.
    static QString CurrentCallId();

    // The titles of the windows found per packet.
    static const QString kCallAgentTitle;   // the phone console
    static const QString kUserPickerTitle;  // a user picker

private:
    bool dispatch(const _tagServerPacket& packet);
    bool dispatchSystem(const _tagServerPacket& packet);
    // The phone console it went to; null when there is none.
    platform::WindowHandle dispatchCallEvent(const _tagServerPacket& packet, std::uintptr_t code,
                                             int fields);
    void dispatchSubEnd(const _tagServerPacket& packet);
    void dispatchReadReceipt(const _tagServerPacket& packet);
    void checkUser(const _tagServerPacket& packet, const QString& userId);
    void logPacket(const char* headline, const _tagServerPacket& packet);

    DispatchEnvironment& environment_;
};
