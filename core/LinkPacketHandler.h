#pragma once
// Dispatch wired to the server link: the agent's second stage, with the
// windows the agent recorded, the agent's login steps, windows found by
// title on the program's bus (this program's first, then its siblings' from
// what the bus knows of them, never by asking them), and the sent-items
// folders of the logged-in user.
//
// Threads: constructed and installed on the user-interface thread while the
// link is stopped; Process_FromRSB runs on the packet worker. The bus, when
// given, outlives the handler.

#include "core/IncomingPacketDispatcher.h"
#include "core/IncomingPacketHandler.h"

class CClientSocketIOAgent;

namespace platform {
class ProgramBus;
}

class LinkPacketHandler final : public IncomingPacketHandler, private DispatchEnvironment {
public:
    explicit LinkPacketHandler(CClientSocketIOAgent& agent, platform::ProgramBus* bus = nullptr);

    bool Process_FromRSB(const _tagServerPacket& packet) override;

private:
    Targets targets() override;
    void onOrganizationEnd() override;
    void onFavorateEnd() override;
    void completeLogin() override;
    platform::WindowHandle findOwnWindowByTitle(const QString& title) override;
    platform::WindowHandle findWindowByTitle(const QString& title) override;
    QString sentItemsFolder(const QString& kindFolder) override;

    CClientSocketIOAgent& agent_;
    platform::ProgramBus* bus_;
    IncomingPacketDispatcher dispatcher_;
};
