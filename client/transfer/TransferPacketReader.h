#pragma once
// Splits the bytes received on a transfer connection into text packets: each
// packet ends at a FORM FEED, its fields are separated by TAB and an empty
// last field is dropped. Bytes after the last FORM FEED are kept for the next
// read. A FORM FEED alone carries no packet and is skipped.
// Owned by the thread that reads the connection; not thread-safe.
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

class TransferPacketReader {
public:
    // Appends `bytes` and returns the packets they complete, in order.
    std::vector<QStringList> Append(QByteArrayView bytes);
    // Forgets the incomplete rest (a connection switched to the relay).
    void Clear();
    // The bytes after the last FORM FEED, not yet a packet.
    const QByteArray& Pending() const { return m_pending; }

    // The fields of one packet's bytes (without its FORM FEED).
    static QStringList SplitFields(QByteArrayView packet);

private:
    QByteArray m_pending;
};
