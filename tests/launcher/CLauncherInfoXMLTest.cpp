#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "launcher/CLauncherInfoXML.h"
#include "platform/Cp949Codec.h"
#include "platform/Folders.h"

namespace {

// A complete description: every field set, each to a value of its own.
const char* const kComplete = R"(<?xml version="1.0" encoding="utf-8"?>
<launcher>
  <common>
    <property name="app_name" value="Tessaly 메신저"/>
    <property name="region_offset_x" value="1"/>
    <property name="region_offset_y" value="2"/>
    <property name="region_offset_x2" value="3"/>
    <property name="region_offset_y2" value="4"/>
    <property name="region_width_ellipse" value="5"/>
    <property name="region_height_ellipse" value="6"/>
  </common>
  <launcher_app>
    <property name="size" width="400" height="300"/>
    <property name="background">
      <element name="file" value="skin\launcher_bg.bmp"/>
    </property>
    <property name="progressbar">
      <element name="file" value="skin\launcher_bar.bmp"/>
      <element name="position" left="20" top="250" width="360"/>
    </property>
    <property name="download">
      <element name="type" value="web">
        <item name="encode" value="euc-kr"/>
        <item name="url" value="http://update.example/list.jsp"/>
        <item name="url2" value="http://update2.example/list.jsp"/>
        <item name="no_find_file" value="NOT FOUND"/>
      </element>
    </property>
    <property name="log_filename" value="log\launcher.log"/>
    <property name="execute_file" value="tessaly"/>
  </launcher_app>
  <upsprig_app>
    <property name="log_filename" value="log\upsprig.log"/>
  </upsprig_app>
</launcher>
)";

_tagLauncherInfo completeInfo() {
    _tagLauncherInfo info;
    info.appName = QStringLiteral("Tessaly 메신저");
    info.width = 400;
    info.height = 300;
    info.executeFile = QStringLiteral("tessaly");
    info.logFileName = QStringLiteral("log\\launcher.log");
    info.backgroundFile = QStringLiteral("skin\\launcher_bg.bmp");
    info.progressFile = QStringLiteral("skin\\launcher_bar.bmp");
    info.progressWidth = 360;
    info.progressLeft = 20;
    info.progressTop = 250;
    info.encode = QStringLiteral("euc-kr");
    info.url = QStringLiteral("http://update.example/list.jsp");
    info.url2 = QStringLiteral("http://update2.example/list.jsp");
    info.noFindFile = QStringLiteral("NOT FOUND");
    info.upsprigLogFileName = QStringLiteral("log\\upsprig.log");
    info.regionOffsetX = 1;
    info.regionOffsetY = 2;
    info.regionOffsetX2 = 3;
    info.regionOffsetY2 = 4;
    info.regionWidthEllipse = 5;
    info.regionHeightEllipse = 6;
    return info;
}

QByteArray replaced(const char* from, const char* to) {
    QByteArray text(kComplete);
    EXPECT_TRUE(text.contains(from)) << from;
    return text.replace(from, to);
}

TEST(CLauncherInfoXML, ReadsEveryFieldOfACompleteFile) {
    CLauncherInfoXML reader;
    ASSERT_TRUE(reader.LoadFromBytes(kComplete));
    EXPECT_EQ(reader.GetInfo(), completeInfo());
    EXPECT_EQ(reader.GetSize(), QSize(400, 300));
    EXPECT_EQ(reader.GetProgressPosition(), QPoint(20, 250));
    EXPECT_EQ(reader.GetRegionHeightEllipse(), 6);
}

TEST(CLauncherInfoXML, LayoutWhiteSpaceBetweenElementsStopsNoScan) {
    QByteArray text(kComplete);
    text.replace("\n", "\r\n\t \t");
    CLauncherInfoXML reader;
    ASSERT_TRUE(reader.LoadFromBytes(text));
    EXPECT_EQ(reader.GetInfo(), completeInfo());
}

