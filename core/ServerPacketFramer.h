#pragma once
// Cuts the messenger server's byte stream into packets. A TAB ends a field
// and a form feed ends the packet; the first field is the command word, the
// others its parameters (an empty field is an empty text). Each field is
// decoded from code page 949 where it is cut. The bytes after the last form
// feed wait as the tail and are completed by the next bytes fed.
//
// Zero bytes are not text: they are dropped where they stand and the bytes
// around them, form feeds included, are framed as usual. A packet whose
// bytes (before its form feed) grow past kMaxPacketBytes ends the stream:
// feed() reports it and forgets the tail, so a peer that never sends a form
// feed cannot make the tail grow without bound.
//
// Threads: not thread-safe; the socket that owns it feeds it under its lock.

#include <vector>

#include <QByteArray>
#include <QByteArrayView>

#include "core/ServerPacket.h"

class ServerPacketFramer {
public:
    static constexpr qsizetype kMaxPacketBytes = 1024 * 1024;

    enum class FeedResult {
        Ok,
        PacketTooLong,  // the stream cannot be framed any further
    };

    // Packets are stamped with this socket kind.
    explicit ServerPacketFramer(int socketKind) : socketKind_(socketKind) {}

    // Appends every packet completed by `bytes` to `packets`, in stream order.
    // After PacketTooLong, the packets completed before the long one are in
    // `packets` and the tail is empty.
    [[nodiscard]] FeedResult feed(QByteArrayView bytes, std::vector<_tagServerPacket>& packets);

    // The bytes of the packet not yet ended by a form feed.
    const QByteArray& tail() const { return tail_; }
    // Forgets the tail (a new connection starts a new stream).
    void clear() { tail_.clear(); }

private:
    _tagServerPacket cut(const char* begin, const char* end) const;

    int socketKind_;
    QByteArray tail_;
};
