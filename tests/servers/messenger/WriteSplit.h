#pragma once
// How a session cuts what it sends into writes: each send as one write
// (whole), one byte per write, or cut before given offsets of the session's
// output stream (byte 0 is the first byte the session sends). Between two
// pieces the session flushes and pauses gapMs, so the client has the chance
// to read them apart.
// A plain value.

#include <QList>

namespace messengerserver {

struct WriteSplit {
    enum class Kind { Whole, EveryByte, AtOffsets };

    Kind kind = Kind::Whole;
    QList<qint64> offsets;  // AtOffsets: ascending stream offsets to cut before
    int gapMs = 0;

    static WriteSplit whole() { return {}; }
    static WriteSplit everyByte(int gapMs = 1) { return {Kind::EveryByte, {}, gapMs}; }
    static WriteSplit atOffsets(QList<qint64> offsets, int gapMs = 1) {
        return {Kind::AtOffsets, std::move(offsets), gapMs};
    }
};

}  // namespace messengerserver