TEST(CLauncherInfoXML, StartsEmpty) {
    EXPECT_EQ(CLauncherInfoXML().GetInfo(), _tagLauncherInfo());
}

// Files that Load refuses.
struct RejectedCase {
    const char* name;
    const char* from;
    const char* to;
};

class CLauncherInfoXMLRejects : public testing::TestWithParam<RejectedCase> {};

TEST_P(CLauncherInfoXMLRejects, TheFile) {
    const RejectedCase& testCase = GetParam();
    CLauncherInfoXML reader;
    EXPECT_FALSE(reader.LoadFromBytes(replaced(testCase.from, testCase.to)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CLauncherInfoXMLRejects,
    testing::Values(
        RejectedCase{"WithoutRegionHeightEllipse",
                     R"(<property name="region_height_ellipse" value="6"/>)", ""},
        RejectedCase{"WithoutAppName", R"(<property name="app_name" value="Tessaly 메신저"/>)", ""},
        RejectedCase{"WithoutRegionOffsetX", R"(<property name="region_offset_x" value="1"/>)", ""},
        RejectedCase{"DocumentPropertyWithoutValue",
                     R"(<property name="region_offset_y2" value="4"/>)",
                     R"(<property name="region_offset_y2"/>)"},
        RejectedCase{"WithoutUpsprigApp", "<upsprig_app>", "<other_app>"},
        RejectedCase{"WithoutLauncherApp", "<launcher_app>", "<other_app>"},
        RejectedCase{"CommentHidesExecuteFile",
                     R"(<property name="log_filename" value="log\launcher.log"/>)",
                     R"(<property name="log_filename" value="log\launcher.log"/><!-- x -->)"},
        RejectedCase{"TextHidesTheRest", R"(<property name="size" width="400" height="300"/>)",
                     R"(<property name="size" width="400" height="300"/> text)"},
        RejectedCase{"ChildWithoutNameOtherNodeName",
                     R"(<property name="execute_file" value="tessaly"/>)",
                     R"(<property name="execute_file" value="tessaly"/><extra/>)"},
        RejectedCase{"ChildWithoutNameAtTheEnd",
                     R"(<property name="execute_file" value="tessaly"/>)",
                     R"(<property name="execute_file" value="tessaly"/><property value="x"/>)"},
        RejectedCase{"SizeWithoutHeight", R"(width="400" height="300")", R"(width="400")"},
        RejectedCase{"ItemWithoutName", R"(<item name="encode" value="euc-kr"/>)",
                     R"(<item value="euc-kr"/>)"},
        RejectedCase{"UsedItemWithoutValue",
                     R"(<item name="url" value="http://update.example/list.jsp"/>)",
                     R"(<item name="url"/>)"},
        RejectedCase{"TypeElementWithoutValue", R"(<element name="type" value="web">)",
                     R"(<element name="type">)"},
        RejectedCase{"PositionWithoutTop", R"(left="20" top="250")", R"(left="20")"},
        RejectedCase{"UpsprigChildWithoutName",
                     R"(<property name="log_filename" value="log\upsprig.log"/>)",
                     R"(<property value="log\upsprig.log"/>)"},
        RejectedCase{"WidthZero", R"(width="400" height="300")", R"(width="0" height="300")"},
        RejectedCase{"HeightNegative", R"(width="400" height="300")", R"(width="400" height="-1")"},
        RejectedCase{"ProgressWiderThanTheWindow", R"(top="250" width="360")",
                     R"(top="250" width="401")"},
        RejectedCase{"ProgressWidthNegative", R"(top="250" width="360")",
                     R"(top="250" width="-5")"},
        RejectedCase{"ProgressWidthZero", R"(top="250" width="360")", R"(top="250" width="0")"},
        RejectedCase{"ProgressLeftNegative", R"(left="20")", R"(left="-1")"},
        RejectedCase{"ProgressLeftBeyondWidth", R"(left="20")", R"(left="401")"},
        RejectedCase{"ProgressTopBeyondHeight", R"(top="250")", R"(top="301")"},
        RejectedCase{"NoExecuteFile", R"(<property name="execute_file" value="tessaly"/>)", ""},
        RejectedCase{"EmptyExecuteFile", R"(name="execute_file" value="tessaly")",
                     R"(name="execute_file" value="")"},
        RejectedCase{"EmptyAppName", R"(value="Tessaly 메신저")", R"(value="")"},
        RejectedCase{"NoBackgroundFile", R"(<element name="file" value="skin\launcher_bg.bmp"/>)",
                     ""},
        RejectedCase{"NoProgressFile", R"(<element name="file" value="skin\launcher_bar.bmp"/>)",
                     ""},
        RejectedCase{"NotWellFormed", "</launcher>", "</launch>"}),
    [](const testing::TestParamInfo<RejectedCase>& info) { return std::string(info.param.name); });

// Files that Load accepts, with the field that differs from the complete one.
struct AcceptedCase {
    const char* name;
    const char* from;
    const char* to;
    void (*adjust)(_tagLauncherInfo&);
};

class CLauncherInfoXMLAccepts : public testing::TestWithParam<AcceptedCase> {};

TEST_P(CLauncherInfoXMLAccepts, TheFile) {
    const AcceptedCase& testCase = GetParam();
    CLauncherInfoXML reader;
    ASSERT_TRUE(reader.LoadFromBytes(replaced(testCase.from, testCase.to)));
    _tagLauncherInfo expected = completeInfo();
    testCase.adjust(expected);
    EXPECT_EQ(reader.GetInfo(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CLauncherInfoXMLAccepts,
    testing::Values(
        AcceptedCase{"NumberWithUnit", R"(name="region_offset_x" value="1")",
                     R"(name="region_offset_x" value="12px")",
                     [](_tagLauncherInfo& i) { i.regionOffsetX = 12; }},
        AcceptedCase{"TextReadsAsZero", R"(name="region_offset_y" value="2")",
                     R"(name="region_offset_y" value="abc")",
                     [](_tagLauncherInfo& i) { i.regionOffsetY = 0; }},
        AcceptedCase{"BlanksAndSign", R"(name="region_offset_x2" value="3")",
                     "name=\"region_offset_x2\" value=\" \t-7x\"",
                     [](_tagLauncherInfo& i) { i.regionOffsetX2 = -7; }},
        AcceptedCase{"OtherDownloadTypeIgnored", R"(<element name="type" value="web">)",
                     R"(<element name="type" value="ftp">)",
                     [](_tagLauncherInfo& i) {
                         i.encode.clear();
                         i.url.clear();
                         i.url2.clear();
                         i.noFindFile.clear();
                     }},
        AcceptedCase{"CommentAfterTheLastPropertyHidesNothing",
                     R"(<property name="execute_file" value="tessaly"/>)",
                     R"(<property name="execute_file" value="tessaly"/><!-- end -->)",
                     [](_tagLauncherInfo&) {}},
        AcceptedCase{"CommentInDownloadHidesLaterItems",
                     R"(<item name="url2" value="http://update2.example/list.jsp"/>)",
                     R"(<!-- off --><item name="url2" value="http://update2.example/list.jsp"/>)",
                     [](_tagLauncherInfo& i) {
                         i.url2.clear();
                         i.noFindFile.clear();
                     }},
        AcceptedCase{"CommentInUpsprigAppHidesItsLog", R"(<upsprig_app>)",
                     R"(<upsprig_app><!-- off -->)",
                     [](_tagLauncherInfo& i) { i.upsprigLogFileName.clear(); }},
        AcceptedCase{
            "LaterPropertyOverwrites", R"(<property name="execute_file" value="tessaly"/>)",
            R"(<property name="execute_file" value="old"/><property name="execute_file" value="tessaly2"/>)",
            [](_tagLauncherInfo& i) { i.executeFile = QStringLiteral("tessaly2"); }},
        AcceptedCase{"FirstDocumentPropertyWins", "</upsprig_app>",
                     R"(</upsprig_app><property name="app_name" value="Second"/>)",
                     [](_tagLauncherInfo&) {}},
        AcceptedCase{
            "UnknownNamesAndNodesIgnored", R"(<property name="execute_file" value="tessaly"/>)",
            R"(<property name="execute_file" value="tessaly"/><property name="other"/><thing name="size" width="1" height="1"/>)",
            [](_tagLauncherInfo&) {}},
        AcceptedCase{"UnusedItemNeedsNoValue", R"(<item name="encode" value="euc-kr"/>)",
                     R"(<item name="encode" value="euc-kr"/><item name="later"/>)",
                     [](_tagLauncherInfo&) {}},
        AcceptedCase{
            "UpsprigAppTakesOnlyItsLog", R"(<upsprig_app>)",
            R"(<upsprig_app><property name="execute_file" value="x"/><property name="size"/>)",
            [](_tagLauncherInfo&) {}},
        AcceptedCase{"ProgressAsWideAsTheWindowAtItsEdge", R"(left="20" top="250" width="360")",
                     R"(left="400" top="300" width="400")",
                     [](_tagLauncherInfo& i) {
                         i.progressLeft = 400;
                         i.progressTop = 300;
                         i.progressWidth = 400;
                     }},
        AcceptedCase{"EmptyLogNamesAndUrls", R"(value="log\launcher.log")", R"(value="")",
                     [](_tagLauncherInfo& i) { i.logFileName.clear(); }},
        AcceptedCase{"HugeNumberSaturates", R"(name="region_width_ellipse" value="5")",
                     R"(name="region_width_ellipse" value="99999999999")",
                     [](_tagLauncherInfo& i) { i.regionWidthEllipse = 2147483647; }}),
    [](const testing::TestParamInfo<AcceptedCase>& info) { return std::string(info.param.name); });

TEST(CLauncherInfoXML, ReadsNumbersAsTheCRunTimeDoes) {
    struct Case {
        const char* text;
        qint32 expected;
    };
    const Case cases[] = {{"12px", 12},
                          {"abc", 0},
                          {"", 0},
                          {"  42", 42},
                          {"+8", 8},
                          {"-0", 0},
                          {"- 5", 0},
                          {"--5", 0},
                          {"0x1A", 0},
                          {"2147483647", 2147483647},
                          {"2147483648", 2147483647},
                          {"-2147483648", -2147483647 - 1},
                          {"-9999999999", -2147483647 - 1},
                          {"\n\r\v\f9", 9},
                          {"1 2", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(CLauncherInfoXML::ReadNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(CLauncherInfoXML, ReadsCodePage949WhenTheDeclarationNamesIt) {
    QByteArray text = replaced(R"(encoding="utf-8")", R"(encoding="euc-kr")");
    text.replace(QStringLiteral("Tessaly 메신저").toUtf8(),
                 platform::Cp949Codec::encode(QStringLiteral("Tessaly 메신저")));
    CLauncherInfoXML reader;
    ASSERT_TRUE(reader.LoadFromBytes(text));
    EXPECT_EQ(reader.GetAppName(), QStringLiteral("Tessaly 메신저"));
}

TEST(CLauncherInfoXML, ReadsARelativeNameFromTheProgramFolder) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QLatin1String(CLauncherInfoXML::kFileName)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kComplete);
    file.close();

    platform::Folders::setProgramFolderOverride(folder.path());
    CLauncherInfoXML reader;
    const bool loaded = reader.Load(QLatin1String(CLauncherInfoXML::kFileName));
    platform::Folders::setProgramFolderOverride(QString());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(reader.GetInfo(), completeInfo());

    CLauncherInfoXML byPath;
    EXPECT_TRUE(byPath.Load(file.fileName()));
    EXPECT_FALSE(byPath.Load(folder.filePath(QStringLiteral("missing.xml"))));
}

}  // namespace
