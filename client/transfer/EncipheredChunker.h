#pragma once
// Cuts the plaintext stream of a note, file batch or chat file into the
// chunks that go out enciphered, one send each. A chunk holds at most 1024
// plaintext bytes; every chunk but the last of the stream holds whole 16-byte
// blocks, and the bytes that do not fill a block lead the next chunk, so the
// zero fill of the cipher appears only at the very end of the stream.
// The sender reads at most ReadSize() bytes from its source (the header
// block, then each file in turn) and passes them to Push.
// Owned by the sending thread; not thread-safe.
#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

class EncipheredChunker {
public:
    static constexpr qsizetype kMaxChunk = 1024;
    static constexpr qsizetype kBlock = 16;

    // How many source bytes the next Push may take.
    qsizetype ReadSize() const { return kMaxChunk - m_carry.size(); }
    // The cipher text of the whole blocks of the carried bytes and `piece`;
    // empty when they fill no block. `piece` longer than ReadSize() is the
    // caller's fault and is refused with an empty result and false.
    [[nodiscard]] bool Push(QByteArrayView piece, QByteArray& chunk);
    // The cipher text of the carried bytes as the last, zero-filled block;
    // empty when the stream ended on a block boundary.
    QByteArray Finish();
    // The same in plaintext: appends the whole blocks of the carried bytes
    // and `piece` to `plain` (nothing when they fill no block), for a
    // sender that enciphers its chunks elsewhere. Refuses as Push does.
    [[nodiscard]] bool PushPlain(QByteArrayView piece, QByteArray& plain);
    // Appends the carried bytes, the stream's last chunk, to `plain`; the
    // cipher fills its last block.
    void FinishPlain(QByteArray& plain);
    // Plaintext bytes given to Push and not yet in a chunk.
    qsizetype Carried() const { return m_carry.size(); }

private:
    QByteArray m_carry;
};
