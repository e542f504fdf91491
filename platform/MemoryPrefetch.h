#pragma once
// Asks memory for bytes that are read a little later, so that fetching them
// overlaps the work done before: text that has waited since it arrived is
// mostly no longer in the processor's caches.

#include <algorithm>

#include <QByteArray>

namespace platform {

// The first `most` bytes at most: past those, reading them keeps memory
// streaming ahead by itself.
inline void prefetchForReading(const QByteArray& bytes, qsizetype most) {
    constexpr qsizetype kCacheLine = 64;
    const char* const data = bytes.constData();
    const qsizetype size = std::min(bytes.size(), most);
    for (qsizetype at = 0; at < size; at += kCacheLine)
        __builtin_prefetch(data + at);
}

}  // namespace platform
