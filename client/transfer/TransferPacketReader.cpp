#include "client/transfer/TransferPacketReader.h"

#include "platform/Cp949Codec.h"

std::vector<QStringList> TransferPacketReader::Append(QByteArrayView bytes) {
    m_pending.append(bytes);
    std::vector<QStringList> packets;
    qsizetype start = 0;
    for (qsizetype end = m_pending.indexOf('\f'); end >= 0; end = m_pending.indexOf('\f', start)) {
        QStringList fields = SplitFields(QByteArrayView(m_pending).sliced(start, end - start));
        if (!fields.isEmpty())
            packets.push_back(std::move(fields));
        start = end + 1;
    }
    m_pending.remove(0, start);
    return packets;
}

void TransferPacketReader::Clear() {
    m_pending.clear();
}

QStringList TransferPacketReader::SplitFields(QByteArrayView packet) {
    QStringList fields;
    if (packet.isEmpty())
        return fields;
    // TAB never occurs inside a code page 949 character, so splitting the
    // bytes before decoding cannot cut a character.
    qsizetype start = 0;
    for (;;) {
        const qsizetype tab = packet.indexOf('\t', start);
        const qsizetype end = tab < 0 ? packet.size() : tab;
        fields << platform::Cp949Codec::decode(packet.sliced(start, end - start).toByteArray());
        if (tab < 0)
            break;
        start = tab + 1;
    }
    if (fields.last().isEmpty())
        fields.removeLast();
    return fields;
}
