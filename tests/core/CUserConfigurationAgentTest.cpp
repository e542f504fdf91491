#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/CDBEmulator.h"
#include "core/CUserConfigurationAgent.h"
#include "core/CUtil.h"
#include "core/TextCipher.h"
#include "platform/Cp949Codec.h"
#include "platform/Folders.h"

namespace {

using FontInfo = CUserConfigurationAgent::FontInfo;

QByteArray Enciphered(const QString& plain) {
    QString cipher;
    SeedEncryptString(plain, cipher);
    return cipher.toLatin1();
}

QString Deciphered(const QByteArray& line) {
    QString plain;
    EXPECT_TRUE(SeedDecryptString(QString::fromLatin1(line), plain));
    return plain;
}

// The data folder is a fresh folder of the test; the server's SMS setting
// comes from the directory.
class OptionsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir(root_.path()).mkdir(QStringLiteral("data")));
        platform::Folders::setProgramFolderOverride(dataFolder());
        CDBEmulator::Instance().Clear();
    }
    void TearDown() override {
        CDBEmulator::Instance().Clear();
        platform::Folders::setProgramFolderOverride(QString());
    }

    void setSmsEnabled(bool enabled) {
        ASSERT_TRUE(CDBEmulator::Instance().AddConfigurationInfo(
            enabled ? QStringLiteral("USE_SMS:Y") : QStringLiteral("USE_SMS:N")));
    }
    QString dataFolder() const { return root_.filePath(QStringLiteral("data")) + u'/'; }
    QString path(const QString& user) const { return dataFolder() + user + QStringLiteral(".cfg"); }
    QByteArray fileBytes(const QString& user) const {
        QFile file(path(user));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path(user).toStdString();
        return file.readAll();
    }
    // The lines without their CR LF (the exact bytes are checked apart).
    QList<QByteArray> fileLines(const QString& user) const {
        QByteArray bytes = fileBytes(user);
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        bytes.chop(2);
        QList<QByteArray> lines = bytes.split('\n');
        for (QByteArray& line : lines) {
            if (line.endsWith('\r'))
                line.chop(1);
        }
        return lines;
    }
    void writeFile(const QString& user, const QByteArray& bytes) {
        QFile file(path(user));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // Saves `agent` for `user` and loads the file into a fresh agent.
    void roundTrip(CUserConfigurationAgent& agent, CUserConfigurationAgent& reloaded) {
        ASSERT_TRUE(agent.Save());
        ASSERT_TRUE(reloaded.Load(QStringLiteral("hong")));
    }

    QTemporaryDir root_;
    CUserConfigurationAgent agent_;
};

TEST_F(OptionsFileTest, AUserWithoutAFileGetsTheDefaults) {
    ASSERT_TRUE(agent_.Load(QStringLiteral("hong")));
    EXPECT_TRUE(agent_.IsLoaded());
    EXPECT_FALSE(agent_.GetListFilter());
    EXPECT_EQ(agent_.GetUserValue(QStringLiteral("친구")),
              CUserConfigurationAgent::kGroupCollapsed);
    EXPECT_FALSE(agent_.GetFlagA());
    EXPECT_FALSE(agent_.GetFlagB());
    EXPECT_EQ(agent_.GetText(), QString());
    const FontInfo font = agent_.GetFontInfo();
    EXPECT_EQ(font.face, QStringLiteral("굴림"));
    EXPECT_EQ(font.size, 100);
    EXPECT_EQ(font.charset, 129);
    EXPECT_EQ(font, FontInfo{});
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("hong"))));
}

TEST_F(OptionsFileTest, AnEmptyUserIdIsRefused) {
    EXPECT_FALSE(agent_.Load(QString()));
    EXPECT_FALSE(agent_.IsLoaded());
}

