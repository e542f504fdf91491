#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/CEnviromentInfo_.h"
#include "core/CIniReader.h"
#include "core/CIniWriter.h"
#include "core/LocateConfigFile.h"
#include "core/SettingsKeys.h"
#include "platform/Cp949Codec.h"

using platform::Cp949Codec;

namespace {

const QString kSection = QString::fromLatin1(settings::kMessengerAppInfo);

class SettingsFileTest : public ::testing::Test {
protected:
    QString path() const { return dir_.filePath(QString::fromLatin1(settings::kConfigFileName)); }

    void storeValue(const QByteArray& key, const QByteArray& value) const {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        if (file.size() == 0)
            file.write("[MessengerAppInfo]\r\n");
        file.write(key + '=' + value + "\r\n");
    }

    QByteArray stored() const {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }

    CIniReader reader() const { return CIniReader(path()); }
    CIniWriter writer() const { return CIniWriter(path()); }

    QTemporaryDir dir_;
};

TEST_F(SettingsFileTest, GetIntReadsTheLeadingNumber) {
    struct Case {
        const char* stored;  // nullptr: no such key
        int expected;
    };
    const Case cases[] = {
        {"12", 12}, {"12abc", 12}, {"abc", 0},  {"-5", -5},
        {"+7", 7},  {"  3 ", 3},   {"1.9", 1},  {"99999999999", 2147483647},
        {"", 42},   {nullptr, 42}, {"0x10", 0},
    };
    int index = 0;
    for (const Case& c : cases) {
        const QByteArray key = "K" + QByteArray::number(index++);
        if (c.stored)
            storeValue(key, c.stored);
        EXPECT_EQ(reader().GetInt(kSection, QString::fromLatin1(key), 42), c.expected)
            << (c.stored ? c.stored : "(missing)");
    }
}

TEST_F(SettingsFileTest, GetBoolIsTrueOnlyForTrueAndTrueCapitalised) {
    struct Case {
        const char* stored;  // nullptr: no such key
        bool defaultValue;
        bool expected;
    };
    const Case cases[] = {
        {"True", false, true}, {"true", false, true}, {"TRUE", true, false},
        {"1", true, false},    {"yes", true, false},  {"False", true, false},
        {"", true, false},     {nullptr, true, true}, {nullptr, false, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        const QByteArray key = "B" + QByteArray::number(index++);
        if (c.stored)
            storeValue(key, c.stored);
        EXPECT_EQ(reader().GetBool(kSection, QString::fromLatin1(key), c.defaultValue), c.expected)
            << (c.stored ? c.stored : "(missing)") << " default " << c.defaultValue;
    }
}

TEST_F(SettingsFileTest, GetFloatReadsLikeAtof) {
    struct Case {
        const char* stored;
        float expected;
    };
    const Case cases[] = {
        {"2.5", 2.5f}, {"3.25xyz", 3.25f}, {"none", 0.f}, {"", 0.f},    {"-1.5", -1.5f},
        {"+4", 4.f},   {"+-4", 0.f},       {"-+4", 0.f},  {".5", 0.5f}, {"1e2", 100.f},
    };
    int index = 0;
    for (const Case& c : cases) {
        const QByteArray key = "F" + QByteArray::number(index++);
        storeValue(key, c.stored);
        EXPECT_FLOAT_EQ(reader().GetFloat(kSection, QString::fromLatin1(key), 9.f), c.expected)
            << c.stored;
    }
}

TEST_F(SettingsFileTest, GetFloatDefaultGoesThroughItsSixDecimals) {
    EXPECT_FLOAT_EQ(reader().GetFloat(kSection, QStringLiteral("missing"), 1.75f), 1.75f);
    // "%f" keeps six decimals, so a smaller default reads back as 0.
    EXPECT_FLOAT_EQ(reader().GetFloat(kSection, QStringLiteral("missing"), 1e-7f), 0.f);
}

TEST_F(SettingsFileTest, GetStringIsCutTo254BytesOnACharacterBoundary) {
    storeValue("LONG", QByteArray(300, 'a'));
    EXPECT_EQ(reader().GetString(kSection, QStringLiteral("LONG"), QString()), QString(254, u'a'));

    // A Korean character at bytes 254 and 255 cannot be cut in half.
    storeValue("STRADDLE", QByteArray(253, 'b') + Cp949Codec::encode(QStringLiteral("메신저")));
    const QString cut = reader().GetString(kSection, QStringLiteral("STRADDLE"), QString());
    EXPECT_EQ(Cp949Codec::encode(cut), QByteArray(253, 'b'));

    EXPECT_EQ(reader().GetString(kSection, QStringLiteral("missing"), QStringLiteral("01")),
              QStringLiteral("01"));
}

TEST_F(SettingsFileTest, GetPathIsNeverCut) {
    const QString longPath = QStringLiteral("/home/사용자/") + QString(300, u'd') + u'/';
    ASSERT_TRUE(
        writer().WriteString(kSection, QString::fromLatin1(settings::kDefaultMdPath), longPath));
    EXPECT_EQ(reader().GetPath(kSection, QString::fromLatin1(settings::kDefaultMdPath), QString()),
              longPath);
    EXPECT_EQ(reader().GetPath(kSection, QString::fromLatin1(settings::kTfowFilePath),
                               QStringLiteral("none")),
              QStringLiteral("none"));
}

TEST_F(SettingsFileTest, WritersStoreTheDocumentedTextForms) {
    ASSERT_TRUE(writer().WriteInt(kSection, QStringLiteral("TIME_METHOD"), -3));
    ASSERT_TRUE(writer().WriteFloat(kSection, QStringLiteral("RATIO"), 1.5f));
    ASSERT_TRUE(writer().WriteBool(kSection, QStringLiteral("ON"), true));
    ASSERT_TRUE(writer().WriteBool(kSection, QStringLiteral("OFF"), false));
    ASSERT_TRUE(
        writer().WriteString(kSection, QStringLiteral("APP_NAME"), QStringLiteral("메신저")));
    EXPECT_EQ(stored(), QByteArray("[MessengerAppInfo]\r\n"
                                   "TIME_METHOD=-3\r\n"
                                   "RATIO=1.500000\r\n"
                                   "ON=True\r\n"
                                   "OFF=False\r\n"
                                   "APP_NAME=\xB8\xDE\xBD\xC5\xC0\xFA\r\n"));
    EXPECT_EQ(reader().GetInt(kSection, QStringLiteral("time_method"), 0), -3);
    EXPECT_FLOAT_EQ(reader().GetFloat(kSection, QStringLiteral("RATIO"), 0.f), 1.5f);
    EXPECT_TRUE(reader().GetBool(kSection, QStringLiteral("ON"), false));
    EXPECT_FALSE(reader().GetBool(kSection, QStringLiteral("OFF"), true));
    EXPECT_EQ(reader().GetString(kSection, QStringLiteral("APP_NAME"), QString()),
              QStringLiteral("메신저"));
}

TEST_F(SettingsFileTest, WriteStringReportsFailure) {
    EXPECT_FALSE(writer().WriteString(kSection, QStringLiteral("K"), QStringLiteral("a\r\nb")));
    EXPECT_FALSE(CIniWriter(dir_.filePath(QStringLiteral("missing/Messenger.Config")))
                     .WriteInt(kSection, QStringLiteral("K"), 1));
}

TEST(CEnviromentInfo_, HoldsTheConfigFilePath) {
    CEnviromentInfo_::SetConfigFilePath(QStringLiteral("/data/Messenger.Config"));
    EXPECT_EQ(CEnviromentInfo_::GetConfigFilePath(), QStringLiteral("/data/Messenger.Config"));
    CEnviromentInfo_::SetConfigFilePath(QString());
}

class LocateConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("program")));
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("data")));
    }

    QString programFolder() const { return root_.filePath(QStringLiteral("program")) + u'/'; }
    QString dataFolder() const { return root_.filePath(QStringLiteral("data")) + u'/'; }

    static void put(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString locate() const {
        return LocateConfigFile(QString::fromLatin1(settings::kConfigFileName), dataFolder(),
                                programFolder());
    }

    QTemporaryDir root_;
};

