#include "client/popups/WaveFileCheck.h"

#include <QFile>

namespace {

// The chunks before the samples fit in this many bytes in every wave file
// worth playing as an event sound.
constexpr qint64 kHeaderBytes = 4096;

constexpr quint16 kPcm = 1;
constexpr quint16 kFloat = 3;
constexpr quint16 kExtensible = 0xFFFE;

quint32 LittleEndian(const QByteArray& bytes, qsizetype at, int size) {
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    return value;
}

bool IsPlayableFormat(const QByteArray& bytes, qsizetype at, quint32 size) {
    if (size < 16 || at + 16 > bytes.size())
        return false;
    const quint32 format = LittleEndian(bytes, at, 2);
    const quint32 channels = LittleEndian(bytes, at + 2, 2);
    const quint32 rate = LittleEndian(bytes, at + 4, 4);
    const quint32 bits = LittleEndian(bytes, at + 14, 2);
    const bool knownFormat = format == kPcm || format == kFloat || format == kExtensible;
    const bool knownBits = bits == 8 || bits == 16 || bits == 24 || bits == 32;
    return knownFormat && knownBits && channels > 0 && rate > 0;
}

}  // namespace

bool IsPlayableWaveHeader(const QByteArray& start) {
    if (start.size() < 12 || !start.startsWith("RIFF") || start.mid(8, 4) != "WAVE")
        return false;
    bool format = false;
    for (qsizetype at = 12; at + 8 <= start.size();) {
        const QByteArray id = start.mid(at, 4);
        const quint32 size = LittleEndian(start, at + 4, 4);
        if (id == "fmt ") {
            format = IsPlayableFormat(start, at + 8, size);
            if (!format)
                return false;
        } else if (id == "data") {
            return format && size > 0;
        }
        // Chunks are padded to an even length.
        at += 8 + static_cast<qsizetype>(size) + (size & 1);
    }
    return false;
}

bool IsPlayableWaveFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && IsPlayableWaveHeader(file.read(kHeaderBytes));
}