TEST_F(OptionsFileTest, SaveWithNoUserLoadedTouchesNoFile) {
    agent_.SetListFilter(true);
    EXPECT_FALSE(agent_.Save());
    EXPECT_TRUE(QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(OptionsFileTest, SaveWritesTheFiveLinesExactly) {
    ASSERT_TRUE(agent_.Load(QStringLiteral("hong")));
    agent_.SetListFilter(true);
    agent_.SetUserValue(QStringLiteral("가족"), CUserConfigurationAgent::kGroupExpanded);
    agent_.SetUserValue(QStringLiteral("Team"), CUserConfigurationAgent::kGroupCollapsed);
    // "똠" lies before "가" in code page 949 (after it in Unicode).
    agent_.SetUserValue(QStringLiteral("똠방"), CUserConfigurationAgent::kGroupExpanded);
    agent_.SetFlagB(true);
    agent_.SetText(QStringLiteral("자리를 비웠습니다."));
    agent_.SetFontInfo({QStringLiteral("바탕"), 120, 255, 0, 1, 1, 0, 129});
    ASSERT_TRUE(agent_.Save());

    const QString answer =
        QStringLiteral("1||0||바탕||120||255||0||1||1||0||129||자리를 비웠습니다.");
    const QByteArray expected =
        "1\r\n" + platform::Cp949Codec::encode(QStringLiteral("Team|6||똠방|7||가족|7||")) +
        "\r\n"
        "\r\n"
        "\r\n" +
        Enciphered(answer) + "\r\n";
    EXPECT_EQ(fileBytes(QStringLiteral("hong")), expected);
    EXPECT_EQ(QFileInfo(path(QStringLiteral("hong"))).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

TEST_F(OptionsFileTest, AnEmptyAgentWritesTheDefaultAnswerLine) {
    ASSERT_TRUE(agent_.Load(QStringLiteral("kim")));
    ASSERT_TRUE(agent_.Save());
    const QList<QByteArray> lines = fileLines(QStringLiteral("kim"));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "0");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(Deciphered(lines[4]), QStringLiteral("0||0||굴림||100||0||0||0||0||0||129||"));
}

TEST_F(OptionsFileTest, EverythingReadsBack) {
    ASSERT_TRUE(agent_.Load(QStringLiteral("hong")));
    agent_.SetListFilter(true);
    agent_.SetUserValue(QStringLiteral("친구"), 7);
    agent_.SetUserValue(QStringLiteral("거래처"), 6);
    agent_.SetFlagA(true);
    agent_.SetText(QStringLiteral("회의 중입니다.\r\n곧 연락드리겠습니다."));
    const FontInfo font{QStringLiteral("맑은 고딕"), 90, 0x00FF8000, 1, 1, 1, 1, 0};
    agent_.SetFontInfo(font);

    CUserConfigurationAgent reloaded;
    roundTrip(agent_, reloaded);
    EXPECT_TRUE(reloaded.GetListFilter());
    EXPECT_EQ(reloaded.GetUserValue(QStringLiteral("친구")), 7);
    EXPECT_EQ(reloaded.GetUserValue(QStringLiteral("거래처")), 6);
    EXPECT_TRUE(reloaded.GetFlagA());
    EXPECT_FALSE(reloaded.GetFlagB());
    EXPECT_EQ(reloaded.GetText(), QStringLiteral("회의 중입니다.\r\n곧 연락드리겠습니다."));
    EXPECT_EQ(reloaded.GetFontInfo(), font);
}

TEST_F(OptionsFileTest, AnswerTextsWithBarsReadBackWhole) {
    const QString texts[] = {
        QStringLiteral("a||b"),
        QStringLiteral("||"),
        QStringLiteral("끝||"),
        QStringLiteral("||앞"),
        QStringLiteral("|"),
        QStringLiteral("a|||b"),
        QStringLiteral("x||y||z||w||v||u||t||s||r||q||p"),
        QString(),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_TRUE(agent_.Load(QStringLiteral("hong")));
        agent_.SetFlagB(true);
        agent_.SetText(text);
        CUserConfigurationAgent reloaded;
        roundTrip(agent_, reloaded);
        EXPECT_EQ(reloaded.GetText(), text);
        EXPECT_TRUE(reloaded.GetFlagB());
        EXPECT_EQ(reloaded.GetFontInfo(), FontInfo{});

        // A reader that splits the whole line at "||" still finds the ten
        // fields in their places.
        QStringList pieces;
        CUtil::SplitString(Deciphered(fileLines(QStringLiteral("hong"))[4]), QStringLiteral("||"),
                           pieces, true);
        ASSERT_GE(pieces.size(), 10);
        EXPECT_EQ(pieces.mid(0, 10),
                  QStringList({"1", "0", "굴림", "100", "0", "0", "0", "0", "0", "129"}));
    }
}

TEST_F(OptionsFileTest, GroupNamesWithBarsReadBackWhole) {
    const QString names[] = {
        QStringLiteral("a|b"), QStringLiteral("a||b"),  QStringLiteral("끝|"),
        QStringLiteral("|앞"), QStringLiteral("|"),     QStringLiteral("a|1"),
        QStringLiteral("||"),  QStringLiteral("plain"),
    };
    ASSERT_TRUE(agent_.Load(QStringLiteral("hong")));
    int state = 10;
    for (const QString& name : names)
        agent_.SetUserValue(name, ++state);
    CUserConfigurationAgent reloaded;
    roundTrip(agent_, reloaded);
    state = 10;
    for (const QString& name : names)
        EXPECT_EQ(reloaded.GetUserValue(name), ++state) << name.toStdString();
    EXPECT_EQ(reloaded.GetUserValue(QStringLiteral("a")), CUserConfigurationAgent::kGroupCollapsed);
}

TEST_F(OptionsFileTest, GroupLinesOfTheUsualWriterRead) {
    writeFile(QStringLiteral("hong"),
              platform::Cp949Codec::encode(QStringLiteral(
                  "1\r\n친구|7||가족|6||친구|6|||5||팀|-3||숫자|0012||\r\n\r\n\r\n")));
    ASSERT_TRUE(agent_.Load(QStringLiteral("hong")));
    EXPECT_TRUE(agent_.GetListFilter());
    EXPECT_EQ(agent_.GetUserValue(QStringLiteral("친구")), 7);  // the first state stands
    EXPECT_EQ(agent_.GetUserValue(QStringLiteral("가족")), 6);
    EXPECT_EQ(agent_.GetUserValue(QStringLiteral("팀")), -3);
    EXPECT_EQ(agent_.GetUserValue(QStringLiteral("숫자")), 12);
    EXPECT_EQ(agent_.GetUserValue(QString()), CUserConfigurationAgent::kGroupCollapsed);
    EXPECT_EQ(agent_.GetFontInfo(), FontInfo{});
}

TEST_F(OptionsFileTest, AGroupNameWithALineBreakIsNotWrittenAndSpoilsNoOtherLine) {
    ASSERT_TRUE(agent_.Load(QStringLiteral("hong")));
    agent_.SetUserValue(QStringLiteral("둘째\r\n줄"), 7);
    agent_.SetUserValue(QStringLiteral("ok"), 7);
    agent_.SetText(QStringLiteral("부재중"));
    ASSERT_TRUE(agent_.Save());
    const QList<QByteArray> lines = fileLines(QStringLiteral("hong"));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1], "ok|7||");
    CUserConfigurationAgent reloaded;
    ASSERT_TRUE(reloaded.Load(QStringLiteral("hong")));
    EXPECT_EQ(reloaded.GetText(), QStringLiteral("부재중"));
}

TEST_F(OptionsFileTest, MissingOrUnreadableLinesKeepTheirDefaults) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"filter only", "1\r\n"},
        {"no line end", "1"},
        {"garbage answer", "1\r\n\r\n\r\n\r\nnot a cipher text=\r\n"},
        {"answer of nine fields",
         "1\r\n\r\n\r\n\r\n" + Enciphered("1||1||바탕||9||9||1||1||1||1") + "\r\n"},
        {"line feeds only",
         "1\n\n\n\n" + Enciphered("0||0||굴림||100||0||0||0||0||0||129||") + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(QStringLiteral("hong"), c.bytes);
        ASSERT_TRUE(agent_.Load(QStringLiteral("hong")));
        EXPECT_TRUE(agent_.GetListFilter());
        EXPECT_FALSE(agent_.GetFlagA());
        EXPECT_FALSE(agent_.GetFlagB());
        EXPECT_EQ(agent_.GetText(), QString());
        EXPECT_EQ(agent_.GetFontInfo(), FontInfo{});
    }
}

