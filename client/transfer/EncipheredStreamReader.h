#pragma once
// Deciphers the data phase of a note, file batch or chat file as it arrives:
// the text is a run of 24-character Base64 groups, each ending in "==" and
// standing for one enciphered 16-byte block, with no separator between the
// sender's chunks. Groups may be split across reads; the reader keeps the
// incomplete rest. It keeps exactly the announced number of plaintext bytes,
// so the zero fill of the last block is dropped.
// Owned by the thread that reads the connection; not thread-safe.
#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

class EncipheredStreamReader {
public:
    explicit EncipheredStreamReader(quint64 total) : m_total(total) {}

    // Appends the plaintext of every group `text` completes to `plain`.
    // False, and nothing more accepted, for a group that does not end in "=="
    // or does not decode to 16 bytes, or for text beyond the announced total.
    [[nodiscard]] bool Append(QByteArrayView text, QByteArray& plain);
    bool IsComplete() const { return m_received == m_total; }
    bool HasFailed() const { return m_failed; }
    quint64 Received() const { return m_received; }
    quint64 Total() const { return m_total; }

private:
    bool Fail();

    quint64 m_total;
    quint64 m_received = 0;
    bool m_failed = false;
    QByteArray m_pending;
};
