#include "client/transfer/EncipheredChunker.h"

#include "core/TextCipher.h"

bool EncipheredChunker::PushPlain(QByteArrayView piece, QByteArray& plain) {
    if (piece.size() > ReadSize())
        return false;
    m_carry.append(piece);
    const qsizetype whole = m_carry.size() / kBlock * kBlock;
    if (whole == 0)
        return true;
    plain.append(QByteArrayView(m_carry).first(whole));
    m_carry.remove(0, whole);
    return true;
}

void EncipheredChunker::FinishPlain(QByteArray& plain) {
    plain.append(m_carry);
    m_carry.clear();
}

bool EncipheredChunker::Push(QByteArrayView piece, QByteArray& chunk) {
    chunk.clear();
    QByteArray plain;
    if (!PushPlain(piece, plain))
        return false;
    SeedEncryptBuffer(plain, chunk);
    return true;
}

QByteArray EncipheredChunker::Finish() {
    QByteArray plain;
    FinishPlain(plain);
    QByteArray chunk;
    SeedEncryptBuffer(plain, chunk);
    return chunk;
}
