#include "client/calls/CWaveWrapper.h"

#include <new>

#include <QFile>

#include "client/calls/CAudioSinkWaveOutput.h"
#include "client/popups/WaveFileCheck.h"

namespace {

// The format record is the plain 16-byte one; a longer format chunk's
// extra bytes are not read.
constexpr quint32 kFormatRecordBytes = 16;
constexpr quint32 kPcm = 1;
constexpr quint32 kFloat = 3;

QString NotFoundText(const QString& path) {
    return QStringLiteral("아래 경로에서 웨이브 파일을 찾을 수 없습니다.\r\n(%1)").arg(path);
}

QString InvalidFormatText(const QString& path) {
    return QStringLiteral("유효하지 않은 형식의 웨이브 파일입니다.\r\n(%1)").arg(path);
}

void SetError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// The sample format a format record describes; an invalid format for
// anything an output cannot play as it is.
QAudioFormat AudioFormat(const QByteArray& record) {
    const quint32 tag = WaveLittleEndian(record, 0, 2);
    const quint32 channels = WaveLittleEndian(record, 2, 2);
    const quint32 rate = WaveLittleEndian(record, 4, 4);
    const quint32 blockAlign = WaveLittleEndian(record, 12, 2);
    const quint32 bits = WaveLittleEndian(record, 14, 2);
    QAudioFormat::SampleFormat sample = QAudioFormat::Unknown;
    if (tag == kPcm && bits == 8)
        sample = QAudioFormat::UInt8;
    else if (tag == kPcm && bits == 16)
        sample = QAudioFormat::Int16;
    else if (tag == kPcm && bits == 32)
        sample = QAudioFormat::Int32;
    else if (tag == kFloat && bits == 32)
        sample = QAudioFormat::Float;
    QAudioFormat format;
    if (sample == QAudioFormat::Unknown || channels == 0 || rate == 0 ||
        blockAlign != channels * bits / 8)
        return format;
    format.setSampleFormat(sample);
    format.setChannelCount(static_cast<int>(channels));
    format.setSampleRate(static_cast<int>(rate));
    return format;
}

// The format record and samples of a wave file's bytes; false when the
// bytes are no wave form with a full format record and a data chunk of
// samples that all lie in the file.
bool ReadWave(const QByteArray& bytes, QByteArray* format, QByteArray* samples) {
    WaveChunk formatChunk;
    WaveChunk dataChunk;
    if (!FindWaveChunk(bytes, "fmt ", &formatChunk) || formatChunk.size < kFormatRecordBytes ||
        formatChunk.offset + kFormatRecordBytes > bytes.size())
        return false;
    // The samples follow the format.
    if (!FindWaveChunk(bytes, "data", &dataChunk) || dataChunk.offset < formatChunk.offset ||
        dataChunk.size == 0 || dataChunk.offset + qint64(dataChunk.size) > bytes.size())
        return false;
    *format = bytes.mid(formatChunk.offset, kFormatRecordBytes);
    *samples = bytes.mid(dataChunk.offset, dataChunk.size);
    return true;
}

}  // namespace

CWaveWrapper::CWaveWrapper() : CWaveWrapper(std::make_unique<CAudioSinkWaveOutput>()) {}

CWaveWrapper::CWaveWrapper(std::unique_ptr<WaveOutput> output) : m_output(std::move(output)) {}

CWaveWrapper::~CWaveWrapper() {
    Close();
}

bool CWaveWrapper::PlayFile(int device, const QString& path, QString* error) {
    if (Load(path, error) && Open(device, error) && Play(error))
        return true;
    Close();
    return false;
}

bool CWaveWrapper::Load(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(error, NotFoundText(path));
        return false;
    }
    try {
        if (ReadWave(file.readAll(), &m_format, &m_samples))
            return true;
    } catch (const std::bad_alloc&) {
        SetError(error, QStringLiteral("메모리 할당이 실패하였습니다."));
        return false;
    }
    SetError(error, InvalidFormatText(path));
    return false;
}

bool CWaveWrapper::Open(int device, QString* error) {
    m_open = m_format.size() == kFormatRecordBytes && m_output->Open(device, AudioFormat(m_format));
    if (!m_open)
        SetError(error, QStringLiteral("출력 장치를 여는 데 실패하였습니다."));
    return m_open;
}

bool CWaveWrapper::Play(QString* error) {
    if (m_open && m_output->Write(m_samples))
        return true;
    SetError(error, QStringLiteral("웨이브 파일의 재생이 실패하였습니다."));
    Close();
    return false;
}

void CWaveWrapper::Close() {
    if (m_open)
        m_output->Close();
    m_open = false;
    m_format.clear();
    m_samples.clear();
}