TEST_F(OptionsFileTest, TheAnswerLineIsReadLikeAtol) {
    writeFile(QStringLiteral("hong"),
              "0\r\n\r\n\r\n\r\n" +
                  Enciphered(QStringLiteral("1||1||돋움|| 12pt||-5||2||x||1||1||385||안녕")) +
                  "\r\n");
    ASSERT_TRUE(agent_.Load(QStringLiteral("hong")));
    EXPECT_TRUE(agent_.GetFlagA());
    EXPECT_TRUE(agent_.GetFlagB());
    EXPECT_EQ(agent_.GetFontInfo(), (FontInfo{QStringLiteral("돋움"), 12, -5, 2, 0, 1, 1, 129}));
    EXPECT_EQ(agent_.GetText(), QStringLiteral("안녕"));
}

TEST_F(OptionsFileTest, SmsTextsAreKeptOnlyWhileTheServerEnablesSms) {
    const QByteArray smsLine = Enciphered(QStringLiteral("문자 하나||||문자 둘||"));
    writeFile(QStringLiteral("hong"), "0\r\n\r\n\r\n" + smsLine + "\r\n");
    setSmsEnabled(true);
    ASSERT_TRUE(agent_.Load(QStringLiteral("hong")));
    ASSERT_TRUE(agent_.Save());
    EXPECT_EQ(Deciphered(fileLines(QStringLiteral("hong"))[3]),
              QStringLiteral("문자 하나||문자 둘"));

    // Without SMS the line is written empty and ignored on load, and the
    // texts in memory stay through a reset.
    setSmsEnabled(false);
    ASSERT_TRUE(agent_.Load(QStringLiteral("hong")));
    ASSERT_TRUE(agent_.Save());
    EXPECT_EQ(fileLines(QStringLiteral("hong"))[3], "");
    writeFile(QStringLiteral("kim"),
              "0\r\n\r\n\r\n" + Enciphered(QStringLiteral("김의 문자")) + "\r\n");
    agent_.Reset();
    ASSERT_TRUE(agent_.Load(QStringLiteral("kim")));
    setSmsEnabled(true);
    ASSERT_TRUE(agent_.Save());
    EXPECT_EQ(Deciphered(fileLines(QStringLiteral("kim"))[3]),
              QStringLiteral("문자 하나||문자 둘"));

    // With SMS a reset empties them.
    agent_.Reset();
    ASSERT_TRUE(agent_.Load(QStringLiteral("lee")));
    ASSERT_TRUE(agent_.Save());
    EXPECT_EQ(fileLines(QStringLiteral("lee"))[3], "");
}

