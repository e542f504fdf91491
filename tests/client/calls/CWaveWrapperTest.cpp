#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "client/calls/CAudioSinkWaveOutput.h"
#include "client/calls/CWaveWrapper.h"

namespace {

// An output that records what it was given instead of sounding.
class RecordingWaveOutput : public WaveOutput {
public:
    struct Record {
        int device = 0;
        QAudioFormat format;
        QByteArray played;
        std::vector<Event> events;
        bool open = false;
    };

    explicit RecordingWaveOutput(Record* record) : m_record(record) {
        SetEventHandler([record](Event event) { record->events.push_back(event); });
    }

    bool Open(int device, const QAudioFormat& format) override {
        if (!format.isValid())
            return false;
        *m_record = {device, format, {}, {}, true};
        return true;
    }
    bool Write(const QByteArray& samples) override {
        if (!m_record->open || m_playing)
            return false;
        m_record->played = samples;
        m_playing = true;
        Report(Event::Started);
        return true;
    }
    void Close() override {
        m_record->open = false;
        if (m_playing)
            Report(Event::Stopped);
        m_playing = false;
    }
    bool IsPlaying() const override { return m_playing; }

    // The device has played the last sample.
    void PlayOut() {
        m_playing = false;
        Report(Event::Finished);
    }

private:
    Record* m_record;
    bool m_playing = false;
};

void Put(QByteArray* bytes, quint32 value, int size) {
    for (int at = 0; at < size; ++at)
        bytes->append(static_cast<char>((value >> (8 * at)) & 0xFF));
}

QByteArray Chunk(const QByteArray& id, const QByteArray& content) {
    QByteArray bytes = id;
    Put(&bytes, static_cast<quint32>(content.size()), 4);
    bytes += content;
    if (content.size() & 1)
        bytes += '\0';
    return bytes;
}

QByteArray FormatRecord(quint32 tag, quint32 channels, quint32 rate, quint32 bits) {
    QByteArray record;
    const quint32 block = channels * bits / 8;
    for (const auto& [value, size] : {std::pair{tag, 2}, {channels, 2}, {rate, 4},
                                      {rate * block, 4}, {block, 2}, {bits, 2}})
        Put(&record, value, size);
    return record;
}

QByteArray Riff(const QByteArray& chunks) {
    QByteArray bytes("RIFF");
    Put(&bytes, static_cast<quint32>(4 + chunks.size()), 4);
    return bytes + "WAVE" + chunks;
}

// Samples that differ from each other, so a shifted or cut copy shows.
QByteArray Samples(int count) {
    QByteArray samples;
    for (int i = 0; i < count; ++i)
        samples += static_cast<char>(i * 7 + 3);
    return samples;
}

const QByteArray kPcm16 = FormatRecord(1, 1, 8000, 16);
const QByteArray kSamples = Samples(400);
const QByteArray kGood = Riff(Chunk("fmt ", kPcm16) + Chunk("data", kSamples));

class CWaveWrapperTest : public ::testing::Test {
protected:
    QString Write(const QByteArray& bytes) {
        const QString path = m_dir.filePath(QStringLiteral("sound%1.wav").arg(++m_files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    RecordingWaveOutput::Record m_record;
    RecordingWaveOutput* m_output = new RecordingWaveOutput(&m_record);
    CWaveWrapper m_wrapper{std::unique_ptr<WaveOutput>(m_output)};
    QTemporaryDir m_dir;
    int m_files = 0;
};

QString Invalid(const QString& path) {
    return QStringLiteral("유효하지 않은 형식의 웨이브 파일입니다.\r\n(%1)").arg(path);
}
const QString kOpenFailed = QStringLiteral("출력 장치를 여는 데 실패하였습니다.");

// What plays and what is refused, and with which text.
TEST_F(CWaveWrapperTest, PlaysGoodFilesAndRefusesBrokenOnes) {
    const QByteArray pcm16 = Chunk("fmt ", kPcm16);
    const QByteArray data = Chunk("data", kSamples);
    QByteArray dataPastEnd = kGood;
    dataPastEnd.chop(1);
    QByteArray hugeFormatSize = kGood;
    hugeFormatSize[18] = '\x7f';
    QByteArray shortFormat = Chunk("fmt ", kPcm16.left(14));
    // A longer format chunk: only its first 16 bytes are the record.
    QByteArray longFormat = Chunk("fmt ", kPcm16 + QByteArray("\x02\0\xAA\xBB", 4));
    const struct {
        const char* name;
        QByteArray bytes;
        bool plays;
        bool invalid;  // refused by Load (else by Open)
    } cases[] = {
        {"16-bit samples", kGood, true, false},
        {"8-bit stereo", Riff(Chunk("fmt ", FormatRecord(1, 2, 11025, 8)) + data), true, false},
        {"floating-point samples", Riff(Chunk("fmt ", FormatRecord(3, 1, 44100, 32)) + data), true,
         false},
        {"a longer format chunk", Riff(longFormat + data), true, false},
        {"an odd chunk before the format", Riff(Chunk("LIST", "abc") + pcm16 + data), true, false},
        {"an empty file", QByteArray(), false, true},
        {"a truncated header", kGood.left(30), false, true},
        {"no data chunk", Riff(pcm16), false, true},
        {"no format chunk", Riff(data), false, true},
        {"data before the format", Riff(data + pcm16), false, true},
        {"a format chunk shorter than the record", Riff(shortFormat + data), false, true},
        {"a format size that skips the data", hugeFormatSize, false, true},
        {"data past the end of the file", dataPastEnd, false, true},
        {"zero-length data", Riff(pcm16 + Chunk("data", {})), false, true},
        {"not a wave form", QByteArray("RIFX") + kGood.mid(4), false, true},
        {"compressed samples", Riff(Chunk("fmt ", FormatRecord(2, 1, 8000, 4)) + data), false,
         false},
        {"24-bit samples", Riff(Chunk("fmt ", FormatRecord(1, 1, 8000, 24)) + data), false, false},
        {"no channels", Riff(Chunk("fmt ", FormatRecord(1, 0, 8000, 16)) + data), false, false},
    };
    for (const auto& c : cases) {
        const QString path = Write(c.bytes);
        QString error;
        m_record = {};
        EXPECT_EQ(m_wrapper.PlayFile(2, path, &error), c.plays) << c.name;
        if (c.plays) {
            EXPECT_EQ(m_record.device, 2) << c.name;
            EXPECT_EQ(m_record.played, kSamples) << c.name;
            EXPECT_TRUE(error.isEmpty()) << c.name;
        } else {
            EXPECT_EQ(error, c.invalid ? Invalid(path) : kOpenFailed) << c.name;
            EXPECT_TRUE(m_record.played.isEmpty()) << c.name;
            EXPECT_TRUE(m_wrapper.Samples().isEmpty()) << c.name;
        }
        m_wrapper.Close();
    }
}

TEST_F(CWaveWrapperTest, GivesTheOutputTheFileFormat) {
    const struct {
        QByteArray record;
        QAudioFormat::SampleFormat sample;
        int channels;
        int rate;
    } cases[] = {
        {FormatRecord(1, 1, 8000, 16), QAudioFormat::Int16, 1, 8000},
        {FormatRecord(1, 2, 22050, 8), QAudioFormat::UInt8, 2, 22050},
        {FormatRecord(1, 2, 48000, 32), QAudioFormat::Int32, 2, 48000},
        {FormatRecord(3, 6, 96000, 32), QAudioFormat::Float, 6, 96000},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(m_wrapper.PlayFile(WaveOutput::kDefaultDevice,
                                       Write(Riff(Chunk("fmt ", c.record) + Chunk("data", kSamples))),
                                       nullptr));
        EXPECT_EQ(m_wrapper.Format(), c.record);
        EXPECT_EQ(m_record.device, WaveOutput::kDefaultDevice);
        EXPECT_EQ(m_record.format.sampleFormat(), c.sample);
        EXPECT_EQ(m_record.format.channelCount(), c.channels);
        EXPECT_EQ(m_record.format.sampleRate(), c.rate);
        m_wrapper.Close();
    }
}

TEST_F(CWaveWrapperTest, AMissingFileIsNamedInTheText) {
    const QString path = m_dir.filePath(QStringLiteral("없는 소리.wav"));
    QString error;
    EXPECT_FALSE(m_wrapper.PlayFile(0, path, &error));
    EXPECT_EQ(error,
              QStringLiteral("아래 경로에서 웨이브 파일을 찾을 수 없습니다.\r\n(%1)").arg(path));
    EXPECT_FALSE(m_record.open);
}

// Play returns while the sound goes on; Close ends it, or it plays out.
TEST_F(CWaveWrapperTest, ReportsStartStopAndEnd) {
    using Event = WaveOutput::Event;
    ASSERT_TRUE(m_wrapper.PlayFile(0, Write(kGood), nullptr));
    EXPECT_TRUE(m_output->IsPlaying());
    EXPECT_EQ(m_record.events, std::vector<Event>{Event::Started});
    m_wrapper.Close();
    EXPECT_FALSE(m_output->IsPlaying());
    EXPECT_FALSE(m_record.open);
    EXPECT_TRUE(m_wrapper.Samples().isEmpty());
    EXPECT_EQ(m_record.events, (std::vector<Event>{Event::Started, Event::Stopped}));

    ASSERT_TRUE(m_wrapper.PlayFile(0, Write(kGood), nullptr));
    m_output->PlayOut();
    m_wrapper.Close();
    EXPECT_EQ(m_record.events, (std::vector<Event>{Event::Started, Event::Finished}));
}

TEST_F(CWaveWrapperTest, PlayNeedsAnOpenDevice) {
    QString error;
    EXPECT_FALSE(m_wrapper.Play(&error));
    EXPECT_EQ(error, QStringLiteral("웨이브 파일의 재생이 실패하였습니다."));
    ASSERT_TRUE(m_wrapper.Load(Write(kGood), &error));
    EXPECT_FALSE(m_wrapper.Play(&error));
    EXPECT_TRUE(m_record.played.isEmpty());
    EXPECT_TRUE(m_wrapper.Samples().isEmpty());
}

// Through Qt Multimedia: a device that is not there cannot be opened.
TEST_F(CWaveWrapperTest, TheSoundOutputRefusesAnUnknownDevice) {
    CWaveWrapper wrapper;
    QString error;
    EXPECT_FALSE(wrapper.PlayFile(10000, Write(kGood), &error));
    EXPECT_EQ(error, kOpenFailed);
    CAudioSinkWaveOutput output;
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Int16);
    format.setChannelCount(1);
    format.setSampleRate(8000);
    EXPECT_FALSE(output.Open(-5, format));
    EXPECT_FALSE(output.Write(kSamples));
    EXPECT_FALSE(output.IsPlaying());
}

}  // namespace