TEST_F(LocateConfigFileTest, FirstStartCopiesTheShippedFilePrivately) {
    const QByteArray shipped("[MessengerServerInfo]\r\nPORT=15000\r\n");
    put(programFolder() + QStringLiteral("Messenger.Config"), shipped);
    const QString path = locate();
    EXPECT_EQ(path, dataFolder() + QStringLiteral("Messenger.Config"));
    EXPECT_EQ(contents(path), shipped);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files), QStringList{"Messenger.Config"});

    // Later writes go to the copy; the shipped file stays as it was.
    ASSERT_TRUE(CIniWriter(path).WriteString(QStringLiteral("MessengerServerInfo"),
                                             QStringLiteral("PORT"), QStringLiteral("16000")));
    EXPECT_EQ(contents(programFolder() + QStringLiteral("Messenger.Config")), shipped);
}

TEST_F(LocateConfigFileTest, ExistingFileIsNeverReplaced) {
    put(programFolder() + QStringLiteral("Messenger.Config"), "shipped");
    put(dataFolder() + QStringLiteral("Messenger.Config"), "user's own");
    EXPECT_EQ(contents(locate()), QByteArray("user's own"));
}

TEST_F(LocateConfigFileTest, PathStandsWhenThereIsNothingToCopy) {
    const QString path = locate();
    EXPECT_EQ(path, dataFolder() + QStringLiteral("Messenger.Config"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(CIniReader(path).GetString(QStringLiteral("MessengerAppInfo"),
                                         QStringLiteral("SKIN_NAME"), QStringLiteral("01")),
              QStringLiteral("01"));
}

}  // namespace