TEST_F(OptionsFileTest, ResetKeepsTheFontAndForgetsTheRest) {
    ASSERT_TRUE(agent_.Load(QStringLiteral("hong")));
    agent_.SetListFilter(true);
    agent_.SetUserValue(QStringLiteral("친구"), 7);
    agent_.SetFlagA(true);
    agent_.SetFlagB(true);
    agent_.SetText(QStringLiteral("부재중"));
    const FontInfo font{QStringLiteral("바탕"), 80, 1, 1, 1, 1, 1, 1};
    agent_.SetFontInfo(font);
    agent_.Reset();
    EXPECT_FALSE(agent_.IsLoaded());
    EXPECT_FALSE(agent_.GetListFilter());
    EXPECT_FALSE(agent_.GetFlagA());
    EXPECT_FALSE(agent_.GetFlagB());
    EXPECT_EQ(agent_.GetText(), QString());
    EXPECT_EQ(agent_.GetFontInfo(), font);
    // One user's group states never reach the next user's file.
    EXPECT_EQ(agent_.GetUserValue(QStringLiteral("친구")),
              CUserConfigurationAgent::kGroupCollapsed);
    ASSERT_TRUE(agent_.Load(QStringLiteral("kim")));
    ASSERT_TRUE(agent_.Save());
    EXPECT_EQ(fileLines(QStringLiteral("kim"))[1], "");
}

