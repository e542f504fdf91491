#include <QRegion>

#include <gtest/gtest.h>

#include "client/contacts/UserInfoRules.h"

namespace {

const QStringList kUser = {QStringLiteral("김철수"),   QStringLiteral("과장"),
                           QStringLiteral("영업1팀"),  QStringLiteral("02-123-4567"),
                           QStringLiteral("kim@x.kr"), QStringLiteral("010-1111-2222"),
                           QStringLiteral("서울"),     QStringLiteral("여덟째")};
const QStringList kDepartment = {
    QStringLiteral("영업부"), QStringLiteral("d2"), QStringLiteral("d3"), QStringLiteral("d4"),
    QStringLiteral("d5"),     QStringLiteral("d6"), QStringLiteral("d7"), QStringLiteral("부서끝")};

struct DetailCase {
    const char* name;
    const char* layout;
    const char* inUse;
    const char* expected;
};

TEST(UserInfoRulesTest, DetailLinesFollowTheConfiguredLayoutOrTheFixedOne) {
    const DetailCase cases[] = {
        {"name and department", "이름|2#부서|10", "Y", "이름: 김철수\r\n\r\n부서: 영업부"},
        {"layout not in use", "이름|2#부서|10", "N", "이    름: 김철수\r\n\r\n부 서 명: 영업부"},
        {"in use must be a capital Y", "이름|2#부서|10", "y",
         "이    름: 김철수\r\n\r\n부 서 명: 영업부"},
        {"empty layout", "", "Y", "이    름: 김철수\r\n\r\n부 서 명: 영업부"},
        {"id and last parts", "아이디|1#끝|9#부서끝|17", "Y",
         "아이디: kim\r\n\r\n끝: 여덟째\r\n\r\n부서끝: 부서끝"},
        {"number past the table after a line", "이름|2#없음|18", "Y", "이름: 김철수\r\n\r\n"},
        {"number past the table first", "없음|0#이름|2", "Y", "이름: 김철수"},
        {"empty entry kept", "이름|2##부서|10", "Y", "이름: 김철수\r\n\r\n\r\n\r\n부서: 영업부"},
        {"no bar: the whole entry is the number", "3", "Y", ": 과장"},
        {"second bar ends the number", "a|b|2#이름|2", "Y", "이름: 김철수"},
        {"blanks before the number", "직급| 3", "Y", "직급: 과장"},
        {"negative number", "x|-2", "Y", ""},
    };
    for (const DetailCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(userInfoDetailText(QString::fromUtf8(c.layout), QString::fromUtf8(c.inUse),
                                     QStringLiteral("kim"), kUser, kDepartment),
                  QString::fromUtf8(c.expected));
    }
}

TEST(UserInfoRulesTest, MissingPartsShowEmpty) {
    EXPECT_EQ(userInfoDetailText(QString(), QString(), QStringLiteral("kim"), {}, {}),
              QStringLiteral("이    름: \r\n\r\n부 서 명: "));
    EXPECT_EQ(userInfoDetailText(QStringLiteral("부서|11#이름|2"), QStringLiteral("Y"),
                                 QStringLiteral("kim"), {}, {}),
              QStringLiteral("부서: \r\n\r\n이름: "));
}

TEST(UserInfoRulesTest, TitleCarriesTheNameAndStaysForAMissingUser) {
    EXPECT_EQ(userInfoTitle(QStringLiteral("김철수")), QStringLiteral("김철수 님의 정보"));
    EXPECT_EQ(userInfoTitle(QString()), QStringLiteral(" 님의 정보"));
}

struct RegionCase {
    const char* name;
    UserInfoRegion region;
    QRect expected;
};

TEST(UserInfoRulesTest, NegativeRegionOffsetsCountFromTheFarEdges) {
    const QSize window(300, 340);
    const RegionCase cases[] = {
        {"whole window", {0, 0, 0, 0, 0, 0}, QRect(0, 0, 300, 340)},
        {"insets", {2, 3, 4, 5, 0, 0}, QRect(2, 3, 294, 332)},
        {"left from the right edge", {-100, 0, 10, 0, 0, 0}, QRect(200, 0, 90, 340)},
        {"top from the bottom edge", {0, -40, 0, 5, 0, 0}, QRect(0, 300, 300, 35)},
        {"both negative", {-50, -60, 0, 0, 8, 8}, QRect(250, 280, 50, 60)},
    };
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(userInfoRegionRect(c.region, window), c.expected);
        EXPECT_EQ(userInfoRegionShape(c.region, window).boundingRect(), c.expected);
    }
}

TEST(UserInfoRulesTest, RegionCornersAreRoundedByTheEllipse) {
    const UserInfoRegion region{-200, 10, 0, 0, 20, 20};
    const QRegion shape = userInfoRegionShape(region, QSize(300, 340));
    EXPECT_FALSE(shape.contains(QPoint(100, 10)));   // corner
    EXPECT_FALSE(shape.contains(QPoint(299, 339)));  // far corner
    EXPECT_TRUE(shape.contains(QPoint(110, 20)));    // inside the rounding
    EXPECT_TRUE(shape.contains(QPoint(100, 100)));   // left edge, away from corners
    EXPECT_TRUE(shape.contains(QPoint(150, 10)));    // top edge
    EXPECT_FALSE(shape.contains(QPoint(99, 100)));
    EXPECT_FALSE(shape.contains(QPoint(300, 100)));  // right edge is outside
    const QRegion square = userInfoRegionShape({0, 0, 0, 0, 0, 0}, QSize(300, 340));
    EXPECT_TRUE(square.contains(QPoint(0, 0)));
    EXPECT_TRUE(square.contains(QPoint(299, 339)));
}

struct StripCase {
    QPoint point;
    bool drags;
};

TEST(UserInfoRulesTest, OnlyAClickInTheStripDrags) {
    const UserInfoDragStrip strip{QPoint(4, 2), 28, 30};
    const StripCase cases[] = {
        {{4, 2}, true},     {{150, 15}, true},  {{270, 28}, true}, {{3, 10}, false},
        {{271, 10}, false}, {{100, 29}, false}, {{100, 1}, false}, {{150, 200}, false},
    };
    for (const StripCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_EQ(isInUserInfoDragStrip(strip, c.point, 300), c.drags);
    }
}

}  // namespace
