// The popups' event sounds: which file each kind plays and which setting
// silences it, the rule that a sound never cuts another short, the records
// of the popups, and the shipped tones played through Qt Multimedia on a
// sound server of the test's own whose only output is a null sink.

#include <functional>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "client/popups/CPopupWndSoundManager.h"
#include "client/popups/CSoundEffectSink.h"
#include "client/popups/PopupSoundSink.h"
#include "client/popups/WaveFileCheck.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "platform/Folders.h"
#include "tests/client/popups/RecordingSoundSink.h"
#include "tests/support/ScopedEnv.h"

using platform::WindowHandle;

namespace {

const QString kSection = QStringLiteral("MessengerAppInfo");

using RecordingSink = popuptest::RecordingSoundSink;

class CPopupWndSoundManagerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        oldConfig = CEnviromentInfo_::GetConfigFilePath();
        CEnviromentInfo_::SetConfigFilePath(folder.filePath(QStringLiteral("Messenger.Config")));
        manager().SetSink(std::make_unique<RecordingSink>(log));
        manager().Stop();
        log->stops = 0;
    }
    void TearDown() override {
        manager().Stop();
        manager().SetSink(nullptr);
        CEnviromentInfo_::SetConfigFilePath(oldConfig);
    }

    static CPopupWndSoundManager& manager() { return CPopupWndSoundManager::Instance(); }
    void set(const QString& key, const QString& value) {
        ASSERT_TRUE(CIniWriter(CEnviromentInfo_::GetConfigFilePath()).WriteString(kSection, key, value));
    }
    static QString sound(const char* file) {
        return CPopupWndSoundManager::SoundFolder() + QLatin1String(file);
    }
    // Plays kind with nothing sounding before and tells what was played.
    QStringList playAlone(int kind) {
        log->played.clear();
        log->playing = false;
        manager().PlayEventSound(kind, WindowHandle());
        return log->played;
    }

    QTemporaryDir folder;
    QString oldConfig;
    std::shared_ptr<RecordingSink::Log> log = std::make_shared<RecordingSink::Log>();
};

struct KindCase {
    int kind;
    const char* key;  // nullptr: nothing silences it
    const char* file;
};

const KindCase kKinds[] = {
    {0, "NOT_USE_RCV_MESSAGE_SOUND", "alert.wav"},
    {1, "NOT_USE_RCV_FILE_SOUND", "alert.wav"},
    {2, "NOT_USE_MY_LIST_LOGIN_SOUND", "alert.wav"},
    {3, "NOT_USE_WHISPER_SOUND", "alert.wav"},
    {4, nullptr, "alert.wav"},
    {5, nullptr, "alert.wav"},
    {6, nullptr, "alert.wav"},
    {9, "NOT_USE_MF_READ_CONFIRM_SOUND", "alert.wav"},
    {11, nullptr, "alert.wav"},
    {13, "NOT_USE_RCV_GROUP_MESSAGE_SOUND", "alert.wav"},
    {14, "NOT_USE_RCV_GROUP_MESSAGE_SOUND", "emergency.wav"},
    {15, "NOT_USE_NOTIFY_MAIL_SOUND", "alert.wav"},
    {16, nullptr, "alert.wav"},
};

const char* const kEveryKey[] = {
    "NOT_USE_RCV_MESSAGE_SOUND",       "NOT_USE_RCV_FILE_SOUND",
    "NOT_USE_MY_LIST_LOGIN_SOUND",     "NOT_USE_WHISPER_SOUND",
    "NOT_USE_MF_READ_CONFIRM_SOUND",   "NOT_USE_RCV_GROUP_MESSAGE_SOUND",
    "NOT_USE_NOTIFY_MAIL_SOUND",
};

TEST_F(CPopupWndSoundManagerTest, EveryKindPlaysItsFileWhenNothingIsSilenced) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(playAlone(c.kind), QStringList{sound(c.file)});
    }
}

TEST_F(CPopupWndSoundManagerTest, EachSettingSilencesOnlyItsOwnKinds) {
    for (const char* key : kEveryKey) {
        SCOPED_TRACE(key);
        ASSERT_NO_FATAL_FAILURE(set(QLatin1String(key), QStringLiteral("True")));
        for (const KindCase& c : kKinds) {
            SCOPED_TRACE(c.kind);
            const bool silenced = c.key != nullptr && qstrcmp(c.key, key) == 0;
            EXPECT_EQ(playAlone(c.kind).isEmpty(), silenced);
        }
        ASSERT_NO_FATAL_FAILURE(set(QLatin1String(key), QStringLiteral("False")));
    }
}

