// The placement, custom, picture and text object readers.
#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include "tests/skin/SkinReaderFixture.h"

namespace {

using SkinElementReadersTest = SkinReaderFixture;

TEST_F(SkinElementReadersTest, CustomReadsThePlacementInAnyOrderWithRepeats) {
    openBody(
        "<custom name='c'><property name='size' width='5' height='6'/>"
        "<property name='offset_y2' value='-4'/><property name='visible' value='true'/>"
        "<property name='offset_x' value='9'/><property name='offset_x2' value='3'/>"
        "<property name='offset_x' value='-10'/><property name='offset_y' value='2'/></custom>");
    _tagSkinControlBaseData data;
    QString error;
    ASSERT_TRUE(manager_.ReadSkinCustomInfo("c", data, error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(data.nOffsetX, -10);
    EXPECT_EQ(data.nOffsetY, 2);
    EXPECT_EQ(data.nOffsetX2, 3);
    EXPECT_EQ(data.nOffsetY2, -4);
    EXPECT_EQ(data.nWidth, 5);
    EXPECT_EQ(data.nHeight, 6);
    EXPECT_TRUE(data.bVisible);
}

TEST_F(SkinElementReadersTest, CustomLackingAnyPlacementPropertyFailsQuietly) {
    const char* names[] = {"visible", "offset_x", "offset_y", "offset_x2", "offset_y2", "size"};
    for (const char* missing : names) {
        QByteArray body = "<custom name='c'>";
        for (const char* name : names) {
            if (QByteArray(name) == missing) {
                continue;
            }
            body += QByteArray("<property name='") + name + "' value='1' width='1' height='1'/>";
        }
        openBody(body + "</custom>");
        _tagSkinControlBaseData data;
        QString error = "earlier";
        EXPECT_FALSE(manager_.ReadSkinCustomInfo("c", data, error)) << missing;
        EXPECT_EQ(error, "earlier");
    }
}

TEST_F(SkinElementReadersTest, CustomWithAnEmptyNameOverwritesTheText) {
    openBody(element("custom", "", ""));
    _tagSkinControlBaseData data;
    QString error = "earlier";
    EXPECT_FALSE(manager_.ReadSkinCustomInfo("", data, error));
    EXPECT_EQ(error, parseError("SkinCustom()"));
}

TEST_F(SkinElementReadersTest, MalformedCustomElementsFailWithTheCustomText) {
    const struct {
        const char* body;
        const char* name;
    } cases[] = {
        {"<custom name='c'><property name='size' value='5'/></custom>", "c"},
        {"<custom name='c'><property name='visible'/></custom>", "c"},
        {"<custom name='c'><child/></custom>", "c"},
        {"<custom name=\"a'b\"></custom>", "a'b"},
    };
    for (const auto& c : cases) {
        openBody(c.body);
        _tagSkinControlBaseData data;
        QString error;
        EXPECT_FALSE(manager_.ReadSkinCustomInfo(c.name, data, error)) << c.body;
        EXPECT_EQ(error, parseError(QStringLiteral("SkinCustom(%1)").arg(c.name))) << c.body;
    }
}

TEST_F(SkinElementReadersTest, TheWalkEndsAtANodeThatIsNoElement) {
    const QByteArray breaks[] = {"<!-- c -->", "<?pi x?>", "text", "<![CDATA[x]]>"};
    for (const QByteArray& stop : breaks) {
        openBody("<custom name='c'><property name='visible' value='true'/>" + stop + placement() +
                 "</custom>");
        _tagSkinControlBaseData data;
        QString error;
        EXPECT_FALSE(manager_.ReadSkinCustomInfo("c", data, error)) << stop.toStdString();
        EXPECT_TRUE(data.bVisible);
        EXPECT_EQ(data.nWidth, 0);
    }
    // White space between properties is no node.
    openBody("<custom name='c'>\n  " + placement().replace("/><", "/>\n\t<") + "\n</custom>");
    _tagSkinControlBaseData data;
    QString error;
    EXPECT_TRUE(manager_.ReadSkinCustomInfo("c", data, error));
}

TEST_F(SkinElementReadersTest, OnlyDirectChildrenWithTheExactTagCount) {
    openBody("<custom name='c'><group name='g'>" + placement() +
             "</group><Property name='visible' value='true'/></custom>");
    _tagSkinControlBaseData data;
    QString error;
    EXPECT_FALSE(manager_.ReadSkinCustomInfo("c", data, error));
    EXPECT_FALSE(data.bVisible);
}

TEST_F(SkinElementReadersTest, VisibleIsTheExactWordTrue) {
    openBody("<custom name='c'>" + placement().replace("value='true'", "value='TRUE'") +
             "</custom>");
    _tagSkinControlBaseData data;
    data.bVisible = true;
    QString error;
    ASSERT_TRUE(manager_.ReadSkinCustomInfo("c", data, error));
    EXPECT_FALSE(data.bVisible);
}

TEST_F(SkinElementReadersTest, CoordinatesAdjustModeIsOneOnlyForTheIntegerOne) {
    const struct {
        const char* property;
        qint32 expected;
    } cases[] = {
        {"<property name='coordinates_adjust_mode' value='1'/>", 1},
        {"<property name='coordinates_adjust_mode' value='01x'/>", 1},
        {"<property name='coordinates_adjust_mode' value='2'/>", 0},
        {"<property name='coordinates_adjust_mode' value='true'/>", 0},
        {"", 5},
    };
    for (const auto& c : cases) {
        openBody(element("object_picture_obj", "p", c.property));
        _tagSkinPictureObjData data;
        data.nCoordinatesAdjustMode = 5;
        QString error;
        ASSERT_TRUE(manager_.ReadSkinPictureObjInfo("p", data, error)) << c.property;
        EXPECT_EQ(data.nCoordinatesAdjustMode, c.expected) << c.property;
    }
}

TEST_F(SkinElementReadersTest, PictureFileFollowsTheImageFolderAsWritten) {
    const struct {
        const char* value;
        QString expectedAfterFolder;
    } cases[] = {{"bg.bmp", "bg.bmp"}, {" bg.bmp", " bg.bmp"}, {"", ""}};
    for (const auto& c : cases) {
        openBody(element("object_picture_obj", "p",
                         QByteArray("<property name='picture_file' value='") + c.value + "'/>"));
        _tagSkinPictureObjData data;
        QString error;
        ASSERT_TRUE(manager_.ReadSkinPictureObjInfo("p", data, error));
        EXPECT_EQ(data.strPictureFile, imageFolder() + c.expectedAfterFolder);
        EXPECT_EQ(data.nWidth, 50);
        EXPECT_TRUE(error.isEmpty());
    }
}

TEST_F(SkinElementReadersTest, DrawnObjectsWithAnEmptyNameFailWithoutText) {
    openBody(element("object_picture_obj", "", "") + element("object_text_obj", "", ""));
    _tagSkinPictureObjData picture;
    _tagSkinTextObjData text;
    QString error;
    EXPECT_FALSE(manager_.ReadSkinPictureObjInfo("", picture, error));
    EXPECT_FALSE(manager_.ReadSkinTextObjInfo("", text, error));
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(SkinElementReadersTest, DrawnObjectsLackingPlacementGiveThePlacementText) {
    openBody(
        "<object_text_obj name='t'><property name='visible' value='true'/></object_text_obj>"
        "<object_picture_obj name='p'/>");
    _tagSkinTextObjData text;
    _tagSkinPictureObjData picture;
    QString error;
    EXPECT_FALSE(manager_.ReadSkinTextObjInfo("t", text, error));
    EXPECT_EQ(error, parseError("ReadSkinObjectBaseInfo"));
    error.clear();
    EXPECT_FALSE(manager_.ReadSkinPictureObjInfo("p", picture, error));
    EXPECT_EQ(error, parseError("ReadSkinObjectBaseInfo"));
    error.clear();
    EXPECT_FALSE(manager_.ReadSkinPictureObjInfo("absent", picture, error));
    EXPECT_EQ(error, parseError("ReadSkinObjectBaseInfo"));
}

TEST_F(SkinElementReadersTest, TextObjectReadsItsProperties) {
    openBody(element("object_text_obj", "t",
                     "<property name='text' value='안녕' align='center'/>"
                     "<property name='text_color' value='1,2,3'/>"
                     "<property name='background_color' value='4,5,6'/>"
                     "<property name='transparent_background' value='false'/>"
                     "<property name='font' value='f'/>") +
             "<font name='f'><property name='height' value='16'/></font>");
    _tagSkinTextObjData data;
    EXPECT_EQ(data.strAlign, "left");
    EXPECT_EQ(data.clrBackgroundColor, SkinRgb(255, 255, 255));
    QString error;
    ASSERT_TRUE(manager_.ReadSkinTextObjInfo("t", data, error));
    EXPECT_EQ(data.strText, QStringLiteral("안녕"));
    EXPECT_EQ(data.strAlign, "center");
    EXPECT_EQ(data.clrTextColor, SkinRgb(1, 2, 3));
    EXPECT_EQ(data.clrBackgroundColor, SkinRgb(4, 5, 6));
    EXPECT_FALSE(data.bTransparentBackground);
    EXPECT_TRUE(data.bHasFont);
    EXPECT_EQ(data.lfFont.lfHeight, 16);
}

TEST_F(SkinElementReadersTest, TextObjectKeepsTheProgramsTextAndTheFirstText) {
    openBody(element("object_text_obj", "t",
                     "<property name='text' value='one' align='right'/>"
                     "<property name='text' value='two' align='center'/>"));
    _tagSkinTextObjData data;
    QString error;
    ASSERT_TRUE(manager_.ReadSkinTextObjInfo("t", data, error));
    EXPECT_EQ(data.strText, "one");
    EXPECT_EQ(data.strAlign, "center");
    _tagSkinTextObjData programSet;
    programSet.strText = "set by the program";
    ASSERT_TRUE(manager_.ReadSkinTextObjInfo("t", programSet, error));
    EXPECT_EQ(programSet.strText, "set by the program");
    EXPECT_EQ(programSet.strAlign, "center");
}

TEST_F(SkinElementReadersTest, TextObjectWithABadColourFailsKeepingWhatItRead) {
    openBody(element("object_text_obj", "t",
                     "<property name='background_color' value='9,9,9'/>"
                     "<property name='text_color' value='red'/>"
                     "<property name='transparent_background' value='false'/>"));
    _tagSkinTextObjData data;
    QString error;
    EXPECT_FALSE(manager_.ReadSkinTextObjInfo("t", data, error));
    EXPECT_EQ(error, parseError("ReadSkinTextObjInfo(t)"));
    EXPECT_EQ(data.clrBackgroundColor, SkinRgb(9, 9, 9));
    EXPECT_EQ(data.nWidth, 50);
    EXPECT_TRUE(data.bTransparentBackground);
}

TEST_F(SkinElementReadersTest, TextObjectNamingAMissingFontKeepsItsFont) {
    openBody(element("object_text_obj", "t", "<property name='font' value='none'/>"));
    _tagSkinTextObjData data;
    data.bHasFont = true;
    data.lfFont.lfHeight = 33;
    QString error;
    ASSERT_TRUE(manager_.ReadSkinTextObjInfo("t", data, error));
    EXPECT_FALSE(data.bHasFont);
    EXPECT_EQ(data.lfFont.lfHeight, 33);
}

TEST_F(SkinElementReadersTest, TheFirstOfTwoElementsOfOneNameIsRead) {
    openBody("<object_picture_obj name='p'>" + placement(7) +
             "<property name='picture_file' value='first.bmp'/></object_picture_obj>"
             "<object_picture_obj name='p'>" +
             placement(8) +
             "<property name='picture_file' value='second.bmp'/></object_picture_obj>");
    _tagSkinPictureObjData data;
    QString error;
    ASSERT_TRUE(manager_.ReadSkinPictureObjInfo("p", data, error));
    EXPECT_EQ(data.nOffsetX, 7);
    EXPECT_EQ(data.strPictureFile, imageFolder() + "first.bmp");
}

TEST_F(SkinElementReadersTest, MalformedTextObjectsFailWithTheirText) {
    const struct {
        QByteArray body;
        const char* name;
        const char* expected;
    } cases[] = {
        {element("object_text_obj", "t", "<property name='text' value='x'/>"), "t",
         "ReadSkinTextObjInfo(t)"},
        {element("object_text_obj", "t", "<property name='text_color'/>"), "t",
         "ReadSkinTextObjInfo(t)"},
        {element("object_text_obj", "t", "<property value='x'/>"), "t", "ReadSkinObjectBaseInfo"},
        {element("object_text_obj", "t", "<property name='font' value=\"f'x\"/>"), "t",
         "ReadSkinTextObjInfo(t)"},
        {element("object_text_obj", "t", "<property name='font' value='f'/>") +
             "<font name='f'><property name='height'/></font>",
         "t", "ReadSkinTextObjInfo(t)"},
        {element("object_text_obj", "t", "<property name='font' value='f'/>") +
             "<font name='f'><x/></font>",
         "t", "ReadSkinTextObjInfo(t)"},
        {element("object_text_obj", "a'b", ""), "a'b", "ReadSkinObjectBaseInfo"},
    };
    for (const auto& c : cases) {
        openBody(c.body);
        _tagSkinTextObjData data;
        QString error;
        EXPECT_FALSE(manager_.ReadSkinTextObjInfo(c.name, data, error)) << c.body.toStdString();
        EXPECT_EQ(error, parseError(c.expected)) << c.body.toStdString();
    }
}

TEST_F(SkinElementReadersTest, ReadersNeverClearAnEarlierText) {
    openBody(element("object_text_obj", "t", ""));
    _tagSkinTextObjData data;
    QString error = "earlier";
    EXPECT_TRUE(manager_.ReadSkinTextObjInfo("t", data, error));
    EXPECT_EQ(error, "earlier");
}

TEST_F(SkinElementReadersTest, AClosedManagerReadsNothing) {
    CSkinManager closed;
    _tagSkinControlBaseData control;
    _tagSkinTextObjData text;
    QString error;
    EXPECT_FALSE(closed.ReadSkinCustomInfo("c", control, error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(closed.ReadSkinTextObjInfo("t", text, error));
    EXPECT_EQ(error, parseError("ReadSkinObjectBaseInfo"));
}

}  // namespace
