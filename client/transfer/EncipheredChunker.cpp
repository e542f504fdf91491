#include "client/transfer/EncipheredChunker.h"

#include "core/TextCipher.h"

bool EncipheredChunker::Push(QByteArrayView piece, QByteArray& chunk) {
    chunk.clear();
    if (piece.size() > ReadSize())
        return false;
    m_carry.append(piece);
    const qsizetype whole = m_carry.size() / kBlock * kBlock;
    if (whole == 0)
        return true;
    SeedEncryptBuffer(QByteArrayView(m_carry).first(whole), chunk);
    m_carry.remove(0, whole);
    return true;
}

QByteArray EncipheredChunker::Finish() {
    QByteArray chunk;
    SeedEncryptBuffer(m_carry, chunk);
    m_carry.clear();
    return chunk;
}
