// The "systemalert" command line of the server program: the fields of the
// relayed alert it asks for, with and without show time, category, picture
// and size, and the lines it refuses.

#include <gtest/gtest.h>

#include "tests/servers/messenger/SystemAlertLine.h"

namespace messengerserver::test {
namespace {

constexpr qint64 kNow = 1772668800;

// The pieces as the client splits them, every one named by its place.
QStringList pieces(std::initializer_list<std::pair<int, const char*>> placed, int count) {
    QStringList result(count);
    for (const auto& [at, text] : placed)
        result[at] = QString::fromUtf8(text);
    return result;
}

QString joined(const QStringList& pieces) {
    return pieces.join(QChar(0x0F));
}

struct LineCase {
    const char* name;
    const char* line;
    QStringList fields;
};

void PrintTo(const LineCase& value, std::ostream* out) {
    *out << value.name;
}

class SystemAlertLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(SystemAlertLineTest, AsksForTheFieldsOfItsAlert) {
    SystemAlertRequest request;
    QString error;
    ASSERT_TRUE(parseSystemAlertLine(QString::fromUtf8(GetParam().line), 3, kNow, request, &error))
        << error.toStdString();
    EXPECT_EQ(request.userId, QStringLiteral("kimmj"));
    EXPECT_EQ(request.fields, GetParam().fields);
}

const QStringList kPlainPieces =
    pieces({{2, "3"}, {5, "ZIVARIV"}, {6, "ZIVARIV"}, {11, "1772668800"},
            {14, "결재 문서가 도착했습니다"}, {15, "결재 문서가 도착했습니다"}},
           16);

INSTANTIATE_TEST_SUITE_P(
    Lines, SystemAlertLineTest,
    ::testing::Values(
        LineCase{"ContentOnly",
                 "kimmj 결재 문서가 도착했습니다",
                 {"SYSTEMALERT", joined(kPlainPieces), "ZIVARIV"}},
        LineCase{"ShowTime",
                 "kimmj show=12 결재 문서가 도착했습니다",
                 {"SYSTEMALERT", joined(kPlainPieces), "ZIVARIV", "12"}},
        LineCase{"CategoryWithoutShowTimeStays",
                 "kimmj category=전자결재 결재 문서가 도착했습니다",
                 {"SYSTEMALERT", joined(kPlainPieces), "ZIVARIV", "0",
                  QString::fromUtf8("전자결재::-1")}},
        LineCase{"CategoryWithPictureAndShowTime",
                 "kimmj show=5 category=board::2 결재 문서가 도착했습니다",
                 {"SYSTEMALERT", joined(kPlainPieces), "ZIVARIV", "5", "board::2"}},
        LineCase{"EveryOption",
                 "kimmj  size=640x480 link=http://ep.example/doc/7 sender=eapproval sent=100 "
                 "system=JXT 휴가<br>신청 show=3",
                 {"SYSTEMALERT",
                  joined(pieces({{2, "3"},
                                 {3, "http://ep.example/doc/7"},
                                 {5, "JXT"},
                                 {6, "eapproval"},
                                 {11, "100"},
                                 {14, "휴가<br>신청 show=3"},
                                 {15, "휴가<br>신청 show=3"},
                                 {16, "640"},
                                 {17, "480"}},
                                18)),
                  "JXT"}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST(SystemAlertLineRefusalTest, RefusesLinesWithoutAUserOrContentOrWithBadOptions) {
    const char* const lines[] = {
        "",
        "kimmj",
        "kimmj show=5",
        "kimmj show=soon text",
        "kimmj show=-1 text",
        "kimmj category= text",
        "kimmj category=board::x text",
        "kimmj size=640 text",
        "kimmj size=640xwide text",
        "kimmj system=OTHER text",
        "kimmj sent=yesterday text",
        "kimmj link= text",
        "kimmj a\ttab",
        "kimmj piece\x0fseparator",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        SystemAlertRequest request;
        QString error;
        EXPECT_FALSE(parseSystemAlertLine(QString::fromUtf8(line), 1, kNow, request, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(request.fields.isEmpty());
    }
}

}  // namespace
}  // namespace messengerserver::test
