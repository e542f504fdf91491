#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/Cp949Codec.h"
#include "platform/IniFile.h"
#include "tests/platform/TestThreads.h"

using platform::Cp949Codec;
using platform::IniFile;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QString path() const { return dir_.filePath(QStringLiteral("Messenger.Config")); }

    void store(const QByteArray& bytes) const {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray stored() const {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }

    mode_t mode() const { return modeOf(path()); }

    static mode_t modeOf(const QString& file) {
        struct stat info {};
        if (::stat(QFile::encodeName(file).constData(), &info) != 0)
            return 0;
        return info.st_mode & 07777;
    }

    IniFile ini() const { return IniFile(path()); }

    QTemporaryDir dir_;
};

TEST_F(IniFileTest, ReadsLikeTheProfileFunctions) {
    store(
        "[MessengerAppInfo]\r\n"
        "SKIN_NAME = 01 \r\n"
        "\tAPP_NAME\t=\t\"quoted value\"\t\r\n"
        "EMPTY=\r\n"
        "LONE_QUOTE=\"\r\n"
        "EQUALS=a=b\r\n"
        "DUP=first\r\n"
        "dup=second\n"
        "  [ Spaced Section ]  \n"
        "K=v\n");
    struct Case {
        const char* section;
        const char* key;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"MessengerAppInfo", "SKIN_NAME", QStringLiteral("01")},
        {"MESSENGERAPPINFO", "skin_name", QStringLiteral("01")},
        {" messengerappinfo ", " Skin_Name ", QStringLiteral("01")},
        {"MessengerAppInfo", "APP_NAME", QStringLiteral("quoted value")},
        {"MessengerAppInfo", "EMPTY", QString()},
        {"MessengerAppInfo", "LONE_QUOTE", QStringLiteral("\"")},
        {"MessengerAppInfo", "EQUALS", QStringLiteral("a=b")},
        {"MessengerAppInfo", "DUP", QStringLiteral("first")},
        {"Spaced Section", "k", QStringLiteral("v")},
        {"MessengerAppInfo", "K", std::nullopt},
        {"Missing", "SKIN_NAME", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini().read(QString::fromLatin1(c.section), QString::fromLatin1(c.key)),
                  c.expected)
            << c.section << "/" << c.key;
    }
}

TEST_F(IniFileTest, MissingFileReadsAsNothing) {
    EXPECT_EQ(ini().read(QStringLiteral("A"), QStringLiteral("B")), std::nullopt);
    EXPECT_TRUE(ini().sections().isEmpty());
    EXPECT_TRUE(ini().keys(QStringLiteral("A")).isEmpty());
}

TEST_F(IniFileTest, JunkLinesAreSkippedOnRead) {
    store(
        QByteArrayLiteral("orphan=before any section\r\n"
                          "[Main]\r\n"
                          "no equals sign here\r\n"
                          "[abc\r\n"
                          "bin\x01"
                          "ary=1\r\n"
                          "nul\0byte=2\r\n"
                          "=no name\r\n"
                          "middle\rcr=3\r\n"
                          "good=yes\r\n"));
    EXPECT_EQ(ini().read(QStringLiteral("Main"), QStringLiteral("good")), QStringLiteral("yes"));
    EXPECT_EQ(ini().read(QStringLiteral("Main"), QStringLiteral("binary")), std::nullopt);
    EXPECT_EQ(ini().keys(QStringLiteral("Main")), QStringList{QStringLiteral("good")});
    EXPECT_EQ(ini().sections(), QStringList{QStringLiteral("Main")});
}

TEST_F(IniFileTest, WriteReplacesTheValueInPlaceAndKeepsEveryOtherByte) {
    const QByteArray before(
        "; kept comment\n"
        "[MessengerAppInfo]\r\n"
        "SKIN_NAME = 01 \r\n"
        "junk without equals\n"
        "TIME_METHOD=0\r\n"
        "\xB8\xDE\xBD\xC5\xC0\xFA junk \xFF\r\n"
        "[MessengerServerInfo]\n"
        "PORT=15000");
    store(before);
    ASSERT_TRUE(ini().write(QStringLiteral("messengerappinfo"), QStringLiteral("skin_name"),
                            QStringLiteral("02")));
    QByteArray expected = before;
    expected.replace("SKIN_NAME = 01 \r\n", "SKIN_NAME =02\r\n");
    EXPECT_EQ(stored(), expected);
}

