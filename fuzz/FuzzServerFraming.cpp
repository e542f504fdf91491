// Bytes from the messenger server: framing them must give the same packets
// however the stream is cut into reads, never a field holding a TAB or form
// feed, never a tail past the bound; and the first stage of packet handling
// must take whatever comes out without crashing or refusing later rows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <QByteArray>

#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/ServerPacketFramer.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

struct Framed {
    std::vector<_tagServerPacket> packets;
    ServerPacketFramer::FeedResult result = ServerPacketFramer::FeedResult::Ok;
    QByteArray tail;
};

Framed frameInReads(const QByteArray& stream, qsizetype readSize) {
    ServerPacketFramer framer(kMessengerServerSocketKind);
    Framed framed;
    for (qsizetype at = 0; at < stream.size(); at += readSize) {
        const QByteArrayView read(stream.constData() + at, std::min(readSize, stream.size() - at));
        framed.result = framer.feed(read, framed.packets);
        check(framer.tail().size() <= ServerPacketFramer::kMaxPacketBytes);
        if (framed.result != ServerPacketFramer::FeedResult::Ok)
            break;
    }
    framed.tail = framer.tail();
    return framed;
}

bool samePackets(const std::vector<_tagServerPacket>& a, const std::vector<_tagServerPacket>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].command != b[i].command || a[i].parameters != b[i].parameters ||
            a[i].socketKind != b[i].socketKind)
            return false;
    }
    return true;
}

bool holdsFraming(const QString& field) {
    return field.contains(u'\t') || field.contains(u'\f') || field.contains(QChar(0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the size of the reads, as the socket's 1024 would.
    const qsizetype readSize = 1 + data[0];
    const QByteArray stream(reinterpret_cast<const char*>(data + 1),
                            static_cast<qsizetype>(size - 1));

    const Framed whole = frameInReads(stream, stream.size() + 1);
    const Framed pieces = frameInReads(stream, readSize);
    check(whole.result == ServerPacketFramer::FeedResult::Ok);  // inputs stay below the bound
    check(pieces.result == whole.result);
    check(samePackets(pieces.packets, whole.packets));
    check(pieces.tail == whole.tail);
    check(static_cast<qsizetype>(whole.packets.size()) == stream.count('\f'));
    check(!whole.tail.contains('\f'));

    CDBEmulator& directory = CDBEmulator::Instance();
    directory.Clear();
    CClientSocketIOAgent& agent = CClientSocketIOAgent::Instance();
    for (const _tagServerPacket& packet : whole.packets) {
        check(packet.socketKind == kMessengerServerSocketKind);
        check(!holdsFraming(packet.command));
        for (const QString& parameter : packet.parameters)
            check(!holdsFraming(parameter));
        agent.ProcessLoginData(packet);
    }

    // Whatever came before, a well-formed row is still stored.
    _tagServerPacket row;
    row.command = QStringLiteral("Organization");
    row.parameters = {QStringLiteral("fuzz-user"), QStringLiteral("D1"),   QString(),
                      QStringLiteral("1"),         QStringLiteral("Name"), QStringLiteral("1")};
    check(agent.ProcessLoginData(row));
    check(directory.HasEntry(QStringLiteral("fuzz-user")));
    return 0;
}
