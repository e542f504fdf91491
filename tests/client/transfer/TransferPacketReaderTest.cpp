#include <vector>

#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>

#include "client/transfer/TransferPacketReader.h"
#include "client/transfer/TransferPackets.h"

namespace {

std::vector<QStringList> ReadInTwo(const QByteArray& bytes, qsizetype cut) {
    TransferPacketReader reader;
    std::vector<QStringList> packets = reader.Append(bytes.first(cut));
    for (QStringList& fields : reader.Append(bytes.sliced(cut)))
        packets.push_back(std::move(fields));
    EXPECT_TRUE(reader.Pending().isEmpty());
    return packets;
}

TEST(TransferPacketReader, OpenerSplitAtEveryBytePosition) {
    const QByteArray bytes =
        TransferPackets::ChatFileOpener(QString::fromUtf8("김철수"), 17, 3, 12, "1kim") +
        TransferPackets::Ok();
    const std::vector<QStringList> expected{
        {QString::fromUtf8("tfow_file"), QString::fromUtf8("김철수"), "17", "3", "12", "1kim"},
        {"ok"}};
    for (qsizetype cut = 0; cut <= bytes.size(); ++cut)
        EXPECT_EQ(ReadInTwo(bytes, cut), expected) << "cut at " << cut;
}

TEST(TransferPacketReader, ByteByByteKeepsTheRest) {
    TransferPacketReader reader;
    const QByteArray bytes("msg\tkim\t5\fready\fpartial\tfie");
    std::vector<QStringList> packets;
    for (const char byte : bytes)
        for (QStringList& fields : reader.Append(QByteArrayView(&byte, 1)))
            packets.push_back(std::move(fields));
    EXPECT_EQ(packets, (std::vector<QStringList>{{"msg", "kim", "5"}, {"ready"}}));
    EXPECT_EQ(reader.Pending(), "partial\tfie");
    reader.Clear();
    EXPECT_TRUE(reader.Pending().isEmpty());
    EXPECT_EQ(reader.Append("ok\f"), (std::vector<QStringList>{{"ok"}}));
}

struct FieldCase {
    QByteArray bytes;
    std::vector<QStringList> packets;
};

class TransferPacketReaderFields : public testing::TestWithParam<FieldCase> {};

TEST_P(TransferPacketReaderFields, Split) {
    TransferPacketReader reader;
    EXPECT_EQ(reader.Append(GetParam().bytes), GetParam().packets) << GetParam().bytes.data();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransferPacketReaderFields,
    testing::Values(FieldCase{"a\tb\t\f", {{"a", "b"}}},      // empty last field dropped
                    FieldCase{"a\t\tb\f", {{"a", "", "b"}}},  // inner empty field kept
                    FieldCase{"\f", {}},                      // no packet at all
                    FieldCase{"\f\fok\f", {{"ok"}}},          // empty packets skipped
                    FieldCase{"\t\f", {{""}}},                // one empty word
                    FieldCase{"no form feed", {}},            // incomplete
                    FieldCase{"Ready\f", {{"Ready"}}}));      // words are kept as sent

}  // namespace
