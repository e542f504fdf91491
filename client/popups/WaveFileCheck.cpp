#include "client/popups/WaveFileCheck.h"

#include <QFile>

namespace {

// The chunks before the samples fit in this many bytes in every wave file
// worth playing as an event sound.
constexpr qint64 kHeaderBytes = 4096;

constexpr quint16 kPcm = 1;
constexpr quint16 kFloat = 3;
constexpr quint16 kExtensible = 0xFFFE;

bool IsPlayableFormat(const QByteArray& bytes, qsizetype at, quint32 size) {
    if (size < 16 || at + 16 > bytes.size())
        return false;
    const quint32 format = WaveLittleEndian(bytes, at, 2);
    const quint32 channels = WaveLittleEndian(bytes, at + 2, 2);
    const quint32 rate = WaveLittleEndian(bytes, at + 4, 4);
    const quint32 bits = WaveLittleEndian(bytes, at + 14, 2);
    const bool knownFormat = format == kPcm || format == kFloat || format == kExtensible;
    const bool knownBits = bits == 8 || bits == 16 || bits == 24 || bits == 32;
    return knownFormat && knownBits && channels > 0 && rate > 0;
}

}  // namespace

quint32 WaveLittleEndian(const QByteArray& bytes, qsizetype at, int size) {
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    return value;
}

bool FindWaveChunk(const QByteArray& bytes, const char* id, WaveChunk* chunk) {
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return false;
    const QByteArray wanted(id, 4);
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const quint32 size = WaveLittleEndian(bytes, at + 4, 4);
        if (bytes.mid(at, 4) == wanted) {
            *chunk = {at + 8, size};
            return true;
        }
        // Chunks are padded to an even length.
        at += 8 + static_cast<qsizetype>(size) + (size & 1);
    }
    return false;
}

bool IsPlayableWaveHeader(const QByteArray& start) {
    WaveChunk format;
    WaveChunk data;
    return FindWaveChunk(start, "fmt ", &format) && FindWaveChunk(start, "data", &data) &&
           format.offset < data.offset && IsPlayableFormat(start, format.offset, format.size) &&
           data.size > 0;
}

bool IsPlayableWaveFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && IsPlayableWaveHeader(file.read(kHeaderBytes));
}
