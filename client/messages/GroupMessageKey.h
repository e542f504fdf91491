#pragma once
// The key under which a group message's attachments wait on the relay: the
// seconds since 1970 in decimal followed by three digits (000 to 998). The
// receivers fetch the attachments by it, and the relay is shared by the
// whole organisation, so the digits come from the system's strong random
// source, never from a generator seeded with the clock; tests install a
// source of their own, as they do the platform's clock.
// Thread-safe: the installed source is one atomic pointer; the system's
// source may draw on any thread.

#include <cstdint>

#include <QString>

class GroupMessageKeyDigits {
public:
    virtual ~GroupMessageKeyDigits() = default;
    // A number from 0 to 998.
    virtual int Draw() = 0;
};

// The source in use: the one installed, else the system's.
GroupMessageKeyDigits& groupMessageKeyDigits();
// nullptr goes back to the system's source. The caller keeps it alive.
void setGroupMessageKeyDigits(GroupMessageKeyDigits* digits);

// seconds then the three digits that digits draws.
QString MakeGroupMessageKey(std::int64_t seconds, GroupMessageKeyDigits& digits);