TEST_F(CPopupWndSoundManagerTest, OnlyTrueInEitherCaseSilences) {
    const struct {
        const char* value;
        bool silenced;
    } cases[] = {{"True", true}, {"true", true}, {"TRUE", false}, {"1", false},
                 {"yes", false}, {"", false},    {"False", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_NO_FATAL_FAILURE(set(QStringLiteral("NOT_USE_RCV_MESSAGE_SOUND"),
                                    QLatin1String(c.value)));
        EXPECT_EQ(playAlone(0).isEmpty(), c.silenced);
    }
}

TEST_F(CPopupWndSoundManagerTest, ASilencedNoteLeavesAFilePopupSounding) {
    ASSERT_NO_FATAL_FAILURE(set(QStringLiteral("NOT_USE_RCV_MESSAGE_SOUND"), QStringLiteral("True")));
    manager().PlayEventSound(0, WindowHandle(7));
    EXPECT_TRUE(log->played.isEmpty());
    manager().PlayEventSound(1, WindowHandle(8));
    EXPECT_EQ(log->played, QStringList{sound("alert.wav")});
    // The silent popup is recorded all the same.
    ASSERT_EQ(manager().Records().size(), 2);
    EXPECT_EQ(manager().Records()[0].kind, 0);
    EXPECT_EQ(manager().Records()[0].window, WindowHandle(7));
}

TEST_F(CPopupWndSoundManagerTest, ASoundAskedForWhileOnePlaysIsDropped) {
    manager().PlayEventSound(0, WindowHandle(1));
    manager().PlayEventSound(0, WindowHandle(2));
    manager().PlayEventSound(14, WindowHandle());
    EXPECT_EQ(log->played, QStringList{sound("alert.wav")});
    EXPECT_EQ(log->stops, 0) << "the sound that plays is never cut short";
    EXPECT_EQ(manager().Records().size(), 3);

    log->playing = false;  // the first tone has ended
    manager().PlayEventSound(14, WindowHandle());
    EXPECT_EQ(log->played, (QStringList{sound("alert.wav"), sound("emergency.wav")}));
}

TEST_F(CPopupWndSoundManagerTest, ClosingAPopupForgetsItsFirstRecordAndLetsTheSoundPlay) {
    manager().PlayEventSound(0, WindowHandle(5));
    manager().PlayEventSound(3, WindowHandle(6));
    manager().PlayEventSound(1, WindowHandle(5));
    manager().OnPopupClosed(WindowHandle(5));
    manager().OnPopupClosed(WindowHandle(99));

    const QList<CPopupWndSoundManager::Record> records = manager().Records();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].kind, 3);
    EXPECT_EQ(records[1].kind, 1);
    EXPECT_EQ(records[1].window, WindowHandle(5));
    EXPECT_TRUE(records[1].played);
    EXPECT_TRUE(log->playing);
    EXPECT_EQ(log->stops, 0);
}

TEST_F(CPopupWndSoundManagerTest, StopAndResetSilenceTheSoundAndForgetEveryRecord) {
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "Reset" : "Stop");
        log->stops = 0;
        manager().PlayEventSound(0, WindowHandle(1));
        manager().PlayEventSound(16, WindowHandle(2));
        reset ? manager().Reset() : manager().Stop();
        EXPECT_EQ(log->stops, 1);
        EXPECT_FALSE(log->playing);
        EXPECT_TRUE(manager().Records().isEmpty());
    }
}

TEST_F(CPopupWndSoundManagerTest, SoundsLieInTheProgramFolder) {
    QTemporaryDir program;
    platform::Folders::setProgramFolderOverride(program.path());
    const QString expected = QDir(program.path()).filePath(QStringLiteral("Sounds/alert.wav"));
    const QStringList played = playAlone(5);
    platform::Folders::setProgramFolderOverride(QString());
    EXPECT_EQ(played, QStringList{expected});
}