TEST_F(IniFileTest, NewKeyGoesAfterTheLastKeyOfItsSection) {
    store(
        "[A]\r\n"
        "one=1\r\n"
        "two=2\r\n"
        "comment line\r\n"
        "\r\n"
        "[B]\r\n"
        "x=y\r\n");
    ASSERT_TRUE(ini().write(QStringLiteral("a"), QStringLiteral("three"), QStringLiteral("3")));
    EXPECT_EQ(stored(), QByteArray("[A]\r\n"
                                   "one=1\r\n"
                                   "two=2\r\n"
                                   "three=3\r\n"
                                   "comment line\r\n"
                                   "\r\n"
                                   "[B]\r\n"
                                   "x=y\r\n"));
}

TEST_F(IniFileTest, NewKeyInAnEmptySectionFollowsItsHeader) {
    store("[A]\n\n[B]\nx=y");
    ASSERT_TRUE(ini().write(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(stored(), QByteArray("[A]\nk=v\r\n\n[B]\nx=y"));
}

TEST_F(IniFileTest, MissingSectionIsAppendedOnAFreshLine) {
    struct Case {
        QByteArray before;
        QByteArray expected;
    };
    const Case cases[] = {
        {"[A]\r\nx=y", "[A]\r\nx=y\r\n[New]\r\nk=v\r\n"},
        {"[A]\nx=y\n", "[A]\nx=y\n[New]\r\nk=v\r\n"},
        // A carriage return alone at the end is no line end for the next read.
        {"[A]\r\nx=y\r", "[A]\r\nx=y\r\n[New]\r\nk=v\r\n"},
        {"", "[New]\r\nk=v\r\n"},
    };
    for (const Case& c : cases) {
        store(c.before);
        ASSERT_TRUE(ini().write(QStringLiteral("New"), QStringLiteral("k"), QStringLiteral("v")));
        EXPECT_EQ(stored(), c.expected) << c.before.toStdString();
        EXPECT_EQ(ini().read(QStringLiteral("A"), QStringLiteral("x")),
                  c.before.isEmpty() ? std::nullopt : std::optional(QStringLiteral("y")));
    }
}

TEST_F(IniFileTest, KeyAfterALoneCarriageReturnStaysReadable) {
    store("[A]\r\nx=y\r");
    ASSERT_TRUE(ini().write(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(ini().read(QStringLiteral("A"), QStringLiteral("x")), QStringLiteral("y"));
    EXPECT_EQ(ini().read(QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("v"));
}

TEST_F(IniFileTest, MissingFileIsCreatedForItsOwnerOnly) {
    ASSERT_TRUE(ini().write(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(stored(), QByteArray("[S]\r\nk=v\r\n"));
    EXPECT_EQ(mode(), 0600u);
    // The lock that the programs sharing the file take beside it.
    EXPECT_EQ(modeOf(path() + QStringLiteral(".lock")), 0600u);
}

TEST_F(IniFileTest, ExistingFileKeepsItsMode) {
    store("[S]\r\nk=v\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0640), 0);
    ASSERT_TRUE(ini().write(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("w")));
    EXPECT_EQ(mode(), 0640u);
}

TEST_F(IniFileTest, FileIsReplacedNotRewrittenInPlace) {
    const QByteArray before("[S]\r\nk=old\r\n");
    store(before);
    const QString link = dir_.filePath(QStringLiteral("old-link"));
    ASSERT_EQ(::link(QFile::encodeName(path()).constData(), QFile::encodeName(link).constData()),
              0);
    ASSERT_TRUE(ini().write(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("new")));
    QFile old(link);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), before);
    EXPECT_EQ(stored(), QByteArray("[S]\r\nk=new\r\n"));
}

TEST_F(IniFileTest, KoreanValueIsStoredInCodePage949) {
    const QString value = QStringLiteral("메신저 설정");
    ASSERT_TRUE(ini().write(QStringLiteral("MessengerAppInfo"), QStringLiteral("APP_NAME"), value));
    EXPECT_EQ(stored(), QByteArray("[MessengerAppInfo]\r\nAPP_NAME=\xB8\xDE\xBD\xC5\xC0\xFA "
                                   "\xBC\xB3\xC1\xA4\r\n"));
    EXPECT_EQ(ini().read(QStringLiteral("MessengerAppInfo"), QStringLiteral("APP_NAME")), value);
}

TEST_F(IniFileTest, CaseFoldingNeverTouchesDoubleByteCharacters) {
    // Two different characters whose trail bytes are 'A' and 'a'.
    const QString upperTrail = Cp949Codec::decode(QByteArray("\x81\x41"));
    const QString lowerTrail = Cp949Codec::decode(QByteArray("\x81\x61"));
    ASSERT_NE(upperTrail, lowerTrail);
    ASSERT_TRUE(ini().write(upperTrail, QStringLiteral("k"), QStringLiteral("1")));
    ASSERT_TRUE(ini().write(lowerTrail, QStringLiteral("k"), QStringLiteral("2")));
    EXPECT_EQ(ini().read(upperTrail, QStringLiteral("K")), QStringLiteral("1"));
    EXPECT_EQ(ini().read(lowerTrail, QStringLiteral("K")), QStringLiteral("2"));
    EXPECT_EQ(ini().sections(), (QStringList{upperTrail, lowerTrail}));
}

TEST_F(IniFileTest, ValuesAndNamesThatCannotBeStoredAreRefused) {
    const QByteArray before("[S]\r\nk=v\r\n");
    store(before);
    struct Case {
        QString section;
        QString key;
        QString value;
    };
    const QString s = QStringLiteral("S");
    const QString k = QStringLiteral("k");
    const Case cases[] = {
        {s, k, QStringLiteral("line\r\nbreak")},
        {s, k, QStringLiteral("line\nbreak")},
        {s, k, QStringLiteral("cr\ronly")},
        {s, k, QString::fromUtf16(u"nul\0byte", 8)},
        // Code page 949 has no snowman: it would read back as '?'.
        {s, k, QStringLiteral("snow \u2603 man")},
        {s, QStringLiteral("a=b"), QStringLiteral("v")},
        {s, QStringLiteral("[x]"), QStringLiteral("v")},
        {s, QStringLiteral("  "), QStringLiteral("v")},
        {QString(), k, QStringLiteral("v")},
        {QStringLiteral("two\nlines"), k, QStringLiteral("v")},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ini().write(c.section, c.key, c.value)) << c.key.toStdString();
    }
    EXPECT_EQ(stored(), before);
}

TEST_F(IniFileTest, WriteFailsWhenTheFolderIsMissing) {
    IniFile missing(dir_.filePath(QStringLiteral("no/such/folder/file.ini")));
    EXPECT_FALSE(missing.write(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
}

TEST_F(IniFileTest, RemovesKeysAndSections) {
    store(
        "[A]\r\n"
        "k=1\r\n"
        "other=2\r\n"
        "[B]\r\n"
        "k=3\r\n"
        "[a]\r\n"
        "K=4\r\n");
    ASSERT_TRUE(ini().removeKey(QStringLiteral("a"), QStringLiteral("K")));
    EXPECT_EQ(stored(), QByteArray("[A]\r\nother=2\r\n[B]\r\nk=3\r\n[a]\r\n"));
    ASSERT_TRUE(ini().removeKey(QStringLiteral("A"), QStringLiteral("absent")));
    ASSERT_TRUE(ini().removeSection(QStringLiteral("A")));
    EXPECT_EQ(stored(), QByteArray("[B]\r\nk=3\r\n"));
    EXPECT_EQ(ini().sections(), QStringList{QStringLiteral("B")});

    IniFile missing(dir_.filePath(QStringLiteral("absent.ini")));
    EXPECT_TRUE(missing.removeKey(QStringLiteral("A"), QStringLiteral("k")));
    EXPECT_TRUE(missing.removeSection(QStringLiteral("A")));
    EXPECT_FALSE(QFile::exists(missing.path()));
}

TEST_F(IniFileTest, ListsSectionsAndKeysInFileOrderOnce) {
    store(
        "[Second]\r\n"
        "b=1\r\n"
        "A=2\r\n"
        "B=3\r\n"
        "[First]\r\n"
        "z=1\r\n"
        "[second]\r\n"
        "c=4\r\n");
    EXPECT_EQ(ini().sections(), (QStringList{QStringLiteral("Second"), QStringLiteral("First")}));
    EXPECT_EQ(ini().keys(QStringLiteral("SECOND")),
              (QStringList{QStringLiteral("b"), QStringLiteral("A")}));
}

TEST_F(IniFileTest, ConcurrentWritersOfOneFileLoseNoKey) {
    constexpr int kThreads = 4;
    constexpr int kKeysEach = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kKeysEach; ++i) {
                EXPECT_TRUE(ini().write(QStringLiteral("S"), QStringLiteral("k%1_%2").arg(t).arg(i),
                                        QString::number(i)));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(ini().keys(QStringLiteral("S")).size(), kThreads * kKeysEach);
}

TEST_F(IniFileTest, LeadingByteOrderMarkIsSkippedOnReadAndKeptOnWrite) {
    const QByteArray mark("\xEF\xBB\xBF");
    store(mark + "[MessengerAppInfo]\r\nSKIN_NAME=01\r\n");
    EXPECT_EQ(ini().read(QStringLiteral("MessengerAppInfo"), QStringLiteral("SKIN_NAME")),
              QStringLiteral("01"));
    EXPECT_EQ(ini().sections(), QStringList{QStringLiteral("MessengerAppInfo")});

    ASSERT_TRUE(ini().write(QStringLiteral("MessengerAppInfo"), QStringLiteral("SKIN_NAME"),
                            QStringLiteral("02")));
    ASSERT_TRUE(ini().write(QStringLiteral("MessengerAppInfo"), QStringLiteral("TIME_METHOD"),
                            QStringLiteral("0")));
    EXPECT_EQ(stored(), mark + "[MessengerAppInfo]\r\nSKIN_NAME=02\r\nTIME_METHOD=0\r\n");

    store(mark);
    ASSERT_TRUE(ini().write(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(stored(), mark + "[S]\r\nk=v\r\n");
}

// Every value that can be written reads back exactly as written; those the
// reader would trim or unquote are stored inside one more pair of quotes.
TEST_F(IniFileTest, WrittenValuesReadBackUnchanged) {
    struct Case {
        QString value;
        QByteArray line;
    };
    const Case cases[] = {
        {QString(), "k="},
        {QStringLiteral(" "), "k=\" \""},
        {QStringLiteral("\t"), "k=\"\t\""},
        {QStringLiteral("\""), "k=\""},
        {QStringLiteral("\"\""), "k=\"\"\"\""},
        {QStringLiteral("a\"b"), "k=a\"b"},
        {QStringLiteral("\"open"), "k=\"open"},
        {QStringLiteral("close\""), "k=close\""},
        {QStringLiteral("\"a\" b"), "k=\"a\" b"},
        {QStringLiteral("  padded  "), "k=\"  padded  \""},
        {QStringLiteral("lead"), "k=lead"},
        {QStringLiteral(" lead"), "k=\" lead\""},
        {QStringLiteral("trail "), "k=\"trail \""},
        {QStringLiteral("\"quoted\""), "k=\"\"quoted\"\""},
        {QStringLiteral(" \"quoted\" "), "k=\" \"quoted\" \""},
        {QStringLiteral("메신저 설정"), "k=\xB8\xDE\xBD\xC5\xC0\xFA \xBC\xB3\xC1\xA4"},
        {QStringLiteral(" 메신저 "), "k=\" \xB8\xDE\xBD\xC5\xC0\xFA \""},
    };
    for (const Case& c : cases) {
        store("[S]\r\nk=old\r\n");
        ASSERT_TRUE(ini().write(QStringLiteral("S"), QStringLiteral("k"), c.value))
            << c.value.toStdString();
        EXPECT_EQ(ini().read(QStringLiteral("S"), QStringLiteral("k")), c.value)
            << c.value.toStdString();
        EXPECT_EQ(stored(), "[S]\r\n" + c.line + "\r\n") << c.value.toStdString();
    }
}

TEST_F(IniFileTest, WriteFailsAndKeepsAFileThatCannotBeRead) {
    // A folder where the file should be cannot be read, even as root.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("Messenger.Config")));
    EXPECT_FALSE(ini().write(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_FALSE(ini().removeKey(QStringLiteral("S"), QStringLiteral("k")));
    EXPECT_TRUE(QFileInfo(path()).isDir());
    ASSERT_TRUE(QDir(dir_.path()).rmdir(QStringLiteral("Messenger.Config")));

    // Nor can a link that points to itself.
    ASSERT_EQ(::symlink("Messenger.Config", QFile::encodeName(path()).constData()), 0);
    EXPECT_FALSE(ini().write(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    ASSERT_TRUE(QFile::remove(path()));

    if (::geteuid() == 0)
        return;  // root reads a file whatever its mode
    const QByteArray before("[S]\r\nk=old\r\nother=1\r\n");
    store(before);
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0200), 0);
    EXPECT_EQ(ini().read(QStringLiteral("S"), QStringLiteral("other")), std::nullopt);
    EXPECT_FALSE(ini().write(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("new")));
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0600), 0);
    EXPECT_EQ(stored(), before);
}

// The concurrency tests below run other programs that change the file while
// this one reads or writes it: their counts keep them to a few seconds, and
// they check what was kept, not how long it took.
class IniFileProgramsTest : public IniFileTest {
protected:
    static constexpr int kWrites = 200;

    const QString kKept = QStringLiteral("Kept");
    const QString kShared = QStringLiteral("Shared");

    // A peer program that writes kWrites values once it is told to go.
    void startPeer(QProcess& peer, const QString& key, const QString& value) const {
        peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        peer.start(QStringLiteral(TESSALY_INI_PEER),
                   {path(), kShared, key, value, QString::number(kWrites)});
        ASSERT_TRUE(peer.waitForStarted(platform::test::kBoundMs));
    }

    static void go(QProcess& peer) {
        peer.write("go\n");
        ASSERT_TRUE(peer.waitForBytesWritten(platform::test::kBoundMs));
    }

    // True when the peer wrote all its values.
    static bool finished(QProcess& peer) {
        if (peer.state() != QProcess::NotRunning &&
            !peer.waitForFinished(platform::test::kBoundMs)) {
            peer.kill();
            peer.waitForFinished(platform::test::kBoundMs);
            return false;
        }
        return peer.exitStatus() == QProcess::NormalExit && peer.exitCode() == 0;
    }

    // Keys that no program of the test touches.
    void storeKeptKeys() const { store("[Kept]\r\nfirst=1\r\nsecond=2\r\n"); }

    void expectKeptKeys() const {
        EXPECT_EQ(ini().read(kKept, QStringLiteral("first")), QStringLiteral("1"));
        EXPECT_EQ(ini().read(kKept, QStringLiteral("second")), QStringLiteral("2"));
    }

    // Every key <prefix>0 .. <prefix>(count-1) holds its number.
    void expectKeys(const QString& prefix, int count) const {
        int missing = 0;
        for (int i = 0; i < count; ++i) {
            if (ini().read(kShared, prefix + QString::number(i)) != QString::number(i))
                ++missing;
        }
        EXPECT_EQ(missing, 0) << prefix.toStdString();
    }
};

TEST_F(IniFileProgramsTest, WritersInTwoProgramsLoseNoKey) {
    storeKeptKeys();
    QProcess first;
    QProcess second;
    startPeer(first, QStringLiteral("a%1"), QStringLiteral("%1"));
    startPeer(second, QStringLiteral("b%1"), QStringLiteral("%1"));
    go(first);
    go(second);
    ASSERT_TRUE(finished(first));
    ASSERT_TRUE(finished(second));

    EXPECT_EQ(ini().keys(kShared).size(), 2 * kWrites);
    expectKeys(QStringLiteral("a"), kWrites);
    expectKeys(QStringLiteral("b"), kWrites);
    expectKeptKeys();
}

TEST_F(IniFileProgramsTest, WritersOfOneKeyInTwoProgramsLeaveAWholeFile) {
    storeKeptKeys();
    QProcess first;
    QProcess second;
    startPeer(first, QStringLiteral("key"), QStringLiteral("a%1"));
    startPeer(second, QStringLiteral("key"), QStringLiteral("b%1"));
    go(first);
    go(second);
    ASSERT_TRUE(finished(first));
    ASSERT_TRUE(finished(second));

    // The program that wrote last left its last value.
    const QString last = QString::number(kWrites - 1);
    const std::optional<QString> value = ini().read(kShared, QStringLiteral("key"));
    ASSERT_TRUE(value == u'a' + last || value == u'b' + last) << value.value_or("-").toStdString();
    EXPECT_EQ(stored(),
              "[Kept]\r\nfirst=1\r\nsecond=2\r\n[Shared]\r\nkey=" + value->toLatin1() + "\r\n");
}

// While another program replaces the file again and again, every read finds
// a key that nobody changes, and writes of this program keep every key.
TEST_F(IniFileProgramsTest, ReadsAndWritesBesideAWriterInAnotherProgramMissNothing) {
    storeKeptKeys();
    QProcess peer;
    startPeer(peer, QStringLiteral("peer%1"), QStringLiteral("%1"));
    go(peer);

    constexpr int kOwnWrites = 100;
    int reads = 0;
    int misses = 0;
    int ownWrites = 0;
    const QDeadlineTimer deadline(platform::test::kBoundMs);
    while ((ownWrites < kOwnWrites || peer.state() != QProcess::NotRunning) &&
           !deadline.hasExpired()) {
        ++reads;
        if (ini().read(kKept, QStringLiteral("first")) != QStringLiteral("1"))
            ++misses;
        if (ownWrites < kOwnWrites) {
            EXPECT_TRUE(ini().write(kShared, QStringLiteral("own%1").arg(ownWrites),
                                    QString::number(ownWrites)));
            ++ownWrites;
        }
        peer.waitForFinished(0);
    }
    ASSERT_TRUE(finished(peer));

    EXPECT_EQ(misses, 0) << "of " << reads << " reads";
    expectKeptKeys();
    expectKeys(QStringLiteral("peer"), kWrites);
    expectKeys(QStringLiteral("own"), kOwnWrites);
}

}  // namespace
