#include "tests/servers/messenger/WirePacket.h"

#include "platform/Cp949Codec.h"

namespace messengerserver {

QByteArray WirePacket::frame(const QByteArrayList& fields) {
    QByteArray packet = fields.join(kFieldEnd);
    packet.append(kPacketEnd);
    return packet;
}

QByteArray WirePacket::frame(const QStringList& fields) {
    QByteArray packet = platform::Cp949Codec::encode(fields.join(QChar(kFieldEnd)));
    packet.append(kPacketEnd);
    return packet;
}

std::optional<QByteArrayList> WireReader::next() {
    const qsizetype end = pending_.indexOf(kPacketEnd);
    if (end < 0)
        return std::nullopt;
    const QByteArrayList fields = pending_.left(end).split(kFieldEnd);
    pending_.remove(0, end + 1);
    return fields;
}

}  // namespace messengerserver
