#include <limits>

#include <QString>

#include <gtest/gtest.h>

#include "platform/Cp949Codec.h"
#include "skin/CSkinManager.h"
#include "tests/skin/SkinTestFolder.h"

namespace {

const QString kSkin = QStringLiteral("01");

QString invalidDocument(const QString& path) {
    return QStringLiteral("스킨 파일을 읽을 수 없습니다(유효하지 않은 문서[%1]).").arg(path);
}

class CSkinManagerTest : public SkinTestFolder {
protected:
    // Opens a skin file "Test.xml" with this body inside a root element.
    void openBody(const QByteArray& body) {
        writeFile(kSkin, "Test.xml", "<skin>" + body + "</skin>");
        QString error;
        ASSERT_TRUE(manager_.Open(kSkin, "Test.xml", error)) << error.toStdString();
    }
    SkinDocumentPtr document() const { return manager_.GetDocument(); }

    CSkinManager manager_;
};

TEST_F(CSkinManagerTest, OpensTheFileInTheSkinFolder) {
    writeFile(kSkin, "Main.xml", "<skin/>");
    QString error;
    EXPECT_TRUE(manager_.Open(kSkin, "Main.xml", error));
    EXPECT_TRUE(manager_.IsOpen());
    EXPECT_TRUE(error.isEmpty());
    EXPECT_NE(manager_.GetDocument(), nullptr);
    EXPECT_EQ(manager_.GetSkinImageFilePath(), skinFolder(kSkin));
}

TEST_F(CSkinManagerTest, FallsBackToTheSharedFolderKeepingTheSkinFoldersText) {
    QDir().mkpath(skinFolder(kSkin));
    writeFile(QString(), "Shared.xml", "<skin/>");
    QString error;
    EXPECT_TRUE(manager_.Open(kSkin, "Shared.xml", error));
    EXPECT_TRUE(manager_.IsOpen());
    EXPECT_EQ(manager_.GetSkinImageFilePath(), skinFolder(kSkin));
    EXPECT_EQ(error, invalidDocument(skinFolder(kSkin) + "Shared.xml"));
}

TEST_F(CSkinManagerTest, MissingInBothPlacesFailsNamingTheSkinFolderAndCloses) {
    openBody("");
    manager_.SetSkinImageFilePath("/images/");
    QString error;
    EXPECT_FALSE(manager_.Open(kSkin, "Missing.xml", error));
    EXPECT_EQ(error, invalidDocument(skinFolder(kSkin) + "Missing.xml"));
    EXPECT_FALSE(manager_.IsOpen());
    EXPECT_EQ(manager_.GetDocument(), nullptr);
    EXPECT_EQ(manager_.GetSkinImageFilePath(), "/images/");
}

TEST_F(CSkinManagerTest, BrokenFilesGiveTheInvalidDocumentText) {
    const QByteArray broken[] = {
        "<skin><property name='a' value='1'></skin>",
        "",
        "<skin/><second/>",
        "<skin attr='1' attr='2'/>",
        "\xff\xfe<\x00",
        "<!-- only a comment -->",
        "<skin><a x=\"1\" y=\"2\" x=\"3\"/></skin>",
    };
    for (const QByteArray& bytes : broken) {
        writeFile(kSkin, "Broken.xml", bytes);
        QString error;
        EXPECT_FALSE(manager_.Open(kSkin, "Broken.xml", error)) << bytes.toStdString();
        EXPECT_EQ(error, invalidDocument(skinFolder(kSkin) + "Broken.xml"));
        EXPECT_FALSE(manager_.IsOpen());
    }
}

TEST_F(CSkinManagerTest, CloseKeepsTheImageFolder) {
    openBody("");
    manager_.Close();
    EXPECT_FALSE(manager_.IsOpen());
    EXPECT_EQ(manager_.GetDocument(), nullptr);
    EXPECT_EQ(manager_.GetSkinImageFilePath(), skinFolder(kSkin));
}

TEST_F(CSkinManagerTest, SharingManagersKeepTheDocumentOfEachOther) {
    openBody("<property name='k' value='7'/>");
    CSkinManager shared(manager_.GetDocument(), "/img/");
    EXPECT_TRUE(shared.IsOpen());
    EXPECT_EQ(shared.GetSkinImageFilePath(), "/img/");
    manager_.Close();
    qint32 value = 0;
    EXPECT_TRUE(CSkinManager::GetSinglePropertyValue(shared.GetDocument(), SkinXPath::Property("k"),
                                                     value));
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(CSkinManager(nullptr, "/img/").IsOpen());
}

TEST_F(CSkinManagerTest, ReadsFilesThatDeclareTheKoreanCodePage) {
    const QByteArray body =
        "<?xml version='1.0' encoding='EUC-KR'?><skin><property name='t' "
        "value='" +
        platform::Cp949Codec::encode(QStringLiteral("대화 상대")) + "'/></skin>";
    writeFile(kSkin, "Korean.xml", body);
    QString error;
    ASSERT_TRUE(manager_.Open(kSkin, "Korean.xml", error));
    QString text;
    EXPECT_TRUE(CSkinManager::GetSinglePropertyValue(document(), SkinXPath::Property("t"), text));
    EXPECT_EQ(text, QStringLiteral("대화 상대"));
}

TEST_F(CSkinManagerTest, ReadsUtf8AndUtf16Files) {
    const QString xml = QStringLiteral("<skin><property name='t' value='굴림'/></skin>");
    const QByteArray utf16(reinterpret_cast<const char*>(xml.utf16()), xml.size() * 2);
    for (const QByteArray& bytes : {xml.toUtf8(), QByteArray("\xff\xfe", 2) + utf16}) {
        writeFile(kSkin, "Text.xml", bytes);
        QString error;
        ASSERT_TRUE(manager_.Open(kSkin, "Text.xml", error));
        QString text;
        EXPECT_TRUE(
            CSkinManager::GetSinglePropertyValue(document(), SkinXPath::Property("t"), text));
        EXPECT_EQ(text, QStringLiteral("굴림"));
    }
}

TEST_F(CSkinManagerTest, LongValuesFollowTheAtolRule) {
    openBody(
        "<property name='twelve' value='12abc'/><property name='empty' value=''/>"
        "<property name='blank' value=' \t-34'/><property name='word' value='abc'/>"
        "<property name='big' value='99999999999'/><property name='plus' value='+5'/>");
    const struct {
        const char* key;
        qint32 expected;
    } cases[] = {{"twelve", 12}, {"empty", 0},        {"blank", -34},
                 {"word", 0},    {"big", 2147483647}, {"plus", 5}};
    for (const auto& c : cases) {
        qint32 value = -1;
        EXPECT_TRUE(
            CSkinManager::GetSinglePropertyValue(document(), SkinXPath::Property(c.key), value));
        EXPECT_EQ(value, c.expected) << c.key;
    }
}

TEST_F(CSkinManagerTest, BooleansAreTheExactWordTrue) {
    openBody(
        "<property name='a' value='true'/><property name='b' value='True'/>"
        "<property name='c' value='1'/><property name='d' value=''/>"
        "<property name='e' value='true '/>");
    const struct {
        const char* key;
        bool expected;
    } cases[] = {{"a", true}, {"b", false}, {"c", false}, {"d", false}, {"e", false}};
    for (const auto& c : cases) {
        bool value = !c.expected;
        EXPECT_TRUE(
            CSkinManager::GetSinglePropertyValue(document(), SkinXPath::Property(c.key), value));
        EXPECT_EQ(value, c.expected) << c.key;
    }
}

TEST_F(CSkinManagerTest, LookupsThatFindNothingLeaveTheValue) {
    openBody(
        "<property name='nosize' value='1'/><property name='half' width='3'/>"
        "<property name='badcolor' value='1,2'/><property name='novalue'/>"
        "<font name='broken'><property name='height'/></font>");
    qint32 number = 5;
    QString text = "kept";
    QSize size(1, 2);
    SkinRect rect{1, 2, 3, 4};
    QPoint point(7, 8);
    SkinColorRef color = 99;
    SkinLogFont font;
    font.lfHeight = 77;
    const SkinXPath absent = SkinXPath::Property("absent");
    EXPECT_FALSE(CSkinManager::GetSinglePropertyValue(document(), absent, number));
    EXPECT_FALSE(CSkinManager::GetSinglePropertyValue(document(), absent, text));
    EXPECT_FALSE(CSkinManager::GetSinglePropertyValue(document(), absent, font));
    EXPECT_FALSE(
        CSkinManager::GetSinglePropertyValue(document(), SkinXPath::Property("nosize"), size));
    EXPECT_FALSE(
        CSkinManager::GetSinglePropertyValue(document(), SkinXPath::Property("half"), size));
    EXPECT_FALSE(
        CSkinManager::GetSinglePropertyValue(document(), SkinXPath::Property("half"), rect));
    EXPECT_FALSE(
        CSkinManager::GetSinglePropertyValue(document(), SkinXPath::Property("half"), point));
    EXPECT_FALSE(
        CSkinManager::GetSinglePropertyValue(document(), SkinXPath::Property("badcolor"), color));
    EXPECT_FALSE(
        CSkinManager::GetSinglePropertyValue(document(), SkinXPath::Property("novalue"), text));
    EXPECT_FALSE(CSkinManager::GetSinglePropertyValue(document(),
                                                      SkinXPath::Element("font", "broken"), font));
    EXPECT_FALSE(CSkinManager::GetSinglePropertyValue(nullptr, absent, number));
    EXPECT_EQ(number, 5);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(size, QSize(1, 2));
    EXPECT_EQ(rect, (SkinRect{1, 2, 3, 4}));
    EXPECT_EQ(point, QPoint(7, 8));
    EXPECT_EQ(color, 99u);
    EXPECT_EQ(font.lfHeight, 77);
}

TEST_F(CSkinManagerTest, ReadsSizesPointsRectanglesTextsAndColoursAsWritten) {
    openBody(
        "<property name='size' width='30' height='40'/>"
        "<property_ex name='pt' x='-3' y='9'/>"
        "<property name='rect' left='10' top='20' right='5' bottom='0'/>"
        "<property name='text' value='  a b  '/>"
        "<property name='color' value='255,0,0'/>");
    QSize size;
    QPoint point;
    SkinRect rect;
    QString text;
    SkinColorRef color = 0;
    EXPECT_TRUE(
        CSkinManager::GetSinglePropertyValue(document(), SkinXPath::Property("size"), size));
    EXPECT_TRUE(
        CSkinManager::GetSinglePropertyValue(document(), SkinXPath::PropertyEx("pt"), point));
    EXPECT_TRUE(
        CSkinManager::GetSinglePropertyValue(document(), SkinXPath::Property("rect"), rect));
    EXPECT_TRUE(
        CSkinManager::GetSinglePropertyValue(document(), SkinXPath::Property("text"), text));
    EXPECT_TRUE(
        CSkinManager::GetSinglePropertyValue(document(), SkinXPath::Property("color"), color));
    EXPECT_EQ(size, QSize(30, 40));
    EXPECT_EQ(point, QPoint(-3, 9));
    EXPECT_EQ(rect, (SkinRect{10, 20, 5, 0}));
    EXPECT_EQ(text, "  a b  ");
    EXPECT_EQ(color, SkinRgb(255, 0, 0));
}

TEST_F(CSkinManagerTest, TheFirstElementInDocumentOrderIsRead) {
    openBody("<a><property name='k' value='1'/></a><property name='k' value='2'/>");
    qint32 value = 0;
    EXPECT_TRUE(CSkinManager::GetSinglePropertyValue(document(), SkinXPath::Property("k"), value));
    EXPECT_EQ(value, 1);
}

TEST_F(CSkinManagerTest, NamesAreComparedLiterallyAndApostrophesAreRefused) {
    openBody(
        "<property name=\"a' or '1'='1\" value='1'/><property name='x]' value='2'/>"
        "<property name='other' value='3'/><property name='say &quot;hi&quot;' value='4'/>");
    qint32 value = 0;
    EXPECT_FALSE(CSkinManager::GetSinglePropertyValue(document(),
                                                      SkinXPath::Property("a' or '1'='1"), value));
    EXPECT_FALSE(CSkinManager::GetSinglePropertyValue(
        document(), SkinXPath::Property("a\" or \"1\"=\"1"), value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(CSkinManager::GetSinglePropertyValue(document(), SkinXPath::Property("x]"), value));
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(CSkinManager::GetSinglePropertyValue(
        document(), SkinXPath::Property(QStringLiteral("say \"hi\"")), value));
    EXPECT_EQ(value, 4);
    EXPECT_FALSE(
        CSkinManager::GetSinglePropertyValue(document(), SkinXPath("//property[@"), value));
    EXPECT_FALSE(
        CSkinManager::GetSinglePropertyValue(document(), SkinXPath("count(//property)"), value));
    EXPECT_FALSE(
        CSkinManager::GetSinglePropertyValue(document(), SkinXPath("//property/@name"), value));
}

TEST(CSkinManagerParseColorTest, FollowsTheColourRule) {
    const struct {
        const char* text;
        bool ok;
        SkinColorRef expected;
    } cases[] = {
        {"255,0,0", true, SkinRgb(255, 0, 0)},
        {"1, 2, 3", true, SkinRgb(1, 2, 3)},
        {"256,0,-1", true, SkinRgb(0, 0, 255)},
        {"1,,2,3", true, SkinRgb(1, 2, 3)},
        {",,4,5,6", true, SkinRgb(4, 5, 6)},
        {"7,8,9,10", true, SkinRgb(7, 8, 9)},
        {"a,b,c", true, SkinRgb(0, 0, 0)},
        {"1,2", false, 42},
        {"", false, 42},
        {"1,2,", false, 42},
    };
    for (const auto& c : cases) {
        SkinColorRef color = 42;
        EXPECT_EQ(CSkinManager::ParseColor(c.text, color), c.ok) << c.text;
        EXPECT_EQ(color, c.expected) << c.text;
    }
}

TEST_F(CSkinManagerTest, FontRuleStartsFromTheDefaults) {
    openBody(
        "<font name='plain'/>"
        "<font name='full'><property name='height' value='-15'/>"
        "<property name='width' value='7'/><property name='escapement' value='1'/>"
        "<property name='orientation' value='2'/><property name='weight' value='700'/>"
        "<property name='italic' value='257'/><property name='underline' value='1'/>"
        "<property name='strikeout' value='true'/><property name='unknown' value='x'/>"
        "<property name='facename' value='굴림'/></font>"
        "<font name='commented'><!-- c --><property name='height' value='30'/></font>"
        "<font name='long'><property name='facename' "
        "value='0123456789012345678901234567890123456789'/></font>"
        "<font name='korean'><property name='facename' "
        "value='가나다라마바사아자차카타파하가나'/></font>");
    const SkinLogFont defaults;
    EXPECT_EQ(defaults.lfFaceName, QStringLiteral("돋음"));
    SkinLogFont font;
    font.lfHeight = 99;
    EXPECT_TRUE(CSkinManager::GetSinglePropertyValue(document(),
                                                     SkinXPath::Element("font", "plain"), font));
    EXPECT_EQ(font, defaults);

    EXPECT_TRUE(
        CSkinManager::GetSinglePropertyValue(document(), SkinXPath::Element("font", "full"), font));
    EXPECT_EQ(font.lfHeight, -15);
    EXPECT_EQ(font.lfWidth, 7);
    EXPECT_EQ(font.lfEscapement, 1);
    EXPECT_EQ(font.lfOrientation, 2);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_EQ(font.lfUnderline, 1);
    EXPECT_EQ(font.lfStrikeOut, 0);
    EXPECT_EQ(font.lfCharSet, 1);
    EXPECT_EQ(font.lfFaceName, QStringLiteral("굴림"));

    font.lfHeight = 99;
    EXPECT_TRUE(CSkinManager::GetSinglePropertyValue(
        document(), SkinXPath::Element("font", "commented"), font));
    EXPECT_EQ(font, defaults);

    EXPECT_TRUE(
        CSkinManager::GetSinglePropertyValue(document(), SkinXPath::Element("font", "long"), font));
    EXPECT_EQ(font.lfFaceName, "0123456789012345678901234567890");
    // Fifteen double-byte characters fill 30 bytes; the sixteenth would pass 31.
    EXPECT_TRUE(CSkinManager::GetSinglePropertyValue(document(),
                                                     SkinXPath::Element("font", "korean"), font));
    EXPECT_EQ(font.lfFaceName, QStringLiteral("가나다라마바사아자차카타파하가"));
}

TEST(SkinLogFontTest, BecomesAQtFontOfTheSamePixelHeightAndStyle) {
    SkinLogFont logFont;
    logFont.lfHeight = -14;
    logFont.lfWeight = 700;
    logFont.lfItalic = 1;
    logFont.lfUnderline = 1;
    const QFont font = logFont.ToQFont();
    EXPECT_EQ(font.pixelSize(), 14);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_FALSE(font.strikeOut());
    EXPECT_EQ(font.families().value(0), QStringLiteral("돋음"));
    EXPECT_TRUE(font.families().contains("Noto Sans CJK KR"));
}

TEST(SkinLogFontTest, TheHeightsMagnitudeIsThePixelSizeEvenAtTheEndsOfItsRange) {
    const struct {
        qint32 height;
        int pixelSize;
    } cases[] = {
        {-14, 14},
        {14, 14},
        {0, 1},
        {std::numeric_limits<qint32>::max(), std::numeric_limits<int>::max()},
        {std::numeric_limits<qint32>::min(), std::numeric_limits<int>::max()},
        {std::numeric_limits<qint32>::min() + 1, std::numeric_limits<int>::max()},
    };
    for (const auto& c : cases) {
        SkinLogFont logFont;
        logFont.lfHeight = c.height;
        EXPECT_EQ(logFont.ToQFont().pixelSize(), c.pixelSize) << c.height;
    }
}

}  // namespace