TEST_F(OptionsFileTest, GroupStatesAreReplacedOrAdded) {
    EXPECT_EQ(agent_.GetUserValue(QStringLiteral("친구")), 6);
    agent_.SetUserValue(QStringLiteral("친구"), 7);
    agent_.SetUserValue(QStringLiteral("가족"), 7);
    agent_.SetUserValue(QStringLiteral("친구"), 6);
    EXPECT_EQ(agent_.GetUserValue(QStringLiteral("친구")), 6);
    EXPECT_EQ(agent_.GetUserValue(QStringLiteral("가족")), 7);
}

TEST_F(OptionsFileTest, AFileThatCannotBeWrittenFailsAndKeepsWhatWasThere) {
    ASSERT_TRUE(QDir(dataFolder()).mkdir(QStringLiteral("hong.cfg")));
    ASSERT_TRUE(agent_.Load(QStringLiteral("hong")));
    EXPECT_FALSE(agent_.Save());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("hong"))).isDir());
}

TEST_F(OptionsFileTest, AUserIdNeverNamesAFileOutsideTheDataFolder) {
    for (const QString& user :
         {QStringLiteral("../evil"), QStringLiteral("a/b"), QStringLiteral("/tmp/x")}) {
        SCOPED_TRACE(user.toStdString());
        const QString file = CUserConfigurationAgent::FilePathFor(user);
        EXPECT_EQ(QFileInfo(file).absolutePath() + u'/', dataFolder());
        ASSERT_TRUE(agent_.Load(user));
        agent_.SetText(QStringLiteral("t"));
        ASSERT_TRUE(agent_.Save());
        EXPECT_TRUE(QFileInfo(file).isFile());
        CUserConfigurationAgent reloaded;
        ASSERT_TRUE(reloaded.Load(user));
        EXPECT_EQ(reloaded.GetText(), QStringLiteral("t"));
    }
    EXPECT_EQ(CUserConfigurationAgent::FilePathFor(QStringLiteral("hong")),
              path(QStringLiteral("hong")));
    EXPECT_EQ(QDir(root_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"data"});
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

TEST(CUserConfigurationAgent, FormatFontInfoIsTheChatFontDescriptor) {
    struct Case {
        FontInfo font;
        QString expected;
    };
    const Case cases[] = {
        {FontInfo{}, QStringLiteral("000000100") + QStringLiteral("0000000000000129굴림")},
        {{QStringLiteral("바탕"), 240, 0x00FF8000, 1, 0, 1, 1, 0},
         QStringLiteral("1110002400016744448000000바탕")},
        // Only exactly 1 is on; a colour below zero is its unsigned 32 bits.
        {{QStringLiteral("Arial"), 9, -1, 2, 1, 2, -1, 255},
         QStringLiteral("0001000094294967295000255Arial")},
    };
    for (const Case& c : cases) {
        CUserConfigurationAgent agent;
        agent.SetFontInfo(c.font);
        EXPECT_EQ(agent.FormatFontInfo(), c.expected);
    }
}

}  // namespace