// A sound server of the test's own: PulseAudio with a null sink and a
// socket in a folder of the test, which this process's Qt Multimedia is
// pointed at before it first connects.
class NullSoundServer {
public:
    bool Start() {
        if (!folder_.isValid())
            return false;
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty())
            return false;
        socket_ = folder_.filePath(QStringLiteral("native"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), folder_.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder_.path());
        environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), folder_.filePath("runtime"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder_.filePath("config"));
        process_.setProcessEnvironment(environment);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(program,
                       {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                        QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                        QStringLiteral("--disable-shm=yes"), QStringLiteral("-F"),
                        QStringLiteral("/dev/null"),
                        QStringLiteral("--load=module-null-sink sink_name=silent"),
                        QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") +
                            socket_});
        if (!process_.waitForStarted(10000))
            return false;
        QDeadlineTimer deadline(20000);
        while (!QFile::exists(socket_)) {
            if (deadline.hasExpired() || process_.state() != QProcess::Running)
                return false;
            QTest::qWait(20);
        }
        return true;
    }
    QByteArray Address() const { return "unix:" + QFile::encodeName(socket_); }
    ~NullSoundServer() {
        process_.kill();
        process_.waitForFinished(10000);
    }

private:
    QTemporaryDir folder_;
    QString socket_;
    QProcess process_;
};

// One sound server for the whole suite: Qt Multimedia keeps its connection
// to the first server it reaches for the rest of the process, so a server
// per test would leave every test after the first without sound.
class CSoundEffectSinkTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new NullSoundServer;
        if (server->Start())
            address = new testsupport::ScopedEnv("PULSE_SERVER", server->Address());
    }
    static void TearDownTestSuite() {
        delete address;
        address = nullptr;
        delete server;
        server = nullptr;
    }
    void SetUp() override { ASSERT_NE(address, nullptr) << "pulseaudio did not start"; }
    static QString shipped(const char* file) {
        return platform::Folders::programFolder() + QStringLiteral("Sounds/") + QLatin1String(file);
    }
    static bool waitFor(const std::function<bool()>& condition, int milliseconds) {
        QDeadlineTimer deadline(milliseconds);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(10);
        }
        return true;
    }

    static NullSoundServer* server;
    static testsupport::ScopedEnv* address;
};

NullSoundServer* CSoundEffectSinkTest::server = nullptr;
testsupport::ScopedEnv* CSoundEffectSinkTest::address = nullptr;

TEST_F(CSoundEffectSinkTest, PlaysTheShippedTonesToTheirEnd) {
    const QStringList files{shipped("alert.wav"), shipped("emergency.wav")};
    CSoundEffectSink sink(files);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(QFile::exists(file));
        ASSERT_TRUE(waitFor([&] { return sink.IsReady(file); }, 20000));
        EXPECT_FALSE(sink.IsPlaying());
        sink.Play(file);
        EXPECT_TRUE(sink.IsPlaying());
        // Both tones are shorter than a second.
        ASSERT_TRUE(waitFor([&] { return !sink.IsPlaying(); }, 20000));
    }
}

TEST_F(CSoundEffectSinkTest, StopSilencesAPlayingTone) {
    const QString file = shipped("emergency.wav");
    CSoundEffectSink sink({file});
    ASSERT_TRUE(waitFor([&] { return sink.IsReady(file); }, 20000));
    sink.Play(file);
    ASSERT_TRUE(sink.IsPlaying());
    sink.Stop();
    EXPECT_FALSE(sink.IsPlaying());
}

