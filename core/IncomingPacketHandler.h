#pragma once
// The second stage of packet handling: what the packet worker hands every
// packet that the first stage did not consume, one at a time in arrival
// order. The dispatcher of incoming packets implements it and installs
// itself on the link agent.
//
// Threads: called on the packet worker only.

#include "core/ServerPacket.h"

class IncomingPacketHandler {
public:
    virtual ~IncomingPacketHandler() = default;
    // false when no rule matched the packet; the worker ignores the result.
    virtual bool Process_FromRSB(const _tagServerPacket& packet) = 0;
};
