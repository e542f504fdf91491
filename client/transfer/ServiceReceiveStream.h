#pragma once
// The bytes a receiving transfer connection reads, taken apart without the
// network: first text lines (openers and consent requests, each ended by
// FORM FEED, fields split at TAB), then, once the receiver has answered an
// opener, the enciphered data of exactly the announced length.
// A line is bounded: a peer that sends more than kMaxLineBytes without a
// FORM FEED is not sending an opener.
// Owned by the thread that reads the connection; not thread-safe.

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <QtGlobal>

#include "client/transfer/EncipheredStreamReader.h"

class ServiceReceiveStream {
public:
    static constexpr qsizetype kMaxLineBytes = 4096;

    enum class Line {
        None,      // no complete line yet (or in data mode)
        Taken,     // `fields` holds the next line
        Overlong,  // more than kMaxLineBytes without a FORM FEED
    };

    void Append(QByteArrayView bytes) { m_buffer.append(bytes); }
    // Text mode: takes the next complete line. A FORM FEED alone carries no
    // line and is skipped.
    Line TakeLine(QStringList& fields);

    // From now on the buffered and later bytes are data of `total` bytes.
    void StartData(quint64 total);
    bool InDataMode() const { return m_inData; }
    // Data mode: appends the plaintext of every complete group buffered so
    // far to `plain`. False for a malformed group or text beyond the total.
    [[nodiscard]] bool TakeData(QByteArray& plain);
    // Data mode, for a receiver that deciphers elsewhere: appends the text
    // of every complete group buffered so far to `groups` and the plaintext
    // bytes of them that the item keeps to `keep`. False as TakeData.
    [[nodiscard]] bool TakeGroups(QByteArray& groups, qsizetype& keep);
    bool HasBufferedBytes() const { return !m_buffer.isEmpty(); }
    qsizetype BufferedBytes() const { return m_buffer.size(); }

    bool IsComplete() const { return m_inData && m_data.IsComplete(); }
    quint64 Received() const { return m_data.Received(); }
    quint64 Total() const { return m_data.Total(); }

private:
    QByteArray m_buffer;
    bool m_inData = false;
    EncipheredStreamReader m_data{0};
};
