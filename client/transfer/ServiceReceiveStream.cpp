#include "client/transfer/ServiceReceiveStream.h"

#include <utility>

#include "client/transfer/TransferPacketReader.h"

ServiceReceiveStream::Line ServiceReceiveStream::TakeLine(QStringList& fields) {
    fields.clear();
    if (m_inData)
        return Line::None;
    for (;;) {
        const qsizetype end = m_buffer.indexOf('\f');
        if (end < 0)
            return m_buffer.size() > kMaxLineBytes ? Line::Overlong : Line::None;
        if (end > kMaxLineBytes)
            return Line::Overlong;
        fields = TransferPacketReader::SplitFields(QByteArrayView(m_buffer).first(end));
        m_buffer.remove(0, end + 1);
        if (!fields.isEmpty())
            return Line::Taken;
    }
}

void ServiceReceiveStream::StartData(quint64 total) {
    m_inData = true;
    m_data = EncipheredStreamReader(total);
}

bool ServiceReceiveStream::TakeData(QByteArray& plain) {
    if (!m_inData)
        return true;
    const QByteArray text = std::exchange(m_buffer, {});
    return m_data.Append(text, plain);
}

bool ServiceReceiveStream::TakeGroups(QByteArray& groups, qsizetype& keep) {
    keep = 0;
    if (!m_inData)
        return true;
    const QByteArray text = std::exchange(m_buffer, {});
    return m_data.TakeGroups(text, groups, keep);
}
