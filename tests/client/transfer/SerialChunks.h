#pragma once
// The chunks of a stream as a sender that reads and enciphers one chunk at
// a time sends them (EncipheredChunker: at most ReadSize() bytes read from
// each source in turn, one chunk per read, the carried rest at the end),
// which every faster sender must send byte for byte; and test content in
// which no two chunks are alike.
#include <cstring>
#include <vector>

#include <QByteArray>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include "client/transfer/EncipheredChunker.h"

namespace transfer::test {

struct SerialStream {
    std::vector<QByteArray> cipher;  // each chunk's text
    std::vector<qsizetype> plain;    // each chunk's plaintext bytes

    // The text of chunks [from, to).
    QByteArray Text(std::size_t from = 0, std::size_t to = static_cast<std::size_t>(-1)) const {
        QByteArray text;
        for (std::size_t i = from; i < to && i < cipher.size(); ++i)
            text += cipher[i];
        return text;
    }
};

inline SerialStream SerialChunks(const std::vector<QByteArray>& sources) {
    EncipheredChunker chunker;
    SerialStream out;
    for (const QByteArray& source : sources) {
        for (qsizetype at = 0; at < source.size();) {
            const qsizetype take = std::min(chunker.ReadSize(), source.size() - at);
            const qsizetype carried = chunker.Carried();
            QByteArray chunk;
            EXPECT_TRUE(chunker.Push(QByteArrayView(source).sliced(at, take), chunk));
            if (!chunk.isEmpty()) {
                out.cipher.push_back(chunk);
                out.plain.push_back(carried + take - chunker.Carried());
            }
            at += take;
        }
    }
    const qsizetype carried = chunker.Carried();
    const QByteArray last = chunker.Finish();
    if (!last.isEmpty()) {
        out.cipher.push_back(last);
        out.plain.push_back(carried);
    }
    return out;
}

// Random bytes in which every 1024-byte piece begins with its own number.
inline QByteArray DistinctPieces(qsizetype size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(random.generate() & 0xFF);
    for (qsizetype at = 0, piece = 0; at + 8 <= size; at += 1024, ++piece)
        std::memcpy(bytes.data() + at, &piece, 8);
    return bytes;
}

}  // namespace transfer::test
