#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/Cp949Codec.h"
#include "platform/IniFile.h"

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

    mode_t mode() const {
        struct stat info {};
        if (::stat(QFile::encodeName(path()).constData(), &info) != 0)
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

}  // namespace
