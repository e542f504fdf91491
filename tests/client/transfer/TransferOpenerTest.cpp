#include <optional>

#include <QStringList>

#include <gtest/gtest.h>

#include "client/transfer/RelayAnswer.h"
#include "client/transfer/TransferOpener.h"
#include "client/transfer/TransferPacketReader.h"
#include "client/transfer/TransferPackets.h"

namespace {

using Kind = TransferOpener::Kind;

struct OpenerCase {
    QByteArray bytes;
    Kind kind;
    quint64 total;
};

class TransferOpenerValid : public testing::TestWithParam<OpenerCase> {};

TEST_P(TransferOpenerValid, Parses) {
    TransferPacketReader reader;
    const auto packets = reader.Append(GetParam().bytes);
    ASSERT_EQ(packets.size(), 1u);
    const std::optional<TransferOpener> opener = TransferOpener::Parse(packets[0]);
    ASSERT_TRUE(opener) << GetParam().bytes.data();
    EXPECT_EQ(opener->kind, GetParam().kind);
    EXPECT_EQ(opener->senderId, "kim");
    EXPECT_EQ(opener->total, GetParam().total);
}

INSTANTIATE_TEST_SUITE_P(
    Words, TransferOpenerValid,
    testing::Values(OpenerCase{TransferPackets::NoteOpener("kim", 12), Kind::Note, 12},
                    OpenerCase{TransferPackets::FileOpener("kim", 5'000'000'000ULL),
                               Kind::FileBatch, 5'000'000'000ULL},
                    OpenerCase{TransferPackets::ConsentRequest("kim", 0), Kind::ConsentRequest, 0},
                    OpenerCase{TransferPackets::ConsentPass("kim", 4294967295ULL),
                               Kind::ConsentPass, 4294967295ULL},
                    OpenerCase{"file\tkim\t18446744073709551615\textra\f", Kind::FileBatch,
                               18446744073709551615ULL}));

TEST(TransferOpener, ChatFileCarriesItsOfferAndChat) {
    const std::optional<TransferOpener> opener = TransferOpener::Parse(
        TransferPacketReader::SplitFields(QByteArray("tfow_file\tkim\t6000000000\t3\t12\t9lee")));
    ASSERT_TRUE(opener);
    EXPECT_EQ(opener->kind, Kind::ChatFile);
    EXPECT_EQ(opener->total, 6'000'000'000ULL);
    EXPECT_EQ(opener->fileNumber, 3);
    EXPECT_EQ(opener->sequenceIndex, 12);
    EXPECT_EQ(opener->chatKey, "9lee");
}

class TransferOpenerMalformed : public testing::TestWithParam<const char*> {};

TEST_P(TransferOpenerMalformed, IsRejected) {
    EXPECT_FALSE(TransferOpener::Parse(TransferPacketReader::SplitFields(GetParam())))
        << GetParam();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransferOpenerMalformed,
    testing::Values("", "msg", "msg\tkim", "msg\t\t12", "Msg\tkim\t12", "mail\tkim\t12",
                    "msg\tkim\t", "msg\tkim\t-1", "msg\tkim\t+1", "msg\tkim\t 1", "msg\tkim\t1 ",
                    "msg\tkim\t0x10", "msg\tkim\t18446744073709551616",
                    "msg\tkim\t99999999999999999999999", "ready", "tfow_file\tkim\t17\t3\t12",
                    "tfow_file\tkim\t17\t3\t12\t", "tfow_file\tkim\t17\t-3\t12\tk",
                    "tfow_file\tkim\t17\t3\t2147483648\tk", "tfow_file\tkim\t17\tx\t1\tk"));

TEST(RelayAnswer, WelcomeNeedsItsNumber) {
    EXPECT_EQ(RelayAnswer::WelcomeNumber({"welcome", "4000000000"}), 4'000'000'000ULL);
    EXPECT_FALSE(RelayAnswer::WelcomeNumber({"welcome"}));
    EXPECT_FALSE(RelayAnswer::WelcomeNumber({"welcome", "n"}));
    EXPECT_FALSE(RelayAnswer::WelcomeNumber({"type", "5"}));
}

TEST(RelayAnswer, AttachmentSizeIsTheThirdField) {
    EXPECT_EQ(RelayAnswer::AttachmentSize({"ready", "ignored", "5000000000"}), 5'000'000'000ULL);
    EXPECT_FALSE(RelayAnswer::AttachmentSize({"ready"}));
    EXPECT_FALSE(RelayAnswer::AttachmentSize({"ready", "x"}));
    EXPECT_FALSE(RelayAnswer::AttachmentSize({"ready", "x", "-5"}));
    EXPECT_FALSE(RelayAnswer::AttachmentSize({"no", "x", "5"}));
}

TEST(RelayAnswer, OkWithOrWithoutCount) {
    EXPECT_TRUE(RelayAnswer::IsOk({"ok"}));
    EXPECT_TRUE(RelayAnswer::IsOk({"ok", "1024"}));
    EXPECT_FALSE(RelayAnswer::IsOk({"OK"}));
    EXPECT_FALSE(RelayAnswer::IsOk({}));
}

}  // namespace
