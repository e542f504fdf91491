#pragma once
// Bytes that no transfer could make up by mistake: a seeded random pattern,
// the same for the same seed, so a file that arrives can be compared with
// the one that was sent.

#include <QByteArray>
#include <QRandomGenerator>

inline QByteArray PatternBytes(qint64 size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(random.generate() & 0xFF);
    return bytes;
}