TEST_F(CSoundEffectSinkTest, AMissingOrBrokenFilePlaysNothing) {
    QTemporaryDir folder;
    const QString broken = folder.filePath(QStringLiteral("broken.wav"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF\x10\x00\x00\x00WAVEjunk", 16);
    file.close();
    for (const QString& path : {folder.filePath(QStringLiteral("missing.wav")), broken}) {
        SCOPED_TRACE(path.toStdString());
        CSoundEffectSink sink({path});
        QTest::qWait(200);
        sink.Play(path);
        QTest::qWait(200);
        EXPECT_FALSE(sink.IsReady(path));
        EXPECT_FALSE(sink.IsPlaying());
    }
}

// A quiet wave file of the given length, so a sound surely still plays
// while the test goes on.
QByteArray silentWave(int seconds) {
    constexpr quint32 kRate = 8000;
    const quint32 data = kRate * 2 * static_cast<quint32>(seconds);
    QByteArray bytes("RIFF");
    const auto put = [&bytes](quint32 value, int size) {
        for (int at = 0; at < size; ++at)
            bytes.append(static_cast<char>((value >> (8 * at)) & 0xFF));
    };
    put(36 + data, 4);
    bytes.append("WAVEfmt ");
    for (const auto& [value, size] : {std::pair{16u, 4}, {1u, 2}, {1u, 2}, {kRate, 4},
                                      {kRate * 2, 4}, {2u, 2}, {16u, 2}})
        put(value, size);
    bytes.append("data");
    put(data, 4);
    return bytes + QByteArray(static_cast<qsizetype>(data), '\0');
}

// What reaches Qt Multimedia: only wave files it can play.
TEST(WaveFileCheck, OnlyPlainWaveFilesWithSamplesPass) {
    const QByteArray good = silentWave(1);
    const auto withFormat = [&](quint8 code) {
        QByteArray bytes = good;
        bytes[20] = static_cast<char>(code);
        return bytes;
    };
    QByteArray noSamples = good.left(36) + QByteArray("data\0\0\0\0", 8);
    // A chunk of odd length before the format, padded to an even one.
    QByteArray listFirst =
        good.left(12) + QByteArray("LIST\x03\0\0\0abc\0", 12) + good.mid(12);
    const struct {
        const char* name;
        QByteArray bytes;
        bool playable;
    } cases[] = {
        {"plain samples", good, true},
        {"floating-point samples", withFormat(3), true},
        {"a chunk before the format", listFirst, true},
        {"empty", QByteArray(), false},
        {"a header without chunks", QByteArray("RIFF\x10\0\0\0WAVEjunk", 16), false},
        {"compressed samples", withFormat(2), false},
        {"no data chunk", good.left(36), false},
        {"an empty data chunk", noSamples, false},
        {"not a wave file", QByteArray("ID3\x04\0\0\0\0\0\0") + good, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPlayableWaveHeader(c.bytes), c.playable) << c.name;
    EXPECT_FALSE(IsPlayableWaveFile(QStringLiteral("/nonexistent/alert.wav")));
}

// A source Qt fails to load leaves its loading thread running, and the next
// effect that went would wait for it for ever: such files never reach it.
TEST_F(CSoundEffectSinkTest, ASinkGoesAfterAMissingAndABrokenFile) {
    QTemporaryDir folder;
    const QString broken = folder.filePath(QStringLiteral("broken.wav"));
    const QString good = folder.filePath(QStringLiteral("good.wav"));
    for (const auto& [path, bytes] : {std::pair{broken, QByteArray("RIFF\x10\0\0\0WAVEjunk", 16)},
                                      std::pair{good, silentWave(1)}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    {
        CSoundEffectSink failing({folder.filePath(QStringLiteral("missing.wav")), broken});
        failing.Play(broken);
        QTest::qWait(200);
    }
    auto playing = std::make_unique<CSoundEffectSink>(QStringList{good});
    ASSERT_TRUE(waitFor([&] { return playing->IsReady(good); }, 20000));
    playing->Play(good);
    EXPECT_TRUE(playing->IsPlaying());
    playing.reset();  // returns: the test would stop here otherwise
    SUCCEED();
}

TEST_F(CSoundEffectSinkTest, TheManagerDropsAnUrgentToneWhileANoteSounds) {
    QTemporaryDir program;
    ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("Sounds")));
    const QString alert = program.filePath(QStringLiteral("Sounds/alert.wav"));
    const QString emergency = program.filePath(QStringLiteral("Sounds/emergency.wav"));
    for (const QString& path : {alert, emergency}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.write(silentWave(30)) > 0);
    }
    platform::Folders::setProgramFolderOverride(program.path());
    CPopupWndSoundManager& manager = CPopupWndSoundManager::Instance();
    auto* sink = new CSoundEffectSink({alert});
    manager.SetSink(std::unique_ptr<PopupSoundSink>(sink));
    ASSERT_TRUE(waitFor([&] { return sink->IsReady(alert); }, 20000));

    manager.PlayEventSound(0, WindowHandle(1));
    EXPECT_TRUE(sink->IsPlaying());
    manager.PlayEventSound(CPopupWndSoundManager::kUrgentGroupMessage, WindowHandle(2));
    QTest::qWait(200);
    // The urgent tone would have been loaded for its play; it never was.
    EXPECT_FALSE(sink->IsReady(emergency));
    manager.Stop();
    EXPECT_FALSE(sink->IsPlaying());
    manager.SetSink(nullptr);
    platform::Folders::setProgramFolderOverride(QString());
}

}  // namespace
