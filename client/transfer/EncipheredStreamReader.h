#pragma once
// Deciphers the data phase of a note, file batch or chat file as it arrives:
// the text is a run of 24-character Base64 groups, each ending in "==" and
// standing for one enciphered 16-byte block, with no separator between the
// sender's chunks. Groups may be split across reads; the reader keeps the
// incomplete rest. It keeps exactly the announced number of plaintext bytes,
// so the zero fill of the last block is dropped.
// The cutting into whole groups (TakeGroups) and the deciphering (Decipher)
// may run apart, the cipher on another thread.
// Owned by the thread that reads the connection; not thread-safe (Decipher
// is: it keeps no state).
#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

class EncipheredStreamReader {
public:
    static constexpr qsizetype kGroup = 24;
    static constexpr qsizetype kBlock = 16;

    explicit EncipheredStreamReader(quint64 total) : m_total(total) {}

    // Appends the plaintext of every group `text` completes to `plain`.
    // False, and nothing more accepted, for a group that does not end in "=="
    // or does not decode to 16 bytes, or for text beyond the announced total.
    [[nodiscard]] bool Append(QByteArrayView text, QByteArray& plain);

    // Appends the text of every whole group that `text` completes to
    // `groups`, and the plaintext bytes they carry that the stream keeps to
    // `keep`; they count as received. False, and nothing more accepted, for
    // a group that does not end in "==" or text beyond the announced total
    // (the groups before it are taken).
    [[nodiscard]] bool TakeGroups(QByteArrayView text, QByteArray& groups, qsizetype& keep);
    // Appends the first `keep` plaintext bytes of whole groups to `plain`;
    // false (nothing appended) when a group does not decode to 16 bytes.
    [[nodiscard]] static bool Decipher(QByteArrayView groups, qsizetype keep, QByteArray& plain);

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
