#include <climits>
#include <set>
#include <thread>
#include <vector>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/CLogFile.h"
#include "platform/Clock.h"
#include "platform/Cp949Codec.h"
#include "platform/Folders.h"

namespace {

using platform::Cp949Codec;

const QByteArray kStamp = "[2026-12-27 13:05:09] ";
const QByteArray kStartLine = kStamp + CLogFile::kStartBanner + "\r\n";
const QByteArray kEndLine = kStamp + CLogFile::kEndBanner + "\r\n";

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QList<QByteArray> Lines(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Every entry below the folder with its contents, to see that nothing changed.
QStringList Snapshot(const QString& folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries << path + u'=' + QString::fromLatin1(ReadAll(path).toHex());
    }
    entries.sort();
    return entries;
}

class CLogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        platform::setClock(&clock_);
        platform::Folders::setProgramFolderOverride(dir_.path());
    }
    void TearDown() override {
        platform::Folders::setProgramFolderOverride(QString());
        platform::setClock(nullptr);
    }
    QString PathOf(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    platform::ManualClock clock_{QDateTime(QDate(2026, 12, 27), QTime(13, 5, 9))};
};

TEST_F(CLogFileTest, WritesBannersAndLinesByteForByte) {
    const QString path = PathOf("a.log");
    {
        CLogFile log;
        log.Open(path, true);
        clock_.advance(1000);
        log.Write("[ INFO ] %s %d", "CMainFrame::OnCreate", 7);
        log.WriteText(QStringLiteral("[ ERROR ] 메신저"));
        log.Close();
    }
    const QByteArray expected = kStartLine +
                                "[2026-12-27 13:05:10] [ INFO ] CMainFrame::OnCreate 7\r\n"
                                "[2026-12-27 13:05:10] [ ERROR ] \xB8\xDE\xBD\xC5\xC0\xFA\r\n"
                                "[2026-12-27 13:05:10] " +
                                CLogFile::kEndBanner + "\r\n";
    EXPECT_EQ(ReadAll(path), expected);
}

TEST_F(CLogFileTest, DestructionClosesWithEndBanner) {
    const QString path = PathOf("a.log");
    {
        CLogFile log;
        log.Open(path, true);
    }
    EXPECT_EQ(ReadAll(path), kStartLine + kEndLine);
}

TEST_F(CLogFileTest, WritesNothingWhileClosed) {
    CLogFile log;
    log.Write("dropped %d", 1);
    log.WriteText(QStringLiteral("dropped"));
    log.Close();
    EXPECT_TRUE(Snapshot(dir_.path()).isEmpty());

    const QString path = PathOf("a.log");
    log.Open(path, true);
    log.Close();
    log.Write("after close");
    EXPECT_EQ(ReadAll(path), kStartLine + kEndLine);
}

TEST_F(CLogFileTest, RelativeNameLiesInProgramFolderAndItsFoldersAreMade) {
    for (const QString& name : {QStringLiteral("log\\Messenger_20261227.log"),
                                QStringLiteral("log/sub/Messenger_20261227.log")}) {
        CLogFile log;
        log.Open(name, true);
        log.Write("x");
        log.Close();
        const QString expected = PathOf(QString(name).replace(u'\\', u'/'));
        EXPECT_TRUE(ReadAll(expected).startsWith(kStartLine)) << name.toStdString();
    }
}

TEST_F(CLogFileTest, ResolvesNamesToPaths) {
    const QString program = platform::Folders::programFolder();
    EXPECT_EQ(CLogFile::ResolvePath("log\\a.log"), program + "log/a.log");
    EXPECT_EQ(CLogFile::ResolvePath("/var/tmp\\log\\a.log"), QString("/var/tmp/log/a.log"));
    EXPECT_EQ(CLogFile::ResolvePath(""), QString());
    EXPECT_EQ(CLogFile::ResolvePath("/" + QString(PATH_MAX, u'a')), QString());
    const QString longest = "/" + QString(PATH_MAX - 2, u'a');
    EXPECT_EQ(CLogFile::ResolvePath(longest), longest);
}

TEST_F(CLogFileTest, AppendKeepsOldLinesAndOverwriteDiscardsThem) {
    const QString path = PathOf("a.log");
    WriteAll(path, "old line\r\n");
    CLogFile log;
    log.Open(path, true);
    log.Close();
    EXPECT_EQ(ReadAll(path), "old line\r\n" + kStartLine + kEndLine);

    log.Open(path, false);
    log.Write("new");
    log.Close();
    EXPECT_EQ(ReadAll(path), kStartLine + kStamp + "new\r\n" + kEndLine);
}

TEST_F(CLogFileTest, LongMessageIsCutSoTheLineKeepsItsEnd) {
    const QString path = PathOf("a.log");
    const QByteArray message(600, 'x');
    CLogFile log;
    log.Open(path, true);
    log.Write("%s", message.constData());
    log.WriteText(QString::fromLatin1(message));
    log.Write("next");
    log.Close();

    const QByteArray cutLine = kStamp + QByteArray(CLogFile::kMaxLineBytes - 24, 'x') + "\r\n";
    ASSERT_EQ(cutLine.size(), 511);
    EXPECT_EQ(ReadAll(path), kStartLine + cutLine + cutLine + kStamp + "next\r\n" + kEndLine);
}

