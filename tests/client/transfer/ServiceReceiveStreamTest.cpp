#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>

#include "client/transfer/ServiceReceiveStream.h"
#include "core/TextCipher.h"

namespace {

using Line = ServiceReceiveStream::Line;

struct LineCase {
    const char* name;
    QByteArray bytes;
    Line expected;
    QStringList fields;
};

class ServiceReceiveStreamLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ServiceReceiveStreamLines, TakesBoundedLines) {
    const LineCase& c = GetParam();
    ServiceReceiveStream stream;
    stream.Append(c.bytes);
    QStringList fields;
    EXPECT_EQ(stream.TakeLine(fields), c.expected);
    EXPECT_EQ(fields, c.fields);
}

const QByteArray kLongest = "msg\tkim\t" + QByteArray(ServiceReceiveStream::kMaxLineBytes - 8, '1');

INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceReceiveStreamLines,
    ::testing::Values(LineCase{"Opener", "msg\tkim\t10\f", Line::Taken, {"msg", "kim", "10"}},
                      LineCase{"NoEndYet", "msg\tkim\t10", Line::None, {}},
                      LineCase{"EmptyFieldsKept", "a\t\tb\t\f", Line::Taken, {"a", "", "b"}},
                      LineCase{"LoneFormFeedsSkipped", "\f\fok\f", Line::Taken, {"ok"}},
                      LineCase{
                          "LongestLine",
                          kLongest + "\f",
                          Line::Taken,
                          {"msg", "kim", QString(ServiceReceiveStream::kMaxLineBytes - 8, u'1')}},
                      LineCase{"OneByteTooLong", kLongest + "1\f", Line::Overlong, {}},
                      LineCase{"LongestWithoutEnd", kLongest, Line::None, {}},
                      LineCase{"TooLongWithoutEnd", kLongest + "1", Line::Overlong, {}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// The bytes behind the opener in the same read are data, not a line.
TEST(ServiceReceiveStream, BytesAfterTheOpenerAreData) {
    const QByteArray plain = "twenty plain bytes!!";
    QByteArray cipher;
    ASSERT_TRUE(SeedEncryptBuffer(plain, cipher));
    ServiceReceiveStream stream;
    stream.Append("file\tkim\t20\f" + cipher.first(30));
    QStringList fields;
    ASSERT_EQ(stream.TakeLine(fields), Line::Taken);
    stream.StartData(20);
    EXPECT_EQ(stream.TakeLine(fields), Line::None);
    QByteArray got;
    ASSERT_TRUE(stream.TakeData(got));
    EXPECT_EQ(got, plain.first(16));
    EXPECT_FALSE(stream.IsComplete());
    stream.Append(cipher.sliced(30));
    ASSERT_TRUE(stream.TakeData(got));
    EXPECT_EQ(got, plain);
    EXPECT_TRUE(stream.IsComplete());
    stream.Append("\f");
    EXPECT_FALSE(stream.TakeData(got)) << "text after the total";
}

}  // namespace
