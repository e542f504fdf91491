#include "core/ServerPacketFramer.h"

#include <cstring>

#include "platform/Cp949Codec.h"

namespace {

constexpr char kFieldEnd = '\t';
constexpr char kPacketEnd = '\f';

QString decodeField(const char* begin, const char* end) {
    const auto length = static_cast<qsizetype>(end - begin);
    if (std::memchr(begin, '\0', static_cast<size_t>(length)) == nullptr)
        return platform::Cp949Codec::decode(QByteArray::fromRawData(begin, length));
    QByteArray text(begin, length);
    text.replace('\0', QByteArrayView());
    return platform::Cp949Codec::decode(text);
}

qsizetype countFieldEnds(const char* begin, const char* end) {
    qsizetype count = 0;
    while (const auto* fieldEnd = static_cast<const char*>(
               std::memchr(begin, kFieldEnd, static_cast<size_t>(end - begin)))) {
        ++count;
        begin = fieldEnd + 1;
    }
    return count;
}

}  // namespace

ServerPacketFramer::FeedResult ServerPacketFramer::feed(QByteArrayView bytes,
                                                        std::vector<_tagServerPacket>& packets) {
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    while (at < end) {
        const auto* packetEnd =
            static_cast<const char*>(std::memchr(at, kPacketEnd, static_cast<size_t>(end - at)));
        const char* const pieceEnd = packetEnd ? packetEnd : end;
        if (tail_.size() + (pieceEnd - at) > kMaxPacketBytes) {
            tail_.clear();
            return FeedResult::PacketTooLong;
        }
        if (!packetEnd) {
            tail_.append(at, static_cast<qsizetype>(end - at));
            break;
        }
        if (tail_.isEmpty()) {
            packets.push_back(cut(at, packetEnd));
        } else {
            tail_.append(at, static_cast<qsizetype>(packetEnd - at));
            packets.push_back(cut(tail_.constData(), tail_.constData() + tail_.size()));
            tail_.truncate(0);
        }
        at = packetEnd + 1;
    }
    return FeedResult::Ok;
}

_tagServerPacket ServerPacketFramer::cut(const char* begin, const char* end) const {
    _tagServerPacket packet;
    packet.socketKind = socketKind_;
    packet.parameters.reserve(countFieldEnds(begin, end));
    bool isCommand = true;
    for (;;) {
        const auto* fieldEnd = static_cast<const char*>(
            std::memchr(begin, kFieldEnd, static_cast<size_t>(end - begin)));
        QString field = decodeField(begin, fieldEnd ? fieldEnd : end);
        if (isCommand)
            packet.command = std::move(field);
        else
            packet.parameters.append(std::move(field));
        isCommand = false;
        if (!fieldEnd)
            return packet;
        begin = fieldEnd + 1;
    }
}