TEST_F(CLogFileTest, KoreanMessageIsCutBetweenCharacters) {
    // 487 bytes are left for the message: an odd count, so a plain byte cut
    // would split the 244th character.
    const QString message(300, u'가');
    const QByteArray encoded = Cp949Codec::encode(message);
    const QString path = PathOf("a.log");
    CLogFile log;
    log.Open(path, true);
    log.WriteText(message);
    log.Write("%s", encoded.constData());
    log.Close();

    const QList<QByteArray> lines = Lines(ReadAll(path));
    ASSERT_EQ(lines.size(), 4);
    for (int i : {1, 2}) {
        const QByteArray& line = lines[i];
        EXPECT_EQ(line.size() + 1, 510);
        EXPECT_TRUE(line.endsWith('\r'));
        const QByteArray text = line.mid(kStamp.size(), line.size() - kStamp.size() - 1);
        EXPECT_EQ(Cp949Codec::decode(text), QString(243, u'가'));
    }
}

TEST_F(CLogFileTest, ClosingTwiceWritesOneEndBanner) {
    const QString path = PathOf("a.log");
    CLogFile log;
    log.Open(path, true);
    log.Close();
    log.Close();
    EXPECT_EQ(ReadAll(path).count(CLogFile::kEndBanner), 1);
}

TEST_F(CLogFileTest, ReopeningClosesTheFirstFileProperly) {
    CLogFile log;
    log.Open(PathOf("first.log"), true);
    log.Open(PathOf("second.log"), true);
    log.Write("to second");
    log.Close();
    EXPECT_EQ(ReadAll(PathOf("first.log")), kStartLine + kEndLine);
    EXPECT_EQ(ReadAll(PathOf("second.log")), kStartLine + kStamp + "to second\r\n" + kEndLine);
}

TEST_F(CLogFileTest, FileThatCannotBeOpenedLeavesLoggingOff) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
    WriteAll(PathOf("plain"), "keep");
    const QStringList before = Snapshot(dir_.path());
    for (const QString& name :
         {PathOf("folder"), PathOf("plain/a.log"), QString(), "/" + QString(PATH_MAX, u'a')}) {
        CLogFile log;
        log.Open(name, true);
        log.Write("dropped");
        log.Close();
        EXPECT_EQ(Snapshot(dir_.path()), before) << name.left(40).toStdString();
    }
}

// The process-wide log of a program that exits with it still open: the END
// banner is written while the program's static objects end, and the program
// must still exit normally.
TEST(CLogFileInstance, ProgramExitEndsTheLogWithTheEndBanner) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("exit.log");
    QProcess program;
    program.start(QStringLiteral(LOG_AT_EXIT_PROGRAM), {path});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    const QList<QByteArray> lines = Lines(ReadAll(path));
    ASSERT_EQ(lines.size(), 3);
    const QRegularExpression stamp(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] $)");
    const QByteArray texts[] = {CLogFile::kStartBanner, "[ INFO ] left open at exit",
                                CLogFile::kEndBanner};
    for (int i = 0; i < 3; ++i) {
        const QByteArray& line = lines[i];
        EXPECT_TRUE(stamp.match(QString::fromLatin1(line.left(kStamp.size()))).hasMatch())
            << line.toStdString();
        EXPECT_EQ(line.mid(kStamp.size()), texts[i] + '\r');
    }
}

class InvalidTimeClock final : public platform::Clock {
public:
    std::uint32_t tickCount() const override { return 0; }
    QDateTime now() const override { return {}; }
};

TEST_F(CLogFileTest, TimeTheClockCannotGivePrintsPlaceholders) {
    InvalidTimeClock invalid;
    platform::setClock(&invalid);
    const QString path = PathOf("a.log");
    CLogFile log;
    log.Open(path, true);
    platform::setClock(&clock_);
    log.Close();
    EXPECT_TRUE(ReadAll(path).startsWith("[0000-00-00 -1:-1:-1] ===="));
}

TEST_F(CLogFileTest, ConcurrentWritersGiveWholeLines) {
    constexpr int kThreads = 8;
    constexpr int kLinesEach = 200;
    const QString path = PathOf("a.log");
    CLogFile log;
    log.Open(path, true);
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&log, t] {
            const QByteArray padding(100 + t * 40, 'p');
            for (int i = 0; i < kLinesEach; ++i) {
                log.Write("thread %d line %d %s", t, i, padding.constData());
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    log.Close();

    const QList<QByteArray> lines = Lines(ReadAll(path));
    ASSERT_EQ(lines.size(), kThreads * kLinesEach + 2);
    const QRegularExpression pattern(R"(^\[2026-12-27 13:05:09\] thread (\d) line (\d+) (p+)\r$)");
    std::set<std::pair<int, int>> seen;
    for (int i = 1; i <= kThreads * kLinesEach; ++i) {
        const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(lines[i]));
        ASSERT_TRUE(match.hasMatch()) << lines[i].toStdString();
        const int thread = match.captured(1).toInt();
        EXPECT_EQ(match.capturedLength(3), 100 + thread * 40);
        seen.insert({thread, match.captured(2).toInt()});
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLinesEach));
}

}  // namespace
